#pragma once
// The physics and render layers of the end phase, and which of them meet. The hole phase's
// layers (game/hole) are 6 and 8 to 14; the interface's are 5 and 16; the shops' studio (a layer
// the main camera never draws) is 21.
//   kLayerEnemy       enemy stickmen: static capsules the runner's reach test finds
//   kLayerProjectile  thrown weapons: triggers that only a target's triggers need to see
//   kLayerRagdoll     the bodies of a stickman gone limp
//   kLayerDebris      the pieces a shattered enemy breaks into: they land on floors only
//   kLayerRunner      the runner's body: a trigger that meets the run's triggers only
//   kLayerRunTrigger  the gates, the finish line and the gem: triggers only the runner meets
#include <string_view>

namespace pitmaw {

inline constexpr int kLayerEnemy = 20;
inline constexpr int kLayerProjectile = 22;
inline constexpr int kLayerRagdoll = 23;
inline constexpr int kLayerDebris = 24;
inline constexpr int kLayerRunner = 25;
inline constexpr int kLayerRunTrigger = 26;

inline constexpr std::string_view kTagEnemyGiant = "EnemyGiant";

// Names the layers above and sets which layers they meet: debris and ragdoll bodies fall onto
// any floor but pass through the hole phase's objects, standing enemies, projectiles and each
// other's kind (debris pieces never collide with one another, which keeps a shattering crowd
// cheap); projectiles meet neither enemies, debris, ragdolls, each other nor the hole phase's
// layers; the runner and the run's triggers meet each other and nothing else. Safe to call again.
void SetupRunLayers();

}  // namespace pitmaw
