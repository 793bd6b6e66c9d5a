#include "game/ui/SwipeDetector.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "game/economy/ShopManager.h"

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
  if (!shopManager) return;
  if (left)
    shopManager->SwipeLeft();
  else
    shopManager->SwipeRight();
}

}  // namespace pitmaw
