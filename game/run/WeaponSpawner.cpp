/*
 * Builds the weapon template of the spawner's kind once, on waking, and passes failures through
 * FirstReport so that a level full of spawners doesn't flood the log.
 */
#include "game/run/WeaponSpawner.h"

#include <bitset>

#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {

// A level lays out many spawners of one kind: a kind that cannot be built is reported once per
// game manager (one attempt), not once per spawner.
bool FirstReport(const GameManager* gm, WeaponType type) {
  // Shared by all spawners. Only the latest manager's id is kept, and no manager counts as the
  // default id.
  static engine::ObjectId reportedFor;
  static std::bitset<kWeaponTypeCount> reported;
  const engine::ObjectId id = gm ? gm->Id() : engine::ObjectId{};
  // A different manager clears the marks, so a kind reported under the previous one is reported
  // again.
  if (!(id == reportedFor)) {
    reportedFor = id;
    reported.reset();
  }
  const auto index = static_cast<size_t>(WeaponIndex(type));
  if (reported[index]) return false;
  // Asking also marks the kind, so call this only when the message is really about to be logged.
  reported[index] = true;
  return true;
}

}  // namespace

void WeaponSpawner::Awake() {
  const GameManager* gm = GameManager::gm;
  if (!gm) {
    if (FirstReport(gm, type))
      engine::LogError(
          "WeaponSpawner '{}': no game manager yet, so no {} is placed (create the game manager before the "
          "level)",
          gameObject().name(), WeaponTypeName(type));
    return;
  }
  const std::string* prefab = gm->FetchWeaponByType(type);
  // A null or empty name means the kind has no entry; both are ruled out before the registry is
  // asked.
  if (!prefab || prefab->empty() || !engine::Prefabs::Has(*prefab)) {
    if (FirstReport(gm, type))
      engine::LogError(
          "WeaponSpawner '{}': {}; no {} is placed in this level (the kind's other spawners stay quiet)",
          gameObject().name(),
          prefab && !prefab->empty() ? fmt::format("the weaponData template '{}' is not registered", *prefab)
                                     : std::string("weaponData lists no template for the kind"),
          WeaponTypeName(type));
    return;
  }
  // The weapon becomes the spawner's sibling, not its child.
  engine::GameObject* weapon =
      engine::Instantiate(*prefab, transform().position(), transform().rotation(), transform().parent());
  if (weapon) spawned = engine::Ref<engine::GameObject>(weapon);
}

}  // namespace pitmaw
