#pragma once
// Haptics through a game controller's rumble motors. The first attached controller is used and
// looked for again whenever it goes away; with none (or no controller support) every pulse is
// dropped quietly.
#include <SDL_gamecontroller.h>

#include "engine/services/Haptics.h"

namespace engine {

class SdlRumble final : public HapticsBackend {
 public:
  SdlRumble();
  ~SdlRumble() override;
  SdlRumble(const SdlRumble&) = delete;
  SdlRumble& operator=(const SdlRumble&) = delete;

  void Rumble(float lowMotor, float highMotor, float seconds) override;
  void Stop() override;
  [[nodiscard]] bool hasController();

 private:
  SDL_GameController* FindController();

  SDL_GameController* _controller = nullptr;
  bool _available = false;  // the controller subsystem started
};

}  // namespace engine
