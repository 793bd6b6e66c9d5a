#pragma once
// Tween operations on a camera, used by the end phase and the boss fight. Rotations take the
// shortest way; every move is linear.
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace pitmaw::CameraExtensions {

void TransitionCamera(engine::Camera& cam, const engine::Transform& newPos, float duration);
void TransitionCamera(engine::Camera& cam, const engine::Vector3& position, const engine::Vector3& rotation,
                      float duration);
void TransitionCameraLocal(engine::Camera& cam, const engine::Transform& newPos, float duration, float delay);
void TransitionCameraLocal(engine::Camera& cam, const engine::Vector3& position,
                           const engine::Vector3& rotation, float duration);
void ChangeFOV(engine::Camera& cam, float newFOV, float duration);
// Tilts the camera by direction x power, swings to the other side and back twice in 0.05 s
// steps, then puts its angles back.
void Shake(engine::Camera& cam, const engine::Vector3& direction, float power);

}  // namespace pitmaw::CameraExtensions
