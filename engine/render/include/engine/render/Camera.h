#pragma once
// A perspective camera looking along its transform's forward axis (+z), y up. Screen points are
// in pixels of its target (the drawable, or its render texture), origin lower-left, y up; the z
// of a screen point is the distance in metres in front of the camera.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace engine {

struct Ray {
  Vector3 origin{0};
  Vector3 direction{0, 0, 1};  // unit length
  [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  enum class ClearFlags : uint8_t { SolidColor, DepthOnly, Nothing };

  float fieldOfView = 60.0f;  // vertical, degrees (on a target at least fitWidthAspect wide)
  // > 0: on a target narrower than this width / height, the vertical view widens so that the
  // view is as wide as it is at this aspect: a tall phone sees the width a reference screen sees,
  // and more above and below. 0: the vertical field of view is the same on every shape.
  float fitWidthAspect = 0;
  float nearClipPlane = 0.3f;    // metres
  float farClipPlane = 1000.0f;  // metres
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: draws objects of layer n
  float depth = 0;                     // cameras of the same target draw in increasing depth
  RenderTexturePtr targetTexture;      // null: the window

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;
  [[nodiscard]] float aspect() const;
  // The vertical field of view drawn with, degrees: fieldOfView, widened by fitWidthAspect.
  [[nodiscard]] float verticalFieldOfView() const;

  [[nodiscard]] Matrix4 worldToCameraMatrix() const;
  [[nodiscard]] Matrix4 projectionMatrix() const;

  [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
  // `screen.z` is the distance in front of the camera.
  [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  [[nodiscard]] Vector3 WorldToViewportPoint(const Vector3& world) const;  // 0..1 across the target
  [[nodiscard]] Ray ScreenPointToRay(const Vector2& screen) const;

  // The enabled camera tagged "MainCamera", else the first enabled camera drawing to the window.
  [[nodiscard]] static Camera* main();
  [[nodiscard]] static const std::vector<Camera*>& All() { return RenderRegistry<Camera>::All(); }

 private:
  friend class RenderRegistry<Camera>;
  size_t _registrySlot = RenderRegistry<Camera>::kNone;
};

}  // namespace engine
