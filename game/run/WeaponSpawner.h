#pragma once
// Placed in level layouts: on creation it builds the weapon template of its kind (from the game
// manager's weaponData) under its own parent, at its world position and rotation. The game
// manager must exist before a level layout is created. A kind it cannot build (no game manager,
// no weaponData entry, an unregistered template) is logged once per kind and attempt, and the
// spawner places nothing.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/run/WeaponType.h"

namespace pitmaw {

class WeaponSpawner final : public engine::Component {
 public:
  WeaponType type = WeaponType::Bullet;
  engine::Ref<engine::GameObject> spawned;  // the weapon built, if any

  void Awake() override;
};

}  // namespace pitmaw
