#pragma once
// The hole trick. The level floor is one plain box on the floor layer, which collides with the
// level-object layers (6, 9, 11, 12) but ignores the swallowing layer 10. The hole's mover is a
// kinematic body whose rim boxes sit just under the floor's surface and collide with layer 10
// only: sixteen boxes around the opening, each reaching outward, so together they are a second
// floor with a round (16-sided) opening that only swallowed objects stand on. An object the
// hole takes (layer 10) therefore drops through the opening, one taken outside the opening keeps
// standing on the rim at floor height, and objects on the level layers never see the rim. The
// pit trigger below the opening reports each falling object on the way in and on the way out.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class BoxCollider;
class GameObject;
class SphereCollider;
class Transform;
}  // namespace engine

namespace pitmaw {

inline constexpr int kLayerFloor = 8;  // the level floor
inline constexpr int kLayerRim = 13;   // the hole's mover and rim: collides with layer 10 only
inline constexpr int kLayerPit = 14;   // the hole's root and pit trigger

inline constexpr int kRimBoxes = 16;
// Rim geometry in the mover's local unit (s metres for hole size s): the opening's radius is
// kHoleMetresPerScale / 2 = 10; each box reaches 80 outward and is 10 deep, so its centre sits
// at 50 = collMulFactor, which the rim sizing then moves out by (1 + s / 100).
inline constexpr float kRimReach = 80.0f;
inline constexpr float kRimDepth = 10.0f;

// The layer matrix of the hole trick (a project setting; idempotent).
void SetupHoleLayers();

// The level floor: a static box on kLayerFloor whose top is at y = 0 of `parent`, the visible
// kFloorWidth x kFloorLength, with a wide collision margin so nothing pushed over the edge drops
// away. Its renderer's material has stencilCutout so the hole's mask opens it.
engine::GameObject& BuildLevelFloor(engine::Transform* parent, const engine::Color& color);

// The rim boxes under the mover (one child per box, turned about y).
std::vector<engine::BoxCollider*> BuildHoleRim(engine::GameObject& mover);

// The pit trigger on the hole's root (sized later by the hole's rim and trigger sizing).
engine::SphereCollider& BuildPitTrigger(engine::GameObject& root);

// Floor, rim and pit together: the floor under `levelParent`, the rim under `mover` and the
// trigger on `holeRoot`.
struct HoleFloorParts {
  engine::GameObject* floor = nullptr;
  std::vector<engine::BoxCollider*> rim;
  engine::SphereCollider* pit = nullptr;
};
HoleFloorParts BuildHoleFloor(engine::Transform* levelParent, engine::GameObject& mover,
                              engine::GameObject& holeRoot, const engine::Color& floorColor);

}  // namespace pitmaw
