/*
 * Assembles the path's scenery from boxes, cylinders and a few shared materials. MeshPart makes
 * one drawn child object; BuildGate and BuildPathFloor compose such parts and add the colliders.
 * RegisterPathTemplates joins them under one template name: a floor, then its gates, whose
 * Multiplier components go to the PathSection in order of rising z. Materials and fixed-size
 * meshes are created at first use and then shared, so a change made to one shows on everything
 * that uses it.
 */
#include "game/run/RunPath.h"

#include <memory>
#include <string>

#include "engine/physics/Colliders.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/run/Multiplier.h"
#include "game/run/PathSection.h"
#include "game/run/RunLayers.h"
#include "game/run/RunOutcome.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

engine::MaterialPtr Solid(std::string name, const Color& color) {
  return std::make_shared<engine::Material>(std::move(name), color);
}

// Shared by every section and gate of every run.
struct PathLook {
  engine::MaterialPtr top = Solid("PathTop", Color::FromHex(0xE8D5AC));
  engine::MaterialPtr side = Solid("PathSide", Color::FromHex(0xC9A878));
  engine::MaterialPtr kerb = Solid("PathKerb", Color::FromHex(0xFF8A3D));
  engine::MaterialPtr line = Solid("PathLine", Color::FromHex(0xC8AC7C));
  engine::MaterialPtr post = Solid("GatePost", Color::FromHex(0xFFFFFF));
  engine::MaterialPtr glass = [] {
    auto m = std::make_shared<engine::Material>("GateGlass", Color::FromHex(0xFFFFFF, 0.45f));
    m->transparent = true;
    m->doubleSided = true;
    return m;
  }();
};

// A function-local static: the materials are made on the first call, not during program start-up.
const PathLook& Look() {
  static const PathLook look;
  return look;
}

}  // namespace

GameObject& MeshPart(engine::Transform& parent, std::string name, const engine::MeshPtr& mesh,
                     const engine::MaterialPtr& material, const Vector3& at) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent);
  go.transform().SetLocalPosition(at);
  go.AddComponent<engine::MeshRenderer>(mesh, material);
  return go;
}

Multiplier& BuildGate(engine::Transform& parent, float z) {
  namespace p = engine::primitives;
  // The gate's sizes are constants, so one mesh of each kind serves every gate. The long boxes in
  // BuildPathFloor depend on `length` and are made anew for each floor.
  static const engine::MeshPtr post = p::Cylinder(0.22f, kGateHeight, 12);
  static const engine::MeshPtr beam = p::Box({kPathWidth + 0.9f, 0.4f, 0.4f});
  static const engine::MeshPtr glass = p::Box({kPathWidth, kGateHeight - 0.3f, 0.08f});
  static const engine::MeshPtr foot = p::Box({0.7f, 0.25f, 0.7f});
  GameObject& gate = engine::CreateGameObject("Gate", &parent);
  gate.SetTag(Multiplier::kTag);
  gate.SetLayer(kLayerRunTrigger);
  gate.transform().SetLocalPosition({0, 0, z});
  // The posts stand just outside the path: 10 / 2 + 0.25 = 5.25 m from the centre, so with a
  // radius of 0.22 m their inner faces are at 5.03 m.
  const float half = kPathWidth / 2 + 0.25f;
  for (float side : {-1.0f, 1.0f}) {
    MeshPart(gate.transform(), "Post", post, Look().post, {side * half, kGateHeight / 2, 0});
    MeshPart(gate.transform(), "Foot", foot, Look().kerb, {side * half, 0.12f, 0});
  }
  MeshPart(gate.transform(), "Beam", beam, Look().post, {0, kGateHeight, 0});
  // The glass is 3.4 - 0.3 = 3.1 m tall and centred at 1.55 m, so it stands on the path and ends
  // 0.1 m under the beam, whose lower face is at 3.2 m.
  GameObject& panel =
      MeshPart(gate.transform(), "Glass", glass, Look().glass, {0, (kGateHeight - 0.3f) / 2, 0});
  // The runner passes through the whole width of the path.
  auto& trigger = gate.AddComponent<engine::BoxCollider>();
  trigger.SetIsTrigger(true);
  trigger.SetSize({kPathWidth + 0.4f, 3, 0.6f});
  trigger.SetCenter({0, 1.5f, 0});
  auto& multiplier = gate.AddComponent<Multiplier>();
  multiplier._renderers.push_back(panel.GetComponent<engine::MeshRenderer>());
  return multiplier;
}

GameObject& BuildPathFloor(engine::Transform& parent, float from, float length) {
  namespace p = engine::primitives;
  GameObject& floor = engine::CreateGameObject("PathFloor", &parent);
  floor.transform().SetLocalPosition({0, 0, from});
  // The shattered pieces land on it.
  auto& box = floor.AddComponent<engine::BoxCollider>();
  // Centred half its height down, the 1 m thick collider has its upper face at y = 0, level with
  // the drawn top.
  box.SetSize({kPathWidth, 1, length});
  box.SetCenter({0, -0.5f, length / 2});
  MeshPart(floor.transform(), "Top", p::Box({kPathWidth, 0.2f, length}), Look().top, {0, -0.1f, length / 2});
  MeshPart(floor.transform(), "Side", p::Box({kPathWidth + 0.2f, 1.4f, length}), Look().side,
           {0, -0.9f, length / 2});
  for (float side : {-1.0f, 1.0f})
    MeshPart(floor.transform(), "Kerb", p::Box({0.4f, 0.35f, length}), Look().kerb,
             {side * (kPathWidth / 2 + 0.1f), 0.1f, length / 2});
  // A line at the end of every 10 m step (sections start on a step's end).
  static const engine::MeshPtr line = p::Box({kPathWidth - 0.4f, 0.03f, 0.3f});
  // The 0.01 m of slack keeps the last line if rounding lifts z slightly above `length`; a 30 m
  // floor gets lines at 10, 20 and 30.
  for (float z = run::kStepLength; z <= length + 0.01f; z += run::kStepLength)
    MeshPart(floor.transform(), "StepLine", line, Look().line, {0, 0.005f, z});
  return floor;
}

void RegisterPathTemplates() {
  engine::Prefabs::Register(std::string(kPathSectionTemplate), [](GameObject& root) {
    BuildPathFloor(root.transform(), 0, kSectionLength);
    auto& section = root.AddComponent<PathSection>();
    // The gates land at local z 7, 17 and 27, and their order in the list is their order along the
    // path.
    for (int i = 0; i < kGatesPerSection; ++i)
      section.multipliers.push_back(
          &BuildGate(root.transform(), kFirstGateZ + static_cast<float>(i) * run::kStepLength));
  });
}

}  // namespace pitmaw
