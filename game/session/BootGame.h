#pragma once
// The only logic of the boot scene: pace the frames, wait for the publisher services and their
// remote values (at most `timeout` seconds of real time), then load the next scene of the build.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace pitmaw {

class BootGame final : public engine::Component {
 public:
  float timeout = 5;  // seconds of unscaled time before the game loads with built-in defaults

  void Start() override;

 private:
  engine::Routine Boot();
};

}  // namespace pitmaw
