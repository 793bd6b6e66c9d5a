#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. World values are
// computed on demand and cached until this transform or an ancestor changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;

  [[nodiscard]] Vector3 position() const;
  void SetPosition(const Vector3& world);
  [[nodiscard]] const Vector3& localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& local);

  [[nodiscard]] Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  [[nodiscard]] const Quaternion& localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& local);

  [[nodiscard]] Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  [[nodiscard]] Vector3 localEulerAngles() const { return math::ToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  [[nodiscard]] const Vector3& localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& scale);
  void SetLocalScale(float uniform) { SetLocalScale(Vector3(uniform)); }
  [[nodiscard]] Vector3 lossyScale() const;

  [[nodiscard]] Vector3 forward() const { return rotation() * math::kForward; }
  [[nodiscard]] Vector3 right() const { return rotation() * math::kRight; }
  [[nodiscard]] Vector3 up() const { return rotation() * math::kUp; }

  [[nodiscard]] const Matrix4& localToWorldMatrix() const;
  [[nodiscard]] Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
  [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
  }

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = math::kUp);

  // Hierarchy.
  [[nodiscard]] Transform* parent() const { return _parent; }
  // Moves this object under `parent` (null: to the root of its scene). With worldPositionStays
  // the world pose is kept; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] int childCount() const { return static_cast<int>(_children.size()); }
  [[nodiscard]] Transform* GetChild(int index) const;
  [[nodiscard]] const std::vector<Transform*>& children() const { return _children; }
  [[nodiscard]] Transform* Find(std::string_view nameOrPath) const;  // "a/b/c" walks children
  [[nodiscard]] Transform& root();
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(1u << 30)); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

  // Moves on whenever the world pose of this transform changes (its own or an ancestor's).
  // Physics and rendering compare it to skip unchanged objects.
  [[nodiscard]] uint64_t changeCount() const;

 protected:
  void MarkDirty();

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneManager;
  void UpdateWorld() const;

  Vector3 _localPosition{0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;

  mutable Matrix4 _world{1};
  mutable Quaternion _worldRotation{1, 0, 0, 0};
  mutable bool _dirty = true;
  mutable uint64_t _change = 1;
};

// A transform of the user interface: a rectangle placed relative to its parent's rectangle.
// Units are reference pixels of the canvas; y up.
class RectTransform final : public Transform {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner in local space
  };

  [[nodiscard]] const Vector2& anchorMin() const { return _anchorMin; }
  [[nodiscard]] const Vector2& anchorMax() const { return _anchorMax; }
  [[nodiscard]] const Vector2& pivot() const { return _pivot; }
  [[nodiscard]] const Vector2& anchoredPosition() const { return _anchoredPosition; }
  [[nodiscard]] const Vector2& sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetSizeDelta(const Vector2& v);
  void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0 horizontal, 1 vertical
  // Stretch to fill the parent.
  void Stretch();

  // The rectangle in this transform's own space (relative to its pivot).
  [[nodiscard]] Rect rect() const;
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // Recomputes localPosition from anchors and anchoredPosition (called by layout and setters).
  void ApplyLayout();

 private:
  [[nodiscard]] Vector2 ParentSize() const;
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition{0, 0};
  Vector2 _sizeDelta{100, 100};
};

}  // namespace engine
