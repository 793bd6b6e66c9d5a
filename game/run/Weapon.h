#pragma once
// A collectable weapon of a level: what the hole adds as power when it swallows it, and the
// model that the run and the boss fight use afterwards. The values come from the weapon
// templates of data/templates (see game/hole/Templates.h).
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/run/WeaponType.h"

namespace engine {
class Transform;
}

namespace pitmaw {

class Weapon final : public engine::Component {
 public:
  std::vector<engine::GameObject*> _skins;  // alternative looks (children of `model`); one is shown
  std::vector<float> skinPowerPerk;         // extra power in percent per skin, same order as _skins
  int _currentSkinIndex = 0;
  bool isBonusItem = false;        // earns coins (bonusScore) instead of power
  int bonusScore = 1;              // coins for a bonus item, and a weapon's coin value on bonus levels
  float minHoleSizeForMagnet = 0;  // the magnet pulls it only from this visual hole scale on
  std::string powerTextName = "PowerText";       // pooled "+power" text template
  int level = 1;                                 // kind + 1 (1 ... 11)
  int CollectibleScore = 1;                      // base power added when swallowed
  int collectibleCoinsValue = 1;                 // coins for it on an ordinary level
  engine::Transform* model = nullptr;            // the visible model
  engine::Transform* battleTransform = nullptr;  // local pose the model takes once swallowed
  bool isFired = false;                          // used up by the runner

  [[nodiscard]] WeaponType type() const { return WeaponTypeFromLevel(level).value_or(WeaponType::Bullet); }

  // The shown skin's power perk in percent: 0 without perks, the last entry past the end.
  [[nodiscard]] float FetchSkinPowerPerk() const;
  // Shows skin `index` and hides the others; `index` equal to the skin count hides them all;
  // a negative or larger index changes nothing visible.
  void AssignSkin(int index);
  // Swallowed: hides the weapon and puts its model into the battle pose.
  void AlignForBattle();

  void OnDestroy() override;
};

}  // namespace pitmaw
