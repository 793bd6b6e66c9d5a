#pragma once
// A ribbon that follows its transform: a point is left every `minVertexDistance` metres and lives
// `time` seconds; the ribbon faces the camera, its width runs from startWidth (newest point) to
// endWidth (oldest) shaped by widthCurve, and its colour follows colorGradient the same way.
// Setting `time` to zero or less wipes the trail (a pooled projectile must not streak from its
// last use); points are recorded in LateUpdate.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Curves.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class TrailRenderer final : public Component {
 public:
  struct Point {
    Vector3 position;
    double birth;  // Time::time() when left
  };

  float time = 0.5f;        // seconds a point lives
  float startWidth = 0.2f;  // metres at the head
  float endWidth = 0.0f;    // metres at the tail
  Curve widthCurve;         // multiplies the start..end width; empty: 1
  Gradient colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
  float minVertexDistance = 0.1f;  // metres between recorded points
  bool emitting = true;
  static constexpr size_t kMaxPoints = 128;

  ~TrailRenderer() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void Clear() { _points.clear(); }
  // Records the transform's position now (LateUpdate calls this each frame).
  void Sample(double now);
  [[nodiscard]] const std::vector<Point>& points() const { return _points; }  // oldest first
  [[nodiscard]] float WidthAt(float t) const;                                 // t: 0 head, 1 tail

  [[nodiscard]] static const std::vector<TrailRenderer*>& All() {
    return RenderRegistry<TrailRenderer>::All();
  }

 private:
  friend class RenderRegistry<TrailRenderer>;
  std::vector<Point> _points;
  size_t _registrySlot = RenderRegistry<TrailRenderer>::kNone;
};

}  // namespace engine
