#include "game/run/WeaponSpawner.h"

#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void WeaponSpawner::Awake() {
  const GameManager* gm = GameManager::gm;
  if (!gm) {
    engine::LogError("WeaponSpawner '{}': no game manager yet; the {} is not placed", gameObject().name(),
                     WeaponTypeName(type));
    return;
  }
  const std::string* prefab = gm->FetchWeaponByType(type);
  if (!prefab) {
    engine::LogError("WeaponSpawner '{}': weaponData lists no template for {}; the weapon is not placed",
                     gameObject().name(), WeaponTypeName(type));
    return;
  }
  engine::GameObject* weapon =
      engine::Instantiate(*prefab, transform().position(), transform().rotation(), transform().parent());
  if (weapon) spawned = engine::Ref<engine::GameObject>(weapon);
}

}  // namespace pitmaw
