#pragma once
// A beating pulse of the scale (1 → 1.1 → 1.05 → 1.1 → 1, then a 0.5 s rest), looping while
// the object is enabled.
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace pitmaw {

class Heartbeat final : public engine::Component {
 public:
  engine::TweenHandle seq;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pitmaw
