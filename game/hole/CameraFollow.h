#pragma once
// A smoothed follower: after every frame it moves `camTransform` toward the target plus the
// offset captured on the first frame, critically damped (no overshoot) over SmoothTime.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace pitmaw {

class CameraFollow final : public engine::Component {
 public:
  static inline CameraFollow* Instance = nullptr;
  static inline bool isCameraZoomingOut = false;  // while true, following pauses

  engine::Transform* Target = nullptr;
  engine::Transform* camTransform = nullptr;  // null: this object's transform
  engine::Vector3 Offset{0};
  float SmoothTime = 0.3f;  // seconds
  engine::Vector3 velocity{0};
  float zoomLevel = 2;  // metres UpdateOffset backs off

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Backs the camera off along this object's forward axis by zoomLevel and re-captures the offset.
  void UpdateOffset();

  // One step of critically damped smoothing from `current` toward `target` (no speed limit).
  [[nodiscard]] static engine::Vector3 SmoothDamp(const engine::Vector3& current,
                                                  const engine::Vector3& target, engine::Vector3& velocity,
                                                  float smoothTime, float deltaTime);

 private:
  [[nodiscard]] engine::Transform& Moved() const;
};

}  // namespace pitmaw
