/*
 * Scrolls a content rect behind a view by changing its anchored position. While dragging, the
 * position follows the pointer; otherwise LateUpdate springs the content back, lets it glide or
 * clamps it. Both paths ask Offset for the correction that closes a gap between content and view,
 * with all bounds in the view's local space. The velocity measured during a drag is what drives
 * the glide after release.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// How far an elastic drag moves for `overStretch` past the edge of a view `viewSize` long.
float RubberDelta(float overStretch, float viewSize) {
  // Resistance grows with distance and the result stays below the view size: 100 past the edge of
  // a 200 view gives (1 - 1 / 1.275) * 200, about 43. An empty view returns 0 to avoid dividing by
  // zero.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
         (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
  // The viewport is optional; without one this object's own rect is the view.
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject().rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const RectTransform* v = View();
  if (!v) return {};
  const RectTransform::Rect r = v->rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  const RectTransform* c = content.Get();
  const RectTransform* v = View();
  if (!c || !v) return {};
  Vector3 corners[4];
  // Going through world space accounts for the content's scale and rotation; the result is the
  // axis-aligned box around the four corners.
  c->GetWorldCorners(corners);
  const Matrix4 toView = v->worldToLocalMatrix();
  // The box starts inside out, so the first corner sets both limits.
  Bounds b{Vector2(1e30f), Vector2(-1e30f)};
  for (const Vector3& w : corners) {
    const Vector4 p = toView * Vector4(w, 1);
    b.min = glm::min(b.min, Vector2(p.x, p.y));
    b.max = glm::max(b.max, Vector2(p.x, p.y));
  }
  // Content smaller than the view sits where its pivot puts it.
  const Bounds view = ViewBounds();
  const Vector2 viewSize = view.max - view.min, size = b.max - b.min;
  const Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    // The box is padded to the view size, so short content counts as filling the view once its
    // pivot side lines up. Height 60 in a view of 100 with pivot y 1 puts all 40 below, which
    // keeps the content at the top.
    const float excess = viewSize[a] - size[a];
    if (excess > 0) {
      b.min[a] -= excess * pivot[a];
      b.max[a] += excess * (1 - pivot[a]);
    }
  }
  return b;
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  const bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    const float mn = c.min[a] + delta[a], mx = c.max[a] + delta[a];
    // With the view at 0 to 100 and content at 10 to 210, this is -10, exactly the move that
    // closes the gap. The low edge is tested first.
    const float minOffset = view.min[a] - mn;  // < 0: a gap at the low edge
    const float maxOffset = view.max[a] - mx;  // > 0: a gap at the high edge
    if (minOffset < -0.001f) {
      offset[a] = minOffset;
    } else if (maxOffset > 0.001f) {
      offset[a] = maxOffset;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 ap = c->anchoredPosition();
  if (horizontal) ap.x = p.x;
  if (vertical) ap.y = p.y;
  if (ap != c->anchoredPosition()) c->SetAnchoredPosition(ap);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // Pressing stops content that is still gliding, even if no drag follows.
  if (e.button == 0) velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (e.button != 0 || !content || !v) return;
  // The press point is kept in view space because the view stays put while the content moves.
  // Using the press position also counts movement made before the drag began.
  if (!ScreenPointToLocalPoint(*v, e.pressPosition, _pointerStart)) return;
  _contentStart = content->anchoredPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (!_dragging || e.button != 0 || !content || !v) return;
  Vector2 local;
  if (!ScreenPointToLocalPoint(*v, e.position, local)) return;
  // The position is rebuilt from the drag's start rather than accumulated, so resistance does not
  // add up and returning the pointer returns the content.
  Vector2 position = _contentStart + (local - _pointerStart);
  const Vector2 offset = Offset(position - content->anchoredPosition());
  // This puts the content back on the edge; an elastic view then gives part of the excess back, so
  // 100 past the edge of a 200 view shows as about 43.
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.max[a] - view.min[a]);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == 0) _dragging = false;
}

void ScrollRect::OnDisable() {
  _dragging = false;
  // Without this the first drag sample after re-enabling would measure speed from an outdated
  // position.
  _hasPrev = false;
  velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  Vector2 position = c->anchoredPosition();
  if (!_dragging && dt > 0) {
    const Vector2 offset = Offset({0, 0});
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        // Spring back within about `elasticity` seconds.
        const float k = std::min(1.0f, dt / std::max(elasticity, 0.01f));
        position[a] += offset[a] * k;
        velocity[a] = 0;
      } else if (inertia) {
        // The rate is the fraction of speed left after one second, so the power makes the decay
        // independent of frame rate: at 0.135, 13.5% remains after a second.
        velocity[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity[a]) < 1) velocity[a] = 0;
        position[a] += velocity[a] * dt;
      } else {
        velocity[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The check is made on the pending position, before it is written, so clamped content does
      // not cross the edge first.
      const Vector2 back = Offset(position - c->anchoredPosition());
      for (int a = 0; a < 2; ++a)
        if (back[a] != 0) velocity[a] = 0;  // stopped by the edge
      position += back;
    }
    if (velocity != Vector2(0, 0) || offset != Vector2(0, 0)) SetContentPosition(position);
  }
  if (_dragging && inertia && dt > 0 && _hasPrev) {
    // Speed is smoothed across frames: at a frame time of 0.02 the new sample weighs a fifth, so
    // one jerky frame does not decide the glide.
    const Vector2 v = (c->anchoredPosition() - _prevPosition) / dt;
    velocity = glm::mix(velocity, v, std::min(1.0f, dt * 10));
  }
  _prevPosition = c->anchoredPosition();
  _hasPrev = true;
  const Vector2 n = normalizedPosition();
  // Comparing the outcome each frame also reports moves made outside this class, and at most once
  // per frame.
  if (n != _lastValue) {
    _lastValue = n;
    onValueChanged.Invoke(n);
  }
}

Vector2 ScrollRect::normalizedPosition() {
  const Bounds view = ViewBounds(), c = ContentBounds();
  Vector2 n{0, 0};
  for (int a = 0; a < 2; ++a) {
    const float range = (c.max[a] - c.min[a]) - (view.max[a] - view.min[a]);
    // 0 means the low edges meet and 1 the high edges. Content 300 long in a view of 100, starting
    // 50 before it, gives 50 / 200 = 0.25. Content that fits reads as 0.
    n[a] = range > 0.001f ? (view.min[a] - c.min[a]) / range : 0.0f;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 target) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Bounds view = ViewBounds(), b = ContentBounds();
  Vector2 position = c->anchoredPosition();
  for (int a = 0; a < 2; ++a) {
    const float range = (b.max[a] - b.min[a]) - (view.max[a] - view.min[a]);
    if (range <= 0.001f) continue;
    // Inverts normalizedPosition: 0.25 over a range of 200 wants the content's low edge 50 before
    // the view's. Axes without range keep their position.
    const float wantMin = view.min[a] - math::Clamp01(target[a]) * range;
    position[a] += wantMin - b.min[a];
  }
  SetContentPosition(position);
  // Leftover speed would carry the content away from the requested place.
  velocity = {0, 0};
}

}  // namespace engine
