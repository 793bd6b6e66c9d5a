#pragma once
// A flying interface icon (a coin, a gem, a key): it bursts out to a random point near where it
// starts, then travels to its target in the interface (a counter) and calls back on arrival.
// Durations are random within the ranges below unless SetSpeed fixes the travel time.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace pitmaw {

class Move2DObjectToUI final : public engine::Component {
 public:
  static constexpr float kBurstRadius = 200;  // reference pixels around the start, on x and y

  float _burstSpeedMin = 0.3f;  // seconds of the burst, at least
  float _burstSpeedMax = 0.6f;
  float _moveSpeedMin = 0.3f;  // seconds of the travel to the target, at least
  float _moveSpeedMax = 0.6f;
  engine::Vector3 _target{0};  // local position of the target
  std::function<void()> _callback;
  engine::Transform* _transform = nullptr;

  void Awake() override;

  // A fixed travel time: both move durations become `speed` seconds.
  void SetSpeed(float speed);
  // Shows the object and sends it on its way (see the class comment); `callback` runs when it
  // arrives. canRotate turns it to a random whole number of degrees first.
  void SetTarget(const engine::Vector3& target, bool canBurst, std::function<void()> callback,
                 bool canRotate);
};

}  // namespace pitmaw
