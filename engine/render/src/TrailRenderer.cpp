/*
 * Records the object's recent positions as a trail, oldest first. LateUpdate samples once per
 * call: expired points leave from the front, then the current position is appended if the object
 * has moved far enough. Because births ascend, the expiry scan can stop at the first point still
 * young enough.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

TrailRenderer::~TrailRenderer() { RenderRegistry<TrailRenderer>::Remove(this, _registrySlot); }

void TrailRenderer::OnEnable() {
  RenderRegistry<TrailRenderer>::Add(this, _registrySlot);
  _points.reserve(kMaxPoints);
}

void TrailRenderer::OnDisable() { RenderRegistry<TrailRenderer>::Remove(this, _registrySlot); }

void TrailRenderer::LateUpdate() { Sample(Time::time()); }

void TrailRenderer::Sample(double now) {
  if (time <= 0) {
    _points.clear();
    return;
  }
  // Expired points leave from the tail.
  size_t expired = 0;
  while (expired < _points.size() && now - _points[expired].birth >= time) ++expired;
  if (expired > 0) _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(expired));
  // With emission off, the points already laid still age out above.
  if (!emitting) return;
  const Vector3 here = transform().position();
  if (!_points.empty()) {
    const Vector3 d = here - _points.back().position;
    // Compares squared lengths, which spares a square root.
    if (glm::dot(d, d) < minVertexDistance * minVertexDistance) return;
  }
  // At the cap the oldest point makes room, so a long trail shortens at its tail.
  if (_points.size() >= kMaxPoints) _points.erase(_points.begin());
  _points.push_back({here, now});
}

float TrailRenderer::WidthAt(float t) const {
  t = math::Clamp01(t);
  return math::Lerp(startWidth, endWidth, t) * widthCurve.Evaluate(t);
}

}  // namespace engine
