/*
 * Turns the weapon looks in the JSON data into prefabs the object pool can build. Loading starts
 * from a default look per kind and overlays the entries it recognises. Registration then bakes a
 * mesh for each look that flies as a model and stores a builder holding that look and mesh.
 * Prewarming asks the pool for the same template names, so registration comes first. Meshes and
 * materials are shared between projectiles through function statics or the builder's captured
 * pointer, while each projectile gets objects and components of its own.
 */
#include "game/run/Projectiles.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/LevelData.h"
#include "game/run/ProjectileEffects.h"
#include "game/run/ResetTrail.h"
#include "game/run/RunLayers.h"
#include "game/run/WeaponTrail.h"

namespace pitmaw {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr std::string_view kProjectilesResource = "run/Projectiles";

// `look` arrives with the kind's type and defaults and is overwritten field by field, so whatever
// an entry or one of its blocks leaves out keeps its default. The type has to be set beforehand,
// because the blast check reads it.
ProjectileLook ReadLook(const engine::JsonReader& e, ProjectileLook look) {
  if (e.Has("model")) {
    const std::string model = e.String("model", "weapon");
    if (model == "tracer") {
      look.tracer = true;
    } else if (model != "weapon") {
      // The flag stays false here, so an unknown word gives the weapon's own model.
      e.ReportField("model", "should be \"weapon\" or \"tracer\" (the weapon's own model flies)");
    }
  }
  if (e.Has("modelScale")) look.modelScale = e.Float("modelScale", look.modelScale, 0.01f, 100);
  if (e.Has("modelRotation")) look.modelRotation = e.Vec3("modelRotation", look.modelRotation);
  if (e.Has("spin")) look.spin = e.Vec3("spin", look.spin);
  if (e.Has("tracerColor")) look.tracerColor = e.Color("tracerColor", look.tracerColor);
  if (e.Has("trail")) {
    const engine::JsonReader t = e.Object("trail");
    if (t.Has("width")) look.trailWidth = t.Float("width", look.trailWidth, 0, 10);
    if (t.Has("time")) look.trailTime = t.Float("time", look.trailTime, 0, 10);
    if (t.Has("color")) look.trailColor = t.Color("color", look.trailColor);
  }
  if (e.Has("blast")) {
    const engine::JsonReader b = e.Object("blast");
    if (b.Has("radius")) look.blastRadius = b.Float("radius", look.blastRadius, 0.1f, 50);
    if (b.Has("color")) look.blastColor = b.Color("color", look.blastColor);
    if (b.Has("smoke")) look.smokeColor = b.Color("smoke", look.smokeColor);
  } else if (WeaponKind(look.type).explosive) {
    // Only reported: the default blast radius and colours stay in place, so the explosion can
    // still be built. A kind that doesn't explode may leave the block out without a message.
    e.ReportField("blast", "is missing for an explosive kind (a plain orange blast)");
  }
  if (e.Has("impact")) {
    const engine::JsonReader i = e.Object("impact");
    if (i.Has("radius")) look.impactRadius = i.Float("radius", look.impactRadius, 0.05f, 50);
    if (i.Has("color")) look.impactColor = i.Color("color", look.impactColor);
  }
  if (e.Has("flight")) {
    const engine::JsonReader f = e.Object("flight");
    if (f.Has("initialRotation")) look.initialRotation = f.Vec3("initialRotation", look.initialRotation);
    if (f.Has("finalRotation")) look.finalRotation = f.Vec3("finalRotation", look.finalRotation);
    // Scales are uniform.
    if (f.Has("initialScale"))
      look.initialScale = Vector3(f.Float("initialScale", look.initialScale.x, 0, 100));
    if (f.Has("finalScale")) look.finalScale = Vector3(f.Float("finalScale", look.finalScale.x, 0, 100));
    if (f.Has("impactScale")) look.impactScale = f.Float("impactScale", look.impactScale, 0, 100);
    if (f.Has("trailWidth")) look.flightTrailWidth = f.Float("trailWidth", look.flightTrailWidth, 0, 10);
  }
  if (e.Has("hitRadius")) look.hitRadius = e.Float("hitRadius", look.hitRadius, 0.01f, 20);
  return look;
}

// One material serves every projectile that flies as a weapon model; the part colours are handed
// to the model when it is baked, so no kind needs a material of its own.
const engine::MaterialPtr& SolidMaterial() {
  static const engine::MaterialPtr material = std::make_shared<engine::Material>("Projectile");
  return material;
}

// Glowing things (tracers, fireballs): unlit, one shared material per colour.
engine::MaterialPtr GlowMaterial(const Color& color) {
  // The key is the colour cut down to whole steps of 1/255, since floats make a poor map key.
  // Colours within the same step share the material made for the first of them: 0.5 and 0.499 both
  // give 127.
  static std::map<std::array<int, 4>, engine::MaterialPtr> cache;
  const std::array<int, 4> key{static_cast<int>(color.r * 255), static_cast<int>(color.g * 255),
                               static_cast<int>(color.b * 255), static_cast<int>(color.a * 255)};
  engine::MaterialPtr& m = cache[key];
  // Looking up a new key adds a null pointer to the map, and `m` refers to that slot, so the
  // assignment below also fills the cache.
  if (!m) {
    m = std::make_shared<engine::Material>("Glow", color);
    m->unlit = true;
  }
  return m;
}

// Flames: lit, so the puffs of a blast read as round, one shared material per colour.
engine::MaterialPtr FlameMaterial(const Color& color) {
  // Kept apart from the glow cache, because the same colour can be wanted both lit and unlit.
  static std::map<std::array<int, 4>, engine::MaterialPtr> cache;
  const std::array<int, 4> key{static_cast<int>(color.r * 255), static_cast<int>(color.g * 255),
                               static_cast<int>(color.b * 255), static_cast<int>(color.a * 255)};
  engine::MaterialPtr& m = cache[key];
  if (!m) m = std::make_shared<engine::Material>("Flame", color);
  return m;
}

// The level data's unit shapes cut coarser than the level's own: hundreds of projectiles fly at
// once, each a few pixels across.
engine::MeshPtr CoarseShape(PrimitiveKind kind) {
  namespace p = engine::primitives;
  // One slot per PrimitiveKind, indexed by the enum's value. A new kind needs a larger array as
  // well as a case in the switch.
  static std::array<engine::MeshPtr, 8> cache;
  engine::MeshPtr& mesh = cache[static_cast<size_t>(kind)];
  // A shape is built on its first request; later requests share that mesh.
  if (mesh) return mesh;
  switch (kind) {
    case PrimitiveKind::Box:
      mesh = p::Box(Vector3(1));
      break;
    case PrimitiveKind::Sphere:
      mesh = p::Sphere(0.5f, 7, 4);
      break;
    case PrimitiveKind::Cylinder:
      mesh = p::Cylinder(0.5f, 1.0f, 7);
      break;
    case PrimitiveKind::Capsule:
      mesh = p::Capsule(0.5f, 2.0f, 7, 2);
      break;
    case PrimitiveKind::Cone:
      mesh = p::Cone(0.5f, 1.0f, 7);
      break;
    case PrimitiveKind::Disc:
      mesh = p::Disc(0.5f, 8);
      break;
    case PrimitiveKind::Ring:
      mesh = p::Ring(0.35f, 0.5f, 10);
      break;
    case PrimitiveKind::Plane:
      mesh = p::Plane(1.0f, 1.0f);
      break;
  }
  return mesh;
}

// Parts smaller than this share of a model's largest part are details a projectile goes without.
constexpr float kDetailShare = 0.3f;

// The weapon's default look, centred on its own middle (templates stand on their base).
engine::MeshPtr WeaponModel(WeaponType type) {
  const std::string name = "Weapon_" + std::string(WeaponTypeName(type));
  const ObjectTemplate data = LoadTemplate(name);
  // The first skin is the default look; a template without skins uses its own parts. This is a
  // reference into `data`, so `data` has to stay in scope until the model is baked.
  const std::vector<ModelPart>& parts =
      data.weapon && !data.weapon->skins.empty() ? data.weapon->skins.front().parts : data.parts;
  // In flight a weapon is a few pixels across: its small details (rims, bolts, sights, wires)
  // are left out, the parts that make its shape kept.
  float largest = 0;
  // A part's size is its longest side, so a long thin barrel counts as large.
  for (const ModelPart& part : parts) largest = std::max({largest, part.scale.x, part.scale.y, part.scale.z});
  engine::Model model;
  for (const ModelPart& part : parts) {
    // With a longest side of 2 in the whole model the limit is 0.6: a part of 0.1 by 0.1 by 0.7
    // stays, one of 0.5 on each side is dropped.
    if (std::max({part.scale.x, part.scale.y, part.scale.z}) < kDetailShare * largest) continue;
    model.Add(CoarseShape(part.mesh), part.position, engine::math::Euler(part.rotation), part.scale,
              part.color);
  }
  return model.Bake("Projectile/" + name);
}

// A burst of sparks and a fireball that swells and fades: the blast of an explosive, the flash
// of an impact.
GameObject& BuildBlast(GameObject& parent, std::string name, float radius, const Color& color,
                       const Color& smoke) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent.transform());
  go.SetLayer(parent.layer());
  // Far down the path a puff is a few pixels across: below 2.6 pixels of radius (a metre of the
  // unit ball over 5.2 pixels) five segments stray from the circle by half a pixel at most.
  static const engine::MeshPtr sphere = [] {
    // The static's initialiser runs once, so all puffs of all blasts share this mesh and its
    // coarser level.
    std::shared_ptr<engine::Mesh> ball = engine::primitives::Sphere(0.5f, 7, 5);
    ball->lods.push_back({engine::primitives::Sphere(0.5f, 5, 3), 5.2f});
    return ball;
  }();
  auto& blast = go.AddComponent<Blast>();
  blast.radius = radius;
  // A bright core, then flame-coloured puffs around it, each a moment after the last; the
  // offsets are in units of the radius, y up.
  const Color hot = Color::Lerp(color, Color::FromHex(0xFFF6C8), 0.6f);
  // About a third of the way from the flame colour to the smoke, for the puffs of tone 2.
  const Color dark = Color::Lerp(color, smoke, 0.35f);
  struct PuffLayout {
    Vector3 offset;
    float size, delay;
    int tone;  // 0 hot core (unlit), 1 flame, 2 darker flame
  };
  // With a radius of 2 the first puff swells to 0.76 m and drifts to 0.3 m above the middle. The
  // last one starts at 0.06 s, which makes Blast::Duration 0.06 + 0.1 + 0.35 = 0.51 s.
  constexpr PuffLayout kPuffs[] = {
      {{0, 0.15f, 0}, 0.38f, 0.0f, 0},           {{0.32f, 0.3f, 0.1f}, 0.3f, 0.02f, 1},
      {{-0.3f, 0.25f, -0.15f}, 0.32f, 0.04f, 1}, {{0.05f, 0.55f, -0.05f}, 0.3f, 0.06f, 2},
      {{-0.1f, 0.2f, 0.32f}, 0.27f, 0.05f, 2},   {{0.15f, 0.2f, -0.33f}, 0.28f, 0.03f, 1},
  };
  for (const PuffLayout& puff : kPuffs) {
    GameObject& ball = engine::CreateGameObject("Puff", &go.transform());
    ball.SetLayer(parent.layer());
    engine::MaterialPtr material =
        puff.tone == 0 ? GlowMaterial(hot) : FlameMaterial(puff.tone == 1 ? color : dark);
    ball.AddComponent<engine::MeshRenderer>(sphere, std::move(material));
    // Blast keeps plain pointers to these transforms and doesn't own them. The balls are children
    // of the blast's own object, so a ball destroyed separately would leave a dangling entry in
    // the list.
    blast.puffs.push_back({&ball.transform(), puff.offset, puff.size, puff.delay});
  }

  auto& ps = go.AddComponent<engine::ParticleSystem>();
  ps.looping = false;
  ps.duration = 1.0f;
  // All sixteen sparks leave at the start, and the particle cap below equals the burst; raising
  // one calls for raising the other.
  ps.bursts.push_back({0, 16});
  ps.maxParticles = 16;
  ps.shape = engine::ParticleSystem::Shape::Hemisphere;
  ps.shapeRadius = radius * 0.2f;
  // Speed, size and the spawn shape grow with the radius, so an impact is a smaller copy of an
  // explosion: radius 2 gives 4 to 8 metres per second, radius 0.8 gives 1.6 to 3.2. Lifetimes
  // don't scale, so both take equally long.
  ps.startSpeed = {radius * 2.0f, radius * 4.0f};
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSize = {radius * 0.12f, radius * 0.28f};
  ps.startColor = color;
  // A spark has turned to smoke after 40 percent of its life, 0.32 s for one that lives 0.8 s, and
  // spends the rest fading to nothing.
  ps.colorOverLifetime = engine::Gradient{{{0, color}, {0.4f, smoke}, {1, smoke.WithAlpha(0)}}};
  ps.sizeOverLifetime = engine::Curve{{{0, 0.6f}, {0.5f, 1.0f}, {1, 1.3f}}};
  ps.drag = 3;
  ps.gravityModifier = -0.15f;  // the smoke rises
  // Left hidden once everything is in place; showing the object runs Blast::OnEnable, which starts
  // the puffs from age 0.
  go.SetActive(false);
  return go;
}

// The order in which the children are created fixes their indices, and whoever throws the
// projectile goes by those: Flying first, then Explosion if there is one, Impact last. `model` is
// null for a tracer, so only the branch for weapon models may use it.
void BuildProjectile(GameObject& root, const ProjectileLook& look, const engine::MeshPtr& model) {
  root.SetLayer(kLayerProjectile);
  // Off until WeaponTrail throws it: the run's throws are pictures only and cost the physics
  // nothing.
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  body.SetEnabled(false);
  auto& hit = root.AddComponent<engine::SphereCollider>();
  hit.SetIsTrigger(true);
  hit.SetRadius(look.hitRadius);
  hit.SetEnabled(false);

  GameObject& flying = engine::CreateGameObject("Flying", &root.transform());
  flying.SetLayer(kLayerProjectile);
  // The trail sits above the spinning object, so it follows the flight path and not the spin, and
  // it is hidden together with the model when child 0 is switched off.
  auto& trail = flying.AddComponent<engine::TrailRenderer>();
  trail.startWidth = look.trailWidth;
  trail.endWidth = 0;
  trail.time = look.trailTime;
  trail.minVertexDistance = 0.6f;  // a flight of 30 m in 0.4 s leaves a few dozen points, not hundreds
  trail.colorGradient = engine::Gradient::Between(look.trailColor, look.trailColor.WithAlpha(0));
  GameObject& spinner = engine::CreateGameObject("Spin", &flying.transform());
  spinner.SetLayer(kLayerProjectile);
  // A look without spin gets no Spin component, which spares an Update per frame on each such
  // projectile.
  if (look.spin != Vector3(0)) spinner.AddComponent<Spin>().degreesPerSecond = look.spin;
  // Scale, turn and centring go on an object of their own below the spinner. Spin can then keep
  // rotating its parent without disturbing them, and the shape turns about its own middle.
  GameObject& shape = engine::CreateGameObject("Model", &spinner.transform());
  shape.SetLayer(kLayerProjectile);
  shape.transform().SetLocalScale(look.modelScale);
  if (look.tracer) {
    // A streak along the direction of flight.
    static const engine::MeshPtr streak = engine::primitives::Capsule(0.07f, 0.9f, 6, 2);
    // The capsule stands along y; 90 degrees about x lays it along z, the direction a projectile
    // flies in.
    shape.transform().SetLocalEulerAngles({90, 0, 0});
    shape.AddComponent<engine::MeshRenderer>(streak, GlowMaterial(look.tracerColor));
  } else {
    const engine::Quaternion turn = engine::math::Euler(look.modelRotation);
    shape.transform().SetLocalRotation(turn);
    // Brings the middle of the mesh to the spinner's origin. The offset has to be scaled and
    // turned just as the mesh is: a centre at (0, 0.5, 0) with scale 2 and no turn gives (0, -1,
    // 0). Without it a weapon would swing around its base.
    shape.transform().SetLocalPosition(turn * (-model->bounds().center * look.modelScale));
    shape.AddComponent<engine::MeshRenderer>(model, SolidMaterial());
  }

  if (WeaponKind(look.type).explosive)
    BuildBlast(root, "Explosion", look.blastRadius, look.blastColor, look.smokeColor);
  // This child has index 2 on explosive kinds and 1 on the others, so WeaponTrail is given a
  // pointer to it below. Its smoke is the impact colour taken 60 percent of the way to grey.
  GameObject& impact = BuildBlast(root, "Impact", look.impactRadius, look.impactColor,
                                  Color::Lerp(look.impactColor, Color::FromHex(0x555555), 0.6f));

  auto& flight = root.AddComponent<WeaponTrail>();
  flight.impactVFX = &impact;
  flight.impactScale = look.impactScale;
  // A separate value from the look's trailWidth, which set the renderer's start width above.
  flight.trailWidth = look.flightTrailWidth;
  flight.initialRotationAngle = look.initialRotation;
  flight.finalRotationAngle = look.finalRotation;
  flight.initialScale = look.initialScale;
  flight.finalScale = look.finalScale;
  root.AddComponent<ResetTrail>()._trails = {&trail};
}

}  // namespace

// The result has a look for every kind whatever the file holds: defaults first, then the entries
// on top, then a warning for each kind that no entry covered.
std::array<ProjectileLook, kWeaponTypeCount> LoadProjectileLooks() {
  std::array<ProjectileLook, kWeaponTypeCount> looks;
  std::array<bool, kWeaponTypeCount> seen{};
  // Set before any entry is read, because ReadLook needs the type and a kind without an entry must
  // still carry its own. The cast relies on the enum running from 0 without gaps, in the order
  // WeaponIndex uses.
  for (int i = 0; i < kWeaponTypeCount; ++i) looks[static_cast<size_t>(i)].type = static_cast<WeaponType>(i);
  // The loader takes the bare resource name; the full path is there to name the file in the
  // warnings.
  const std::string source = "data/" + std::string(kProjectilesResource) + ".json";
  const auto doc = engine::Resources::LoadJson(kProjectilesResource);
  // The reader is given a raw pointer, so `doc` has to outlive it and the entries taken from it.
  const engine::JsonReader root(doc.get(), source);
  if (root.valid()) {
    for (const engine::JsonReader& e : root.Array("projectiles")) {
      const std::string kind = e.String("kind", "");
      const auto type = WeaponTypeFromName(kind);
      // A misspelt kind costs only its own entry. The kind that was meant then turns up in the
      // last loop as well, unless another entry covers it.
      if (!type) {
        engine::LogWarning("{}: {}: \"{}\" is no weapon kind; the entry is skipped", source, e.where(), kind);
        continue;
      }
      const auto index = static_cast<size_t>(WeaponIndex(*type));
      if (seen[index]) {
        engine::LogWarning("{}: {}: {} is listed twice; the first entry is used", source, e.where(), kind);
        continue;
      }
      // An entry counts as soon as its kind is known, even if some of its fields are reported as
      // wrong, so a later duplicate can't replace it.
      seen[index] = true;
      looks[index] = ReadLook(e, looks[index]);
    }
  }
  // Skipped when no document was loaded, as every kind would then be listed for one and the same
  // cause.
  if (doc)
    for (const auto& kind : kWeaponKinds)
      if (!seen[static_cast<size_t>(WeaponIndex(kind.type))])
        engine::LogWarning("{}: no projectile for {}; it flies with the default look", source, kind.name);
  return looks;
}

void RegisterProjectileTemplates() {
  for (const ProjectileLook& look : LoadProjectileLooks()) {
    // Baked once per registration and shared by the projectiles built from the template. Tracers
    // have their own streak mesh, so no weapon template is loaded for them.
    const engine::MeshPtr model = look.tracer ? nullptr : WeaponModel(look.type);
    // Look and mesh are captured by value, because the builder can run long after this loop and
    // its array are gone. The captured pointer also keeps the mesh alive.
    engine::Prefabs::Register(std::string(WeaponPoolTemplateName(look.type)),
                              [look, model](GameObject& root) { BuildProjectile(root, look, model); });
  }
}

void PrewarmProjectiles(int perKind) {
  // The count applies to each kind, not to the total: 20 per kind with eleven kinds makes 220 idle
  // objects.
  for (const auto& kind : kWeaponKinds) engine::ObjectPool::Get().Prewarm(kind.poolTemplate, perKind);
}

}  // namespace pitmaw
