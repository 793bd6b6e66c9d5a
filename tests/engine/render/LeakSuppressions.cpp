// Under LeakSanitizer the display stack's own leaks (D-Bus, which SDL starts, and Mesa's driver)
// would fail the GL tests. The driver is unloaded before the leak check, which hides its name;
// pinning it keeps its frames named so the suppressions below can match them. Our code is not
// suppressed.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n";
}

namespace {
struct PinDriver {
  PinDriver() {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      (void)dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  }
};
const PinDriver kPinDriver;
}  // namespace
