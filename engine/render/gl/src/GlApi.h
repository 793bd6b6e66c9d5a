#pragma once
// The GL of the backend: desktop GL 3.3 core through libepoxy's loader, or on the web the
// browser's WebGL2, which is GL ES 3.0 (its entry points are the page's own, nothing to load).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// True on desktop GL, false on GL ES (the web).
[[nodiscard]] inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine::gl
