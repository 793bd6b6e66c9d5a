#pragma once
// Turns a drag over the hole skin shop into a page turn: a drag that ends left of where it began
// turns to the next card (SwipeLeft), any other (also one that did not move) to the previous
// one (SwipeRight). Bound to the drag events of the shop's swipe area, or placed on it.
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace pitmaw {

class ShopManager;

class SwipeDetector final : public engine::Component,
                            public engine::IBeginDragHandler,
                            public engine::IEndDragHandler {
 public:
  ShopManager* shopManager = nullptr;
  float pos = 0;  // pointer x (window pixels) when the drag began
  bool dragStarted = false;

  void BeginDrag();
  void EndDrag();

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  void Swipe(bool left);
};

}  // namespace pitmaw
