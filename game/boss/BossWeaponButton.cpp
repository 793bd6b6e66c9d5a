/*
 * Passes a usable press to the battle and remembers it in _pressed, so the release of a refused
 * press never stops a burst that another button started.
 */
#include "game/boss/BossWeaponButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/boss/BossBattle.h"

namespace pitmaw {

void BossWeaponButton::OnPointerDown(engine::PointerEventData&) {
  const auto* button = GetComponent<engine::Button>();
  if (!battle || (button && !button->IsInteractable())) return;
  _pressed = true;
  battle->FireWeapon(weaponIndex);
}

void BossWeaponButton::OnPointerUp(engine::PointerEventData&) {
  if (!_pressed) return;
  _pressed = false;
  if (battle) battle->OnWeaponUp();
}

}  // namespace pitmaw
