#pragma once
// Keeps an interface rectangle over a point of the level: after every frame it moves to where the
// main camera sees `target` (plus `worldOffset`), so texts and rings follow the hole on screen.
// The rectangle must be anchored at its canvas's lower-left corner.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace pitmaw {

class FollowWorldPoint final : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  engine::Vector3 worldOffset{0};

  void LateUpdate() override;
};

}  // namespace pitmaw
