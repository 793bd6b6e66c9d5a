#pragma once
// Binds one weapon button of the end phase to the boss fight: pressing it fires its kind
// (BossBattle::FireWeapon), releasing it stops a held kind (OnWeaponUp). It sits on the button's
// object beside the Button, which keeps its own click. A press on a button that cannot be used
// (its kind was never swallowed, or is spent) fires nothing; the release of a press that fired is
// always passed on, so a button disabled under the finger still ends its burst.
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace pitmaw {

class BossBattle;

class BossWeaponButton final : public engine::Component,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler {
 public:
  BossBattle* battle = nullptr;  // of the same scene
  int weaponIndex = 0;           // WeaponType index of the button's kind

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 private:
  bool _pressed = false;  // the press reached the battle
};

}  // namespace pitmaw
