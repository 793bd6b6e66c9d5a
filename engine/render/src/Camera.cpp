/*
 * Turns a camera's transform and lens settings into view and projection matrices and converts
 * points between world, viewport and screen. Drawing and picking share one effective vertical
 * angle and one aspect, so a picked pixel agrees with what is shown there. Both depend on the
 * pixel size, which comes from the target texture when one is set and otherwise from the current
 * renderer.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

Camera::~Camera() { RenderRegistry<Camera>::Remove(this, _registrySlot); }
void Camera::OnEnable() { RenderRegistry<Camera>::Add(this, _registrySlot); }
void Camera::OnDisable() { RenderRegistry<Camera>::Remove(this, _registrySlot); }

// The renderer's size is held to at least 1, so a window without area puts no zero into aspect().
int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : std::max(Renderer::Current().width(), 1);
}
int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : std::max(Renderer::Current().height(), 1);
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::verticalFieldOfView() const {
  const float fov = std::clamp(fieldOfView, 1e-2f, 179.0f);
  const float a = aspect();
  if (fitWidthAspect <= 0 || a >= fitWidthAspect) return fov;
  // On a view narrower than fitWidthAspect the angle opens until the visible width is what it was
  // at that aspect. With 60 degrees, fitWidthAspect 1.6 and an aspect of 0.8, the half tangent
  // doubles from 0.577 to 1.155, giving about 98.2 degrees.
  const float tanHalf = std::tan(fov * math::kDeg2Rad * 0.5f) * fitWidthAspect / a;
  return std::min(2 * std::atan(tanHalf) * math::kRad2Deg, 179.0f);
}

Matrix4 Camera::worldToCameraMatrix() const {
  // Scale on a camera's object does not change what it sees.
  const Transform& t = transform();
  const Matrix4 cameraToWorld = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
  // Left-handed: view space looks down +z, as the world does.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  return glm::perspectiveLH_NO(verticalFieldOfView() * math::kDeg2Rad, aspect(), nearPlane, farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 v = Vector3(worldToCameraMatrix() * Vector4(world, 1));
  const float tanHalf = std::tan(verticalFieldOfView() * math::kDeg2Rad * 0.5f);
  // A point exactly in the camera's plane has no screen position; keep it finite.
  const float z = std::abs(v.z) < 1e-6f ? 1e-6f : v.z;
  const float ndcX = v.x / (z * tanHalf * aspect());
  const float ndcY = v.y / (z * tanHalf);
  // z is the unadjusted view depth, so a negative value tells the caller that the point lies
  // behind the camera.
  return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float tanHalf = std::tan(verticalFieldOfView() * math::kDeg2Rad * 0.5f);
  const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
  const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
  // Undoes WorldToScreenPoint. screen.z is depth along the camera's forward axis, not distance
  // along the ray.
  const Vector3 view(ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  const Transform& t = transform();
  const Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, std::max(nearClipPlane, 1e-4f)});
  return {onNear, glm::normalize(onNear - t.position())};
}

// The tag wins even for a camera that draws into a texture; the fallback is the first registered
// camera without one, or null.
Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* c : RenderRegistry<Camera>::All()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!fallback && !c->targetTexture) fallback = c;
  }
  return fallback;
}

}  // namespace engine
