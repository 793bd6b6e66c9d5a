// Under LeakSanitizer the platform libraries' own leaks (D-Bus, which SDL starts for windows and
// audio, and Mesa's driver) would fail any test that opens a window or an audio device. Only
// those libraries are named; our code is not suppressed. Programs that draw with GL also pin
// the driver (PinGlDriver.cpp beside this file) so its frames keep their names.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n"
         "leak:libasound.so\n";
}
