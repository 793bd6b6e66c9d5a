#include "game/hole/Templates.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/HoleMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/economy/TrialSkin.h"
#include "game/hole/HoleFloor.h"
#include "game/hole/HoleJuice.h"
#include "game/hole/PlayerController.h"
#include "game/run/Weapon.h"

namespace pitmaw {
namespace {

using engine::GameObject;
using engine::MeshPtr;
using engine::Vector3;

engine::Quaternion EulerRotation(const Vector3& degrees) { return engine::math::Euler(degrees); }

void AddCollider(GameObject& go, const ColliderDesc& c) {
  switch (c.shape) {
    case ColliderShape::Box: {
      auto& box = go.AddComponent<engine::BoxCollider>();
      box.SetSize(c.size);
      box.SetCenter(c.center);
      break;
    }
    case ColliderShape::Sphere: {
      auto& sphere = go.AddComponent<engine::SphereCollider>();
      sphere.SetRadius(c.radius);
      sphere.SetCenter(c.center);
      break;
    }
    case ColliderShape::Capsule: {
      auto& capsule = go.AddComponent<engine::CapsuleCollider>();
      capsule.SetRadius(c.radius);
      capsule.SetHeight(c.height);
      capsule.SetDirection(c.direction);
      capsule.SetCenter(c.center);
      break;
    }
  }
}

GameObject& ModelChild(GameObject& parent, std::string name, MeshPtr mesh) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent.transform());
  go.SetLayer(parent.layer());
  go.AddComponent<engine::MeshRenderer>(std::move(mesh), LevelObjectMaterial());
  return go;
}

// A data template with its meshes baked once, shared by every instance (one instanced draw).
struct BakedTemplate {
  ObjectTemplate data;
  MeshPtr model;
  std::vector<MeshPtr> skins;  // weapons: one per skin
};

void BuildBaked(GameObject& root, const BakedTemplate& baked) {
  const ObjectTemplate& data = baked.data;
  root.SetLayer(data.layer);
  root.SetTag(data.tag);
  for (const auto& c : data.colliders) AddCollider(root, c);
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(data.mass);
  body.SetIsKinematic(data.startKinematic);

  if (data.weapon) {
    const WeaponValues& v = *data.weapon;
    auto& weapon = root.AddComponent<Weapon>();
    weapon.level = v.level();
    weapon.CollectibleScore = v.collectibleScore;
    weapon.collectibleCoinsValue = v.collectibleCoinsValue;
    weapon.isBonusItem = v.isBonusItem;
    weapon.bonusScore = v.bonusScore;
    weapon.minHoleSizeForMagnet = v.minHoleSizeForMagnet;
    weapon.powerTextName = v.powerTextName;
    weapon.skinPowerPerk = v.SkinPowerPerks();
    GameObject& model = engine::CreateGameObject("Model", &root.transform());
    model.SetLayer(data.layer);
    weapon.model = &model.transform();
    for (size_t i = 0; i < baked.skins.size(); ++i) {
      GameObject& skin = ModelChild(model, "Skin_" + v.skins[i].name, baked.skins[i]);
      skin.SetActive(i == 0);
      weapon._skins.push_back(&skin);
    }
    GameObject& battle = engine::CreateGameObject("Battle", &root.transform());
    battle.transform().SetLocalPosition(v.battlePosition);
    battle.transform().SetLocalRotation(EulerRotation(v.battleRotation));
    weapon.battleTransform = &battle.transform();
    return;
  }
  ModelChild(root, "Model", baked.model);
  if (data.kind == TemplateKind::TrialSkin) {
    GameObject& spawn = engine::CreateGameObject("SpawnPoint", &root.transform());
    spawn.transform().SetLocalPosition(data.spawnPoint);
    // The game manager finds the pick-up by this component and has the shop's candidate stand on it.
    root.AddComponent<TrialSkin>()._spawnPoint = &spawn.transform();
  }
}

std::shared_ptr<const BakedTemplate> Bake(ObjectTemplate data) {
  auto baked = std::make_shared<BakedTemplate>();
  if (data.weapon) {
    for (const auto& skin : data.weapon->skins)
      baked->skins.push_back(BakeParts(skin.parts, data.name + "/" + skin.name));
  } else {
    baked->model = BakeParts(data.parts, data.name);
  }
  baked->data = std::move(data);
  return baked;
}

}  // namespace

namespace {

// Round shapes: how many segments go around them at full detail (the engine's defaults).
int FullSegments(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Sphere:
    case PrimitiveKind::Cylinder:
    case PrimitiveKind::Capsule:
    case PrimitiveKind::Cone:
      return 16;
    case PrimitiveKind::Disc:
    case PrimitiveKind::Ring:
      return 32;
    case PrimitiveKind::Box:
    case PrimitiveKind::Plane:
      break;
  }
  return 0;  // not round: one detail only
}

// The unit shape with `segments` around it (0: full detail).
MeshPtr PrimitiveMesh(PrimitiveKind kind, int segments) {
  const int full = FullSegments(kind);
  if (segments <= 0 || segments >= full) segments = full;
  static std::map<std::pair<PrimitiveKind, int>, MeshPtr> cache;
  MeshPtr& mesh = cache[{kind, segments}];
  if (mesh) return mesh;
  // The level data's unit shapes. The engine's defaults match them except for two: its capsule
  // is 1 m long and its ring 0.8 across inside, where the data means a capsule 2 long tip to tip
  // and a ring 0.7 across inside. Spheres keep the defaults' 10 rings to 16 segments.
  namespace p = engine::primitives;
  const int rings = std::max(4, (segments * 10 + 8) / 16);
  switch (kind) {
    case PrimitiveKind::Box:
      mesh = p::Box(Vector3(1));
      break;
    case PrimitiveKind::Sphere:
      mesh = p::Sphere(0.5f, segments, rings);
      break;
    case PrimitiveKind::Cylinder:
      mesh = p::Cylinder(0.5f, 1.0f, segments);
      break;
    case PrimitiveKind::Capsule:
      mesh = p::Capsule(0.5f, 2.0f, segments, std::max(4, segments / 2));
      break;
    case PrimitiveKind::Cone:
      mesh = p::Cone(0.5f, 1.0f, segments);
      break;
    case PrimitiveKind::Disc:
      mesh = p::Disc(0.5f, segments);
      break;
    case PrimitiveKind::Ring:
      mesh = p::Ring(0.35f, 0.5f, segments);
      break;
    case PrimitiveKind::Plane:
      mesh = p::Plane(1.0f, 1.0f);
      break;
  }
  return mesh;
}

// A baked model's coarser stand-ins (engine::Mesh::lods): at each of these sizes on screen every
// round part takes the fewest segments whose outline stays within kLodTolerance of the true
// circle, so the stand-in looks like the full model at that size.
constexpr std::array<float, 3> kLodPixelsPerMetre = {64, 32, 16};
constexpr float kLodTolerance = 1.0f;  // pixels between a polygon's edge and its circle, at most

int SegmentsAt(const ModelPart& part, float pixelsPerMetre) {
  const int full = FullSegments(part.mesh);
  if (full == 0) return 0;
  const Vector3 s = glm::abs(part.scale);
  // The unit shapes' radius is 0.5 m; spheres scale by every axis, the rest by x and z.
  const float across = part.mesh == PrimitiveKind::Sphere ? std::max({s.x, s.y, s.z}) : std::max(s.x, s.z);
  const float radiusPixels = 0.5f * across * pixelsPerMetre;
  if (radiusPixels <= kLodTolerance) return 6;
  // A regular N-gon strays r (1 - cos(pi / N)) from its circle.
  const float needed = engine::math::kPi / std::acos(1.0f - kLodTolerance / radiusPixels);
  for (int segments : {6, 8, 10, 12, 16, 24})
    if (static_cast<float>(segments) >= needed) return std::min(segments, full);
  return full;
}

std::shared_ptr<engine::Mesh> BakeAt(const std::vector<ModelPart>& parts, const std::string& name,
                                     float pixelsPerMetre) {
  engine::Model model;
  for (const auto& part : parts)
    model.Add(PrimitiveMesh(part.mesh, pixelsPerMetre > 0 ? SegmentsAt(part, pixelsPerMetre) : 0),
              part.position, EulerRotation(part.rotation), part.scale, part.color);
  return model.Bake(name);
}

}  // namespace

MeshPtr PrimitiveMesh(PrimitiveKind kind) { return PrimitiveMesh(kind, 0); }

MeshPtr BakeParts(const std::vector<ModelPart>& parts, std::string_view name) {
  std::shared_ptr<engine::Mesh> full = BakeAt(parts, std::string(name), 0);
  int triangles = full->triangleCount();
  for (const float pixelsPerMetre : kLodPixelsPerMetre) {
    MeshPtr lod =
        BakeAt(parts, std::string(name) + "/LOD" + std::to_string(full->lods.size() + 1), pixelsPerMetre);
    // A stand-in that saves little is not worth its draw call.
    if (lod->triangleCount() * 5 > triangles * 4) continue;
    triangles = lod->triangleCount();
    full->lods.push_back({std::move(lod), pixelsPerMetre});
  }
  return full;
}

const engine::MaterialPtr& LevelObjectMaterial() {
  static const engine::MaterialPtr material = std::make_shared<engine::Material>("LevelObject");
  return material;
}

void BuildObject(GameObject& root, const ObjectTemplate& data) { BuildBaked(root, *Bake(data)); }

std::vector<std::string> DataTemplateNames() {
  std::vector<std::string> names;
  const auto folder = engine::Resources::DataRoot() / "templates";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  if (error)
    engine::LogError("Templates: cannot list {}: {}; no level object can be built", folder.string(),
                     error.message());
  std::sort(names.begin(), names.end());
  return names;
}

void RegisterTemplates() {
  const PlayerControllerTuning hole = LoadSceneTuning().playerController;
  for (const std::string& name : DataTemplateNames()) {
    std::shared_ptr<const BakedTemplate> baked = Bake(LoadTemplate(name));
    engine::Prefabs::Register(name, [baked](GameObject& root) { BuildBaked(root, *baked); });
  }
  engine::Prefabs::Register(std::string(kHoleTemplate), [hole](GameObject& root) { BuildHole(root, hole); });
}

namespace {

engine::ParticleSystem& Effect(GameObject& parent, std::string name, const engine::Color& color,
                               bool looping) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent.transform());
  auto& ps = go.AddComponent<engine::ParticleSystem>();
  ps.looping = looping;
  ps.startColor = color;
  ps.shapeRadius = 0.5f;
  if (looping) {
    ps.rateOverTime = 20;
  } else {
    ps.bursts.push_back({0, 30});
  }
  go.SetActive(false);
  return ps;
}

GameObject& Ring(GameObject& parent, std::string name, float inner, float outer, const engine::Color& color) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent.transform());
  // Just above the floor, so the floor never hides it.
  go.transform().SetLocalPosition(Vector3(0, 0.05f, 0));
  auto material = std::make_shared<engine::Material>(go.name(), color);
  material->unlit = true;
  go.AddComponent<engine::MeshRenderer>(engine::primitives::Ring(inner, outer, 64), std::move(material));
  return go;
}

// The skins' parts lie on the floor around the opening; like the floor they are not drawn over
// it (a ring part reaching inside the opening shows only outside it).
const engine::MaterialPtr& HoleSkinMaterial() {
  static const engine::MaterialPtr material = [] {
    auto m = std::make_shared<engine::Material>("HoleSkin");
    m->stencilCutout = true;
    return m;
  }();
  return material;
}

// A burst of small particles thrown up out of the opening (the swallow's pop; HoleJuice sizes
// and colours each burst).
engine::ParticleSystem& Pop(GameObject& parent) {
  GameObject& go = engine::CreateGameObject("SwallowPop", &parent.transform());
  go.transform().SetLocalPosition(Vector3(0, 0.05f, 0));
  auto& ps = go.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.shape = engine::ParticleSystem::Shape::Cone;
  ps.coneAngle = 35;
  ps.startLifetime = {0.35f, 0.6f};
  ps.gravityModifier = 1.2f;
  ps.drag = 0.5f;
  ps.maxParticles = 160;
  ps.colorOverLifetime = engine::Gradient::Between(engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 0});
  return ps;
}

}  // namespace

void BuildHole(GameObject& root, const PlayerControllerTuning& tuning) {
  SetupHoleLayers();
  root.SetLayer(kLayerPit);
  auto& pc = root.AddComponent<PlayerController>();
  pc.Configure(tuning);
  pc.detector = &BuildPitTrigger(root);

  // The mover sits beside the hole, not under it: the hole follows the mover.
  GameObject& mover = engine::CreateGameObject(root.name() + "Mover", root.transform().parent());
  mover.SetLayer(kLayerRim);
  mover.transform().SetLocalScale(tuning.scale);
  auto& body = mover.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  pc._rbMover = &body;
  pc.colliders = BuildHoleRim(mover);

  // Visual part: one local unit is `scale` metres, the opening has the radius 10. What the hole
  // shows of itself (mask and pit, rim, skin) sits on its body, which the reactions squash and
  // punch without touching the hole's size.
  const float opening = kHoleMetresPerScale / 2;
  GameObject& visuals = engine::CreateGameObject("Visuals", &root.transform());
  visuals.transform().SetLocalScale(tuning.scale);
  pc.visuals = &visuals.transform();
  GameObject& shown = engine::CreateGameObject("Body", &visuals.transform());
  GameObject& mask = engine::CreateGameObject("HoleMask", &shown.transform());
  auto& hole = mask.AddComponent<engine::HoleMask>();
  hole.radius = opening;
  hole.pitDepth = 6 * opening;       // deeper than the view ever reaches into it
  hole.shadeDepth = 1.2f * opening;  // what sinks one opening radius is down to a third
  pc.holeMask = pc.holeFill = &mask;
  // Thin rims at the edge, in the skin's rim colour (the plain hole's a little wider).
  pc.fillRing_default = &Ring(shown, "FillRing_Default", opening, opening * 1.05f, engine::Color{1, 1, 1, 1});
  pc.fillRing_skin = &Ring(shown, "FillRing_Skin", opening, opening * 1.025f, engine::Color{1, 1, 1, 1});
  pc.fillRing_skin->SetActive(false);
  for (const HoleSkinSlot& slot : tuning.skins) {
    GameObject& point = engine::CreateGameObject(slot.name, &shown.transform());
    PlayerController::SkinData data;
    data.holeMat = std::make_shared<engine::Material>("HoleFill_" + slot.name, slot.holeMat);
    data.spawnPoint = &point.transform();
    pc.skins.push_back(std::move(data));
  }
  auto& juice = root.AddComponent<HoleJuice>();
  juice.body = &shown.transform();
  juice.pop = &Pop(root);
  juice.flash = &Ring(visuals, "SizeUpFlash", opening, opening * 1.15f, engine::Color{1, 0.96f, 0.75f, 0.9f});
  {
    auto& flashMaterial = *juice.flash->GetComponent<engine::MeshRenderer>()->material();
    flashMaterial.transparent = true;
    flashMaterial.receiveFog = false;
  }
  juice.flash->SetActive(false);
  pc.magnetVFX = &Effect(visuals, "MagnetVFX", engine::Color{0.4f, 0.8f, 1, 0.8f}, true).gameObject();
  pc.sizeUpVFX = &Effect(visuals, "SizeUpVFX", engine::Color{1, 0.85f, 0.2f, 1}, false).gameObject();
  pc.powerUpVFX = &Effect(visuals, "PowerUpVFX", engine::Color{1, 0.3f, 0.2f, 1}, false).gameObject();
  pc.smokePoof = &Effect(visuals, "SmokePoof", engine::Color{0.9f, 0.9f, 0.9f, 0.8f}, false).gameObject();
  GameObject& keyPoint = engine::CreateGameObject("KeySpawnPoint", &root.transform());
  keyPoint.transform().SetLocalPosition(Vector3(0, 0.5f, 0));
  pc.keySpawnPoint = &keyPoint.transform();
  pc.keySpawnVFX = &Effect(keyPoint, "KeySpawnVFX", engine::Color{1, 0.8f, 0.25f, 1}, false).gameObject();
  // A little under the floor, so that resting objects (which sink a hair into it) still count
  // as level with the point.
  GameObject& attraction = engine::CreateGameObject("MagnetAttractionPoint", &root.transform());
  attraction.transform().SetLocalPosition(Vector3(0, -0.05f, 0));
  pc.magnetAttractionPoint = &attraction.transform();
}

GameObject& BuildHoleSkin(const HoleSkin& skin, engine::Transform* parent, float unitsPerHoleUnit) {
  GameObject& root = engine::CreateGameObject("Skin_" + skin.name, parent);
  // Hole-local parts: the opening is 1 across, so one unit becomes the opening's diameter.
  GameObject& model = engine::CreateGameObject("Model", &root.transform());
  model.transform().SetLocalScale(unitsPerHoleUnit);
  if (!skin.parts.empty())
    model.AddComponent<engine::MeshRenderer>(BakeParts(skin.parts, "HoleSkin/" + skin.name),
                                             HoleSkinMaterial());

  if (skin.particles.rate > 0) {
    GameObject& sparks = engine::CreateGameObject("Particles", &model.transform());
    auto& ps = sparks.AddComponent<engine::ParticleSystem>();
    // Particles live in world metres; the skin's sizes are hole-local, taken at the hole's
    // size when the skin is put on.
    const Vector3 lossy = model.transform().lossyScale();
    const float metres = std::max(std::abs(lossy.x), std::abs(lossy.z));
    ps.looping = true;
    ps.duration = 1.0f;
    ps.rateOverTime = skin.particles.rate;
    ps.shape = engine::ParticleSystem::Shape::Cone;
    ps.coneAngle = 5;
    ps.shapeRadius = 0.5f * metres;
    ps.startSpeed = {0.8f * skin.particles.speed * metres, 1.2f * skin.particles.speed * metres};
    ps.startSize = {0.8f * skin.particles.size * metres, 1.2f * skin.particles.size * metres};
    ps.startLifetime = {0.8f, 1.4f};
    ps.startColor = skin.particles.color;
    ps.colorOverLifetime = engine::Gradient::Between(skin.particles.color, skin.particles.color.WithAlpha(0));
  }
  return root;
}

}  // namespace pitmaw
