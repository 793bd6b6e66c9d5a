/*
 * Keeps presses and releases paired through `_held`: only button 0 counts, a second press while
 * held is ignored, and a release without an accepted press raises nothing.
 */
#include "game/run/PointerHold.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

namespace pitmaw {

void PointerHold::OnPointerDown(engine::PointerEventData& e) {
  if (e.button != 0 || _held) return;
  if (const auto* control = GetComponent<engine::Selectable>(); control && !control->IsInteractable()) return;
  _held = true;
  OnPressed.Invoke();
}

void PointerHold::OnPointerUp(engine::PointerEventData& e) {
  if (e.button != 0 || !_held) return;
  _held = false;
  OnReleased.Invoke();
}

void PointerHold::OnDisable() {
  // A control hidden under the finger lets go.
  if (!_held) return;
  // Cleared before the signal, so a listener that asks held() gets false.
  _held = false;
  OnReleased.Invoke();
}

}  // namespace pitmaw
