#pragma once
// A value in [minValue, maxValue] shown by a fill rect (stretched from the start edge to the
// value) and a handle rect (anchored at the value). Pressing or dragging on it sets the value
// from the pointer's position along the handle's (or fill's) parent rectangle.
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Signal<float> onValueChanged;

  [[nodiscard]] float value() const { return _value; }
  void SetValue(float v);  // clamped (and rounded with wholeNumbers); raises onValueChanged on change
  void SetValueWithoutNotify(float v);
  [[nodiscard]] float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnEnable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }

 private:
  [[nodiscard]] float Clamp(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);
  float _value = 0;
};

}  // namespace engine
