#include "game/ui/SwipeDetector.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"

// The hole skin shop is written alongside this widget; until it is in the tree a swipe is only
// logged.
#if __has_include("game/economy/ShopManager.h")
#include "game/economy/ShopManager.h"
#define PITMAW_HAS_SHOP_MANAGER 1
#endif

namespace pitmaw {

void SwipeDetector::BeginDrag() {
  dragStarted = true;
  pos = engine::Input::mousePosition().x;
}

void SwipeDetector::EndDrag() {
  if (!dragStarted) return;
  // Deliberately never cleared: a later EndDrag without a BeginDrag compares with the last start.
  const bool left = engine::Input::mousePosition().x < pos;
  engine::LogInfo("{}", left ? "Swiped left" : "Swiped right");
  Swipe(left);
}

void SwipeDetector::OnBeginDrag(engine::PointerEventData& /*e*/) { BeginDrag(); }
void SwipeDetector::OnEndDrag(engine::PointerEventData& /*e*/) { EndDrag(); }

void SwipeDetector::Swipe(bool left) {
#ifdef PITMAW_HAS_SHOP_MANAGER
  if (shopManager == nullptr) return;
  if (left) {
    shopManager->SwipeLeft();
  } else {
    shopManager->SwipeRight();
  }
#else
  (void)left;
#endif
}

}  // namespace pitmaw
