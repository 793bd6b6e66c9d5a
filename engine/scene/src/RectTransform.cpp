/*
 * Places a rectangle relative to its parent rectangle from anchors, pivot, size delta and anchored
 * position. The setters store their value and call ApplyLayout, which turns these into a local
 * position. The size is not stored: rect() computes it on each call from the parent's, up the
 * chain. A parent that is not a RectTransform counts as size zero.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Vector2 RectTransform::ParentSize() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
    const Rect r = p->rect();
    return {r.width, r.height};
  }
  return {0, 0};
}

RectTransform::Rect RectTransform::rect() const {
  const Vector2 parentSize = ParentSize();
  // With a parent 200 wide, anchors at 0 and 1 and a size delta of -20, the width is 180; a pivot
  // of 0.5 then puts the left edge at -90.
  const Vector2 size = (_anchorMax - _anchorMin) * parentSize + _sizeDelta;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

void RectTransform::ApplyLayout() {
  auto* p = dynamic_cast<const RectTransform*>(parent());
  if (!p) {
    // A root rectangle (a canvas) is placed by whoever owns it.
    return;
  }
  const Rect pr = p->rect();
  // The pivot sits at the anchors' reference point (between the anchors, weighted by the pivot)
  // plus the anchored position.
  const Vector2 parentSize(pr.width, pr.height);
  const Vector2 reference = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  const Vector2 pivotPos = Vector2(pr.x, pr.y) + reference * parentSize + _anchoredPosition;
  const Vector3 lp = localPosition();
  // Writing only on a real change avoids dirtying the whole subtree for nothing. Layout works in x
  // and y, so z is carried over.
  if (lp.x != pivotPos.x || lp.y != pivotPos.y) SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  _anchorMin = v;
  ApplyLayout();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  _anchorMax = v;
  ApplyLayout();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  _anchorMin = min;
  _anchorMax = max;
  ApplyLayout();
}
void RectTransform::SetPivot(const Vector2& v) {
  _pivot = v;
  ApplyLayout();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
  _anchoredPosition = v;
  ApplyLayout();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
  _sizeDelta = v;
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 parentSize = ParentSize();
  const auto i = static_cast<glm::length_t>(axis);
  // Solves the size formula of rect() for the delta: to be 150 wide under a parent of 200 with
  // anchors at 0.25 and 0.75, it takes 150 - 0.5 * 200 = 50.
  _sizeDelta[i] = size - (_anchorMax[i] - _anchorMin[i]) * parentSize[i];
  ApplyLayout();
}

void RectTransform::Stretch() {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _sizeDelta = {0, 0};
  _anchoredPosition = {0, 0};
  ApplyLayout();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Rect r = rect();
  out[0] = TransformPoint({r.x, r.y, 0});
  out[1] = TransformPoint({r.x, r.y + r.height, 0});
  out[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = TransformPoint({r.x + r.width, r.y, 0});
}

}  // namespace engine
