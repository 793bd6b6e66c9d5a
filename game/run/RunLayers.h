#pragma once
// The physics and render layers of the end phase, and which of them meet. The hole phase's
// layers (game/hole) are 6 and 8 to 14; the interface's are 5 and 16.
//   kLayerEnemy       enemy stickmen: static capsules the runner's reach test finds
//   kLayerDebris      the pieces a shattered enemy breaks into: they land on floors only
//   kLayerProjectile  thrown weapons: triggers that only a target's triggers need to see
//   kLayerRagdoll     the bodies of a stickman gone limp
#include <string_view>

namespace pitmaw {

inline constexpr int kLayerEnemy = 20;
inline constexpr int kLayerDebris = 21;
inline constexpr int kLayerProjectile = 22;
inline constexpr int kLayerRagdoll = 23;

inline constexpr std::string_view kTagEnemyGiant = "EnemyGiant";

// Names the layers above and sets which layers they meet: debris and ragdoll bodies fall onto
// any floor but pass through the hole phase's objects, standing enemies, projectiles and each
// other's kind (debris pieces never collide with one another, which keeps a shattering crowd
// cheap); projectiles meet neither enemies, debris, ragdolls, each other nor the hole phase's
// layers. Safe to call again.
void SetupRunLayers();

}  // namespace pitmaw
