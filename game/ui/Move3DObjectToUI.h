#pragma once
// A flying world object (a 3D coin) that heads for a point of the interface: it may first burst
// out (in real time, so it moves while the game is paused), then flies toward the world point
// that lies under the target screen point, 50 m in front of the main camera, at a fixed speed in
// scaled time, and calls back when it gets there.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace pitmaw {

class Move3DObjectToUI final : public engine::Component {
 public:
  static constexpr float kBurstRadius = 5;        // metres around the start, on x and y
  static constexpr float kBurstBack = 3;          // metres toward the camera (−z)
  static constexpr float kTargetDepth = 50;       // metres in front of the camera
  static constexpr float kArriveDistance = 0.5f;  // metres: close enough to count as arrived

  float _speed = 50;                   // world units per second
  engine::Vector3 _target{0};          // screen point (pixels; z unused)
  engine::Vector3 _targetPosition{0};  // world point, recomputed every frame
  std::function<void()> _callback;
  engine::Camera* _cam = nullptr;  // the main camera at creation
  bool _moveTowardsTarget = false;
  engine::Transform* _transform = nullptr;

  void Awake() override;
  void Update() override;

  void SetTarget(const engine::Vector3& target, bool canBurst, std::function<void()> callback);

 private:
  void Arrive();
};

}  // namespace pitmaw
