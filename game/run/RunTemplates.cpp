/*
 * Sets up the run's layers and registers its three groups of templates unless they are already
 * there.
 */
#include "game/run/RunTemplates.h"

#include "engine/scene/Prefab.h"
#include "game/run/EnemyGroups.h"
#include "game/run/Projectiles.h"
#include "game/run/RunLayers.h"
#include "game/run/RunPath.h"
#include "game/run/WeaponType.h"

namespace pitmaw {

void RegisterRunTemplates() {
  SetupRunLayers();
  // One name stands for each group; if any is missing, all three groups are registered again.
  if (engine::Prefabs::Has(WeaponPoolTemplateName(WeaponType::Nuke)) &&
      engine::Prefabs::Has(kEnemyTemplate) && engine::Prefabs::Has(kPathSectionTemplate))
    return;
  RegisterProjectileTemplates();
  (void)RegisterEnemyTemplates();
  RegisterPathTemplates();
}

}  // namespace pitmaw
