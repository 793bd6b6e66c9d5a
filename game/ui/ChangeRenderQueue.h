#pragma once
// Moves the player's object to another layer while it is inside this trigger (so it draws or
// collides differently there), and to a third one when it leaves.
#include "engine/scene/Component.h"

namespace pitmaw {

class ChangeRenderQueue final : public engine::Component {
 public:
  int LayerOnEnter = 0;
  int LayerOnExit = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace pitmaw
