/*
 * Looks up the perk of the current skin, switches between skin objects and poses the model for
 * battle.
 */
#include "game/run/Weapon.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace pitmaw {

float Weapon::FetchSkinPowerPerk() const {
  if (skinPowerPerk.empty()) return 0;
  const int last = static_cast<int>(skinPowerPerk.size()) - 1;
  // With three perks, index 7 reads the third and -1 the first.
  return skinPowerPerk[static_cast<size_t>(std::clamp(_currentSkinIndex, 0, last))];
}

void Weapon::AssignSkin(int index) {
  // Stored before the range check, so it may lie outside the skins; FetchSkinPowerPerk clamps it.
  _currentSkinIndex = index;
  const int count = static_cast<int>(_skins.size());
  if (index < 0 || index > count || count == 0) return;
  for (int i = 0; i < count; ++i)
    if (engine::GameObject* skin = _skins[static_cast<size_t>(i)]) skin->SetActive(i == index);
}

void Weapon::AlignForBattle() {
  gameObject().SetActive(false);
  if (model && battleTransform) {
    model->SetLocalPosition(battleTransform->localPosition());
    model->SetLocalRotation(battleTransform->localRotation());
  }
}

// Ends tweens that would otherwise outlive their transform.
void Weapon::OnDestroy() { engine::DOKill(transform()); }

}  // namespace pitmaw
