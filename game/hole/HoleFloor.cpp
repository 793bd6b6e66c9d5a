/*
 * Builds the colliders that let objects stand on the level floor yet drop through a hole that
 * moves across it. The slab itself has no opening: an object on the swallowing layer stops
 * colliding with it and meets the ring of rim boxes instead. BuildHoleFloor sets these layer
 * rules, then makes the slab under the level, the rim under the mover and the trigger on the
 * hole's root.
 */
#include "game/hole/HoleFloor.h"

#include <cmath>
#include <string>

#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/LevelData.h"

namespace pitmaw {
namespace {
constexpr float kFloorMargin = 20.0f;  // metres of invisible floor around the visible one
// Thin, so that an object falling through the opening is below the slab before it leaves the
// swallow sphere (and goes back to a level layer that the floor would hold).
constexpr float kFloorThickness = 0.25f;
}  // namespace

void SetupHoleLayers() {
  using engine::Physics;
  Physics::IgnoreLayerCollision(kLayerFloor, kLayerSwallowing);
  // The swallowing layer gets false, which keeps that pair colliding, so the rim touches falling
  // objects and nothing else.
  for (int layer = 0; layer < Physics::kLayerCount; ++layer)
    Physics::IgnoreLayerCollision(kLayerRim, layer, layer != kLayerSwallowing);
}

engine::GameObject& BuildLevelFloor(engine::Transform* parent, const engine::Color& color) {
  engine::GameObject& floor = engine::CreateGameObject("Floor", parent);
  floor.SetLayer(kLayerFloor);
  auto& box = floor.AddComponent<engine::BoxCollider>();
  box.SetSize(
      engine::Vector3(kFloorWidth + 2 * kFloorMargin, kFloorThickness, kFloorLength + 2 * kFloorMargin));
  // Lowering the box by half its thickness, 0.125 m, puts its top at the floor object's y = 0.
  box.SetCenter(engine::Vector3(0, -kFloorThickness / 2, 0));
  auto material = std::make_shared<engine::Material>("Floor", color);
  material->stencilCutout = true;
  floor.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(kFloorWidth, kFloorLength, 4, 8),
                                           std::move(material));
  return floor;
}

std::vector<engine::BoxCollider*> BuildHoleRim(engine::GameObject& mover) {
  std::vector<engine::BoxCollider*> rim;
  const float opening = kHoleMetresPerScale / 2;
  // Wide enough that neighbouring boxes overlap out to the far end of their reach.
  const float width = 2 * (opening + kRimReach) * std::tan(engine::math::kPi / kRimBoxes) * 1.2f;
  for (int i = 0; i < kRimBoxes; ++i) {
    engine::GameObject& go = engine::CreateGameObject("Rim" + std::to_string(i), &mover.transform());
    go.SetLayer(kLayerRim);
    // Sunk by half its depth, each box has its top level with the mover's origin.
    go.transform().SetLocalPosition(engine::Vector3(0, -kRimDepth / 2, 0));
    go.transform().SetLocalRotation(
        engine::math::AngleAxis(360.0f * static_cast<float>(i) / kRimBoxes, engine::math::kUp));
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(engine::Vector3(width, kRimDepth, kRimReach));
    // The inner face sits at distance opening along local z, and the rotation above spreads these
    // faces around the circle; 8 boxes would stand 45 degrees apart.
    box.SetCenter(engine::Vector3(0, 0, opening + kRimReach / 2));
    rim.push_back(&box);
  }
  return rim;
}

engine::SphereCollider& BuildPitTrigger(engine::GameObject& root) {
  auto& pit = root.AddComponent<engine::SphereCollider>();
  pit.SetIsTrigger(true);
  // The radius is left at the collider's default.
  return pit;
}

// Meant for one call per hole: a second call with the same objects adds another floor, rim and
// trigger beside the first.
HoleFloorParts BuildHoleFloor(engine::Transform* levelParent, engine::GameObject& mover,
                              engine::GameObject& holeRoot, const engine::Color& floorColor) {
  SetupHoleLayers();
  HoleFloorParts parts;
  parts.floor = &BuildLevelFloor(levelParent, floorColor);
  parts.rim = BuildHoleRim(mover);
  parts.pit = &BuildPitTrigger(holeRoot);
  return parts;
}

}  // namespace pitmaw
