#pragma once
// A scroll view: dragging moves the content rect inside the viewport; released, it glides on
// with inertia (velocity × decelerationRate per second) and stays within bounds. The content
// should be a child of the viewport (the viewport is the scroll rect's own object when none is
// set). Clamped never shows past the content's edges; Elastic lets a drag pull past them and
// springs back; Unrestricted has no bounds. Time is unscaled, so a paused game still scrolls.
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float elasticity = 0.1f;  // seconds to spring back (Elastic)
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the velocity left after one second
  Vector2 velocity{0, 0};           // canvas units per second
  Signal<Vector2> onValueChanged;   // normalizedPosition

  // 0 shows the content's left / bottom edge, 1 its right / top edge.
  [[nodiscard]] Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 n);
  [[nodiscard]] bool dragging() const { return _dragging; }
  void StopMovement() { velocity = {0, 0}; }

  void LateUpdate() override;
  void OnDisable() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  struct Bounds {
    Vector2 min{0, 0}, max{0, 0};
  };
  [[nodiscard]] RectTransform* View() const;
  [[nodiscard]] Bounds ViewBounds() const;
  [[nodiscard]] Bounds ContentBounds() const;  // in viewport space, grown to at least the view's size
  [[nodiscard]] Vector2 Offset(
      Vector2 delta) const;  // what brings content back in bounds after moving by delta
  void SetContentPosition(Vector2 p);

  bool _dragging = false;
  Vector2 _pointerStart{0, 0};
  Vector2 _contentStart{0, 0};
  Vector2 _prevPosition{0, 0};
  bool _hasPrev = false;
  Vector2 _lastValue{-1, -1};
};

}  // namespace engine
