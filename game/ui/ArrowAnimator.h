#pragma once
// A pointing arrow that calls for attention: it stretches and settles (scale) while it dips and
// rises (anchored y), both on a 1.8 s loop, built once on its first frame.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace pitmaw {

class ArrowAnimator final : public engine::Component {
 public:
  static constexpr float kDip = 20;  // reference pixels below targetY at the start of a cycle

  float originalY = 0;  // anchored y at rest
  float targetY = 0;    // anchored y the arrow jumps to
  engine::Vector3 normalScale{1};
  engine::Vector3 longScale{1};
  engine::Vector3 shortScale{1};
  engine::Transform* _transform = nullptr;
  engine::RectTransform* _rect = nullptr;
  engine::TweenHandle seq;   // the scale loop
  engine::TweenHandle seq1;  // the position loop

  void Start() override;
  void OnDisable() override;
};

}  // namespace pitmaw
