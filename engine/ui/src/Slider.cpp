/*
 * Maps a value in a range onto the anchors of a fill and a handle, and pointer positions back onto
 * the value. Pointer input goes through SetNormalizedValue to SetValue, which clamps, redraws and
 * notifies listeners only on a change. LateUpdate repeats the clamp and redraw, so a range or
 * direction edited directly takes effect without a setter call.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

float Slider::Clamp(float v) const {
  // The limits may be given in reverse, while std::clamp requires the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  // An unchanged value still refreshes the visuals, because the range or direction may have
  // changed around it.
  if (v == _value) {
    UpdateVisuals();
    return;
  }
  _value = v;
  UpdateVisuals();
  onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) {
  _value = Clamp(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero, so an empty range reads as 0.
  if (maxValue == minValue) return 0;
  // Reversed limits work too, as both differences change sign: 7.5 between 10 and 0 gives -2.5 /
  // -10 = 0.25.
  return math::Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * math::Clamp01(n)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Stored values are clamped directly here, so enabling does not notify listeners.
  _value = Clamp(_value);
  UpdateVisuals();
}

void Slider::LateUpdate() {
  // The range may have changed since the value was set.
  if (Clamp(_value) != _value) {
    SetValue(_value);
    return;
  }
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 min{0, 0}, max{1, 1};
    if (reversed) {
      // The fill grows from the far end: at 0.25 a reversed fill spans anchors 0.75 to 1.
      min[axis] = 1 - n;
    } else {
      max[axis] = n;
    }
    if (fill->anchorMin() != min || fill->anchorMax() != max) fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 min{0, 0}, max{1, 1};
    // Both anchors meet at one point along the axis, so the handle moves without stretching, while
    // it still spans the full track across it.
    min[axis] = max[axis] = reversed ? 1 - n : n;
    if (handle->anchorMin() != min || handle->anchorMax() != max) handle->SetAnchors(min, max);
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent, so the pointer is measured in the handle's parent, or the
  // fill's, to put the handle under it. The slider's own rect is the last resort.
  if (RectTransform* h = handleRect.Get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (RectTransform* f = fillRect.Get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) area = gameObject().rectTransform();
  if (!area) return;
  Vector2 local;
  if (!ScreenPointToLocalPoint(*area, e.position, local)) return;
  const RectTransform::Rect r = area->rect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float size = horizontal ? r.width : r.height;
  if (size <= 0) return;
  // Subtracting the rect's origin makes the result independent of the pivot: local x 0 in a rect
  // from -100 to 100 gives 0.5.
  float n = horizontal ? (local.x - r.x) / size : (local.y - r.y) / size;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  // Positions beyond the ends are clamped in this call, so dragging past the track holds the value
  // at its limit.
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // A press jumps straight to the pointer, without waiting for a drag.
  if (e.button == 0 && IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == 0 && IsInteractable()) SetFromPointer(e);
}

}  // namespace engine
