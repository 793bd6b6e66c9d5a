/*
 * Flies an object in two stages joined by _moveTowardsTarget: SetTarget either raises the flag at
 * once or starts a burst tween that raises it on completion, and Update homes in while it is set.
 * Arrive lowers the flag and runs the callback. The burst ignores time scale but the homing uses
 * deltaTime, so in a pause the object bursts and then hangs until time runs again.
 */
#include "game/ui/Move3DObjectToUI.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"

namespace pitmaw {

void Move3DObjectToUI::Awake() {
  _transform = &transform();
  _cam = engine::Camera::main();
}

void Move3DObjectToUI::SetTarget(const engine::Vector3& target, bool canBurst,
                                 std::function<void()> callback) {
  _target = target;
  _callback = std::move(callback);
  // An object sent off again must not keep homing while its new burst plays.
  _moveTowardsTarget = false;
  gameObject().SetActive(true);
  if (_transform == nullptr) _transform = &transform();
  if (!canBurst) {
    _moveTowardsTarget = true;
    return;
  }
  const engine::Vector3 p = _transform->position();
  const engine::Vector3 burst{engine::Random::Range(p.x - kBurstRadius, p.x + kBurstRadius),
                              engine::Random::Range(p.y - kBurstRadius, p.y + kBurstRadius),
                              p.z - kBurstBack};
  engine::DOMove(*_transform, burst, engine::Random::Range(0.2f, 0.5f))
      .SetEase(engine::Ease::OutBack)
      .SetUpdate(true)
      .OnComplete([this] { _moveTowardsTarget = true; });
}

void Move3DObjectToUI::Update() {
  if (!_moveTowardsTarget) return;
  if (_cam == nullptr) _cam = engine::Camera::main();
  if (_cam == nullptr) {
    // Without a camera there is no screen point to fly to; land at once so the amount is paid.
    engine::LogWarning("Move3DObjectToUI on '{}': no main camera, the flight ends where it is",
                       gameObject().name());
    Arrive();
    return;
  }
  // Recomputed each frame so that the flight still meets the screen point when the camera moves.
  _targetPosition = _cam->ScreenToWorldPoint({_target.x, _target.y, kTargetDepth});
  const engine::Vector3 p = _transform->position();
  const engine::Vector3 toTarget = _targetPosition - p;
  const float distance = glm::length(toTarget);
  const float step = _speed * engine::Time::deltaTime();
  // Snaps to the target when one step would reach it, which prevents overshoot and a division by
  // zero. At speed 50 and a 0.02 s frame the step is 1, so from 10 units away it covers a tenth.
  _transform->SetPosition(distance <= step || distance <= 0 ? _targetPosition
                                                            : p + toTarget * (step / distance));
  if (glm::length(_targetPosition - _transform->position()) < kArriveDistance) Arrive();
}

void Move3DObjectToUI::Arrive() {
  // Lowered before the callback, so Update does not report the same arrival twice.
  _moveTowardsTarget = false;
  if (_callback) _callback();
}

}  // namespace pitmaw
