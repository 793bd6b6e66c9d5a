/*
 * Names the end phase's layers and then switches off collision pairs in groups: the hole phase's
 * objects against what flies or falls, the moving groups against one another, and last everything
 * but each other for the runner and the run's triggers. Pairs that aren't mentioned keep the
 * setting they had.
 */
#include "game/run/RunLayers.h"

#include <array>

#include "engine/physics/Physics.h"
#include "engine/ui/Layers.h"
#include "game/hole/HoleFloor.h"
#include "game/hole/LevelData.h"

namespace pitmaw {

void SetupRunLayers() {
  using engine::Physics;
  constexpr std::array<std::pair<std::string_view, int>, 6> kNames{{{"Enemy", kLayerEnemy},
                                                                    {"Debris", kLayerDebris},
                                                                    {"Projectile", kLayerProjectile},
                                                                    {"Ragdoll", kLayerRagdoll},
                                                                    {"Runner", kLayerRunner},
                                                                    {"RunTrigger", kLayerRunTrigger}}};
  // Define runs only for a name that doesn't yet map to its number, so a repeated call leaves the
  // names alone.
  for (const auto& [name, layer] : kNames)
    if (engine::Layers::NameToLayer(name) != layer) engine::Layers::Define(name, layer);

  // The hole phase's objects, pit and rim; its floor (kLayerFloor) stays solid for what falls.
  constexpr std::array<int, 7> kHoleLayers{kLayerProp,     kLayerWeapon, kLayerSwallowing, kLayerPickup,
                                           kLayerObstacle, kLayerRim,    kLayerPit};
  for (int layer : kHoleLayers) {
    Physics::IgnoreLayerCollision(kLayerDebris, layer);
    Physics::IgnoreLayerCollision(kLayerRagdoll, layer);
    Physics::IgnoreLayerCollision(kLayerProjectile, layer);
  }
  // The floor is kept out of kHoleLayers because debris and ragdolls land on it; projectiles alone
  // ignore it.
  Physics::IgnoreLayerCollision(kLayerProjectile, kLayerFloor);
  Physics::IgnoreLayerCollision(kLayerDebris, kLayerDebris);
  Physics::IgnoreLayerCollision(kLayerDebris, kLayerEnemy);
  Physics::IgnoreLayerCollision(kLayerDebris, kLayerProjectile);
  Physics::IgnoreLayerCollision(kLayerDebris, kLayerRagdoll);
  Physics::IgnoreLayerCollision(kLayerProjectile, kLayerProjectile);
  Physics::IgnoreLayerCollision(kLayerProjectile, kLayerEnemy);
  Physics::IgnoreLayerCollision(kLayerProjectile, kLayerRagdoll);
  Physics::IgnoreLayerCollision(kLayerRagdoll, kLayerEnemy);
  // The third argument is false for kLayerRunTrigger alone, which keeps that one pair meeting, and
  // the check below leaves the same pair untouched. The loop also passes each of the two layers
  // against itself, so triggers ignore other triggers.
  for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
    Physics::IgnoreLayerCollision(kLayerRunner, layer, layer != kLayerRunTrigger);
    if (layer != kLayerRunner) Physics::IgnoreLayerCollision(kLayerRunTrigger, layer);
  }
}

}  // namespace pitmaw
