/*
 * Turns haptic pulses into SDL rumble calls. The constructor only starts controller support;
 * FindController opens a controller on the first pulse or hasController call and keeps it for
 * later ones. Strengths and seconds are converted to SDL's units just before the call.
 */
#include "SdlRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Maps 0 to 1 onto the full 16-bit range: 0.5 gives 32768. Without the clamp, 1.5 would wrap in
// the cast.
Uint16 Strength(float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 0xFFFF)); }

}  // namespace

SdlRumble::SdlRumble() {
  _available = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!_available) LogInfo("Haptics: no controller support ({}); haptics do nothing", SDL_GetError());
}

SdlRumble::~SdlRumble() {
  // The controller has to be closed while its subsystem is still up.
  if (_controller) SDL_GameControllerClose(_controller);
  if (_available) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* SdlRumble::FindController() {
  if (!_available) return nullptr;
  // An unplugged controller leaves its handle behind, so attachment is checked on every call.
  if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
  if (_controller) {
    SDL_GameControllerClose(_controller);
    _controller = nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    _controller = SDL_GameControllerOpen(i);
    if (_controller) {
      const char* name = SDL_GameControllerName(_controller);
      LogInfo("Haptics: rumble through controller '{}'", name ? name : "unnamed");
      break;
    }
  }
  return _controller;
}

bool SdlRumble::hasController() { return FindController() != nullptr; }

void SdlRumble::Rumble(float lowMotor, float highMotor, float seconds) {
  SDL_GameController* c = FindController();
  if (!c) return;
  const auto ms = static_cast<Uint32>(std::lround(std::max(0.0f, seconds) * 1000.0f));
  // A controller without motors answers -1; that is not worth a log line per tap.
  (void)SDL_GameControllerRumble(c, Strength(lowMotor), Strength(highMotor), ms);
}

void SdlRumble::Stop() {
  // Bypasses FindController, so stopping never opens a controller.
  if (_controller && SDL_GameControllerGetAttached(_controller))
    (void)SDL_GameControllerRumble(_controller, 0, 0, 0);
}

}  // namespace engine
