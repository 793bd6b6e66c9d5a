// Mesa's driver is unloaded before LeakSanitizer looks, which would hide the name its leaks are
// suppressed by (LeakSuppressions.cpp beside this file); keeping it loaded keeps its frames named.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct PinDriver {
  PinDriver() {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      (void)dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  }
};
const PinDriver kPinDriver;
}  // namespace
