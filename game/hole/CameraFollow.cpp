/*
 * Trails Target at a fixed offset, easing toward it late in each frame. Start measures the offset
 * from the scene's placement, and velocity carries the spring's speed from one LateUpdate to the
 * next. UpdateOffset changes the distance and ends the pause, whose flag is static and so shared
 * by all followers.
 */
#include "game/hole/CameraFollow.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace pitmaw {

void CameraFollow::Awake() { Instance = this; }

void CameraFollow::OnDestroy() {
  // A newer follower may have taken Instance already and must stay registered.
  if (Instance == this) Instance = nullptr;
}

engine::Transform& CameraFollow::Moved() const { return camTransform ? *camTransform : transform(); }

void CameraFollow::Start() {
  if (Target) Offset = Moved().position() - Target->position();
}

void CameraFollow::LateUpdate() {
  if (isCameraZoomingOut || !Target) return;
  Moved().SetPosition(SmoothDamp(transform().position(), Target->position() + Offset, velocity, SmoothTime,
                                 engine::Time::deltaTime()));
}

void CameraFollow::UpdateOffset() {
  engine::Transform& moved = Moved();
  moved.SetPosition(moved.position() - transform().forward() * zoomLevel);
  // Measured after the move, or following would pull the camera back in.
  if (Target) Offset = moved.position() - Target->position();
  isCameraZoomingOut = false;
}

engine::Vector3 CameraFollow::SmoothDamp(const engine::Vector3& current, const engine::Vector3& target,
                                         engine::Vector3& velocity, float smoothTime, float deltaTime) {
  // The usual critically damped spring, integrated exactly enough for frame steps; it never
  // passes the target.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x): SmoothTime 0.3 and a 0.02 s frame give x = 0.133 and decay 0.875.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const engine::Vector3 change = current - target;
  const engine::Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  engine::Vector3 output = target + (change + temp) * decay;
  // Passed the target: stop there.
  if (glm::dot(target - current, output - target) > 0) {
    output = target;
    // output equals target here, so the speed becomes zero; the test avoids 0 / 0 on a zero-length
    // frame.
    velocity = deltaTime > 0 ? (output - target) / deltaTime : engine::Vector3(0);
  }
  return output;
}

}  // namespace pitmaw
