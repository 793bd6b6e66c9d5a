/*
 * Bakes a stickman's bone meshes into six larger pieces and runs their short flight after a break.
 * BuildShatterEffect makes the hidden object with a body, collider and renderer for each piece,
 * and ApplyLook can swap the meshes later. Scatter copies the bones' poses and hands out the
 * velocities; from then on Update acts by age alone: it waits, settles slow pieces, shrinks them
 * all and finally destroys the object. The recipes, the meshes and the effect's pieces share one
 * index, so their order must stay the same.
 */
#include "game/run/ShatterEffect.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/run/RunLayers.h"

namespace pitmaw {
namespace {

using B = StickmanBone;
using engine::Vector3;

// What a piece is made of: `bone` gives its mesh, its pose and its collider shape, while `second`
// adds only a mesh. `second` is read only when hasSecond is true, so the head's repeated bone is a
// filler.
struct PieceRecipe {
  const char* name;
  B bone;
  B second;
  bool hasSecond;
  float mass;  // kilograms
};

constexpr std::array<PieceRecipe, ShatterEffect::kPieceCount> kPieces{{
    {"Head", B::Head, B::Head, false, 4},
    {"Torso", B::Spine, B::Hips, true, 12},
    {"Arm.L", B::UpperArmL, B::LowerArmL, true, 3},
    {"Arm.R", B::UpperArmR, B::LowerArmR, true, 3},
    {"Leg.L", B::UpperLegL, B::LowerLegL, true, 6},
    {"Leg.R", B::UpperLegR, B::LowerLegR, true, 6},
}};

// Rough shapes of the pieces in the figure's reference metres.
engine::Collider& AddPieceShape(engine::GameObject& go, B bone, float t) {
  // The head's joint is at its lower end, so the sphere's centre is raised by its own radius. The
  // size ignores the thickness `t`.
  if (bone == B::Head) {
    auto& sphere = go.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(0.17f);
    sphere.SetCenter({0, 0.17f, 0});
    return sphere;
  }
  // The other pieces are upright capsules placed relative to their first bone's joint. The torso
  // spans y = -0.15 to 0.65, reaching below the spine's joint over the pelvis; an arm spans 0.06
  // to -0.66 and a leg 0.04 to -0.96, hanging from shoulder and hip. Thickness widens them but
  // leaves their length alone.
  auto& capsule = go.AddComponent<engine::CapsuleCollider>();
  capsule.SetDirection(1);
  if (bone == B::Spine) {
    capsule.SetRadius(0.15f * t);
    capsule.SetHeight(0.8f);
    capsule.SetCenter({0, 0.25f, 0});
  } else if (bone == B::UpperArmL || bone == B::UpperArmR) {
    capsule.SetRadius(0.07f * t);
    capsule.SetHeight(0.72f);
    capsule.SetCenter({0, -0.3f, 0});
  } else {
    capsule.SetRadius(0.08f * t);
    capsule.SetHeight(1.0f);
    capsule.SetCenter({0, -0.46f, 0});
  }
  return capsule;
}

// Body and collider are switched together, and only when their state differs, so repeated calls
// cost nothing; a missing one is skipped.
void SetSimulated(ShatterEffect::Piece& p, bool on) {
  if (p.body && p.body->enabled() != on) p.body->SetEnabled(on);
  if (p.shape && p.shape->enabled() != on) p.shape->SetEnabled(on);
}

}  // namespace

// The cache is keyed by the look's name alone: the first look seen under a name fixes the meshes
// for it, so looks that differ must have different names. The returned reference stays valid
// because map entries do not move when others are added.
const std::array<engine::MeshPtr, ShatterEffect::kPieceCount>& ShatterPieceMeshes(const StickmanLook& look) {
  static std::map<std::string, std::array<engine::MeshPtr, ShatterEffect::kPieceCount>, std::less<>> cache;
  if (auto it = cache.find(look.name); it != cache.end()) return it->second;
  const StickmanMeshes& parts = StickmanMeshesFor(look);
  std::array<engine::MeshPtr, ShatterEffect::kPieceCount> meshes;
  for (size_t i = 0; i < kPieces.size(); ++i) {
    const PieceRecipe& recipe = kPieces[i];
    // The piece from the parts (level < 0) or from their stand-ins at `level`.
    auto bake = [&](int level, const std::string& name) {
      auto part = [&](B bone) {
        const engine::MeshPtr& full = parts.parts[static_cast<size_t>(bone)];
        return level < 0 ? full : full->lods[static_cast<size_t>(level)].mesh;
      };
      engine::Model m;
      m.Add(part(recipe.bone), engine::Color{});
      if (recipe.hasSecond) {
        // The second bone in its rest place relative to the first: below it, or (the pelvis, the
        // spine's parent) where the spine sits on it.
        const Vector3 rest =
            recipe.second == B::Hips ? -StickmanBoneRest(B::Spine) : StickmanBoneRest(recipe.second);
        // The pelvis goes in at y = -0.04, the spine's rest offset of 0.04 reversed; a forearm
        // goes in at y = -0.30, its own rest offset under the upper arm.
        m.Add(part(recipe.second), rest);
      }
      return m.Bake(name);
    };
    const std::string name = "Stickman/" + look.name + "/Piece/" + recipe.name;
    std::shared_ptr<engine::Mesh> piece = bake(-1, name);
    // The parts' stand-ins make the piece's (the parts of one figure share their levels).
    const auto& lods = parts.parts[static_cast<size_t>(recipe.bone)]->lods;
    for (size_t level = 0; level < lods.size(); ++level)
      piece->lods.push_back({bake(static_cast<int>(level), name + "/LOD" + std::to_string(level + 1)),
                             lods[level].maxPixelsPerMetre});
    meshes[i] = std::move(piece);
  }
  return cache.emplace(look.name, meshes).first->second;
}

// Only the drawn meshes change; colliders and masses stay as they were built.
void ShatterEffect::ApplyLook(const StickmanLook& look) {
  const auto& meshes = ShatterPieceMeshes(look);
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].renderer) pieces[i].renderer->SetMesh(meshes[i]);
}

bool ShatterEffect::Simulated(const Piece& piece) { return piece.body && piece.body->enabled(); }

void ShatterEffect::Settle(Piece& piece) { SetSimulated(piece, false); }

void ShatterEffect::Scatter(const Vector3& push) {
  _scattered = true;
  _age = 0;
  const Stickman* source = figure.Get();
  for (Piece& p : pieces) {
    if (!p.body) continue;
    engine::Transform& piece = p.body->transform();
    // Undoes any shrinking from an earlier fade; the root's scale still sizes the piece to the
    // figure.
    piece.SetLocalScale(1);
    // Without a figure the pieces fly from wherever they are.
    if (source) {
      const engine::Transform& bone = source->bone(p.bone);
      piece.SetPosition(bone.position());
      piece.SetRotation(bone.rotation());
    }
    SetSimulated(p, true);
    const float up = engine::Random::Range(2.5f, 5.0f);
    // Braces: the draws are made left to right (a call's arguments go in the compiler's order).
    const Vector3 spread{engine::Random::Range(-2.0f, 2.0f), up, engine::Random::Range(-1.0f, 1.0f)};
    // Each piece gets its own share of the push, so they drift apart along it too: a push of 10
    // m/s along z gives between 5 and 13 m/s with the spread added.
    p.body->SetVelocity(push * engine::Random::Range(0.6f, 1.2f) + spread);
    p.body->SetAngularVelocity(engine::Random::InsideUnitSphere() * 9.0f);
  }
}

// By age: nothing until 0.35 s, a check for resting pieces up to 0.9 s, then the fade, and
// destruction at 1.4 s.
void ShatterEffect::Update() {
  if (!_scattered) return;
  _age += engine::Time::deltaTime();
  if (_age <= kScatterSeconds) {
    if (_age < kRestAfter) return;
    for (Piece& p : pieces) {
      if (!Simulated(p)) continue;
      const Vector3 v = p.body->velocity();
      const Vector3 w = p.body->angularVelocity();
      // Squared speeds are compared with squared limits, which saves the square roots. Both must
      // be low, so a piece that still spins on the spot keeps simulating.
      if (glm::dot(v, v) < kRestSpeed * kRestSpeed && glm::dot(w, w) < kRestAngularSpeed * kRestAngularSpeed)
        Settle(p);
    }
    return;
  }
  // Falls from 1 to 0 over the fade: at an age of 1.15 s it is 1 - 0.25 / 0.5 = 0.5.
  const float left = 1 - (_age - kScatterSeconds) / kFadeSeconds;
  if (left <= 0) {
    engine::Destroy(gameObject());
    return;
  }
  for (Piece& p : pieces) {
    if (!p.body) continue;
    if (Simulated(p)) Settle(p);
    // Out of the simulation, so the shrinking never rebuilds a body's shape.
    p.body->transform().SetLocalScale(left);
  }
}

ShatterEffect& BuildShatterEffect(Stickman& figure, engine::Transform& parent) {
  engine::GameObject& root = engine::CreateGameObject("BreakVfx", &parent);
  root.SetLayer(kLayerDebris);
  // The pieces measure in the figure's reference metres, like its bones.
  root.transform().SetLocalScale(figure.rig->transform().localScale());
  auto& effect = root.AddComponent<ShatterEffect>();
  // A Ref rather than a plain pointer, since the effect may outlive the figure; Scatter checks it
  // before reading the pose.
  effect.figure = engine::Ref<Stickman>(&figure);
  const auto& meshes = ShatterPieceMeshes(figure.look);
  for (size_t i = 0; i < kPieces.size(); ++i) {
    const PieceRecipe& recipe = kPieces[i];
    engine::GameObject& go = engine::CreateGameObject(recipe.name, &root.transform());
    go.SetLayer(kLayerDebris);
    ShatterEffect::Piece& piece = effect.pieces[i];
    piece.shape = &AddPieceShape(go, recipe.bone, figure.look.thickness);
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.SetMass(recipe.mass);
    body.SetDrag(0.3f);
    body.SetAngularDrag(0.6f);
    piece.body = &body;
    piece.bone = recipe.bone;
    piece.renderer = &go.AddComponent<engine::MeshRenderer>(meshes[i], StickmanMaterial());
  }
  // Dust where the figure stood.
  auto& dust = root.AddComponent<engine::ParticleSystem>();
  dust.looping = false;
  dust.bursts.push_back({0, 6});
  dust.maxParticles = 6;
  dust.shape = engine::ParticleSystem::Shape::Hemisphere;
  dust.shapeRadius = 0.4f;
  dust.startSpeed = {1.0f, 2.5f};
  dust.startLifetime = {0.4f, 0.8f};
  dust.startSize = {0.35f, 0.6f};
  dust.startColor = engine::Color::Lerp(figure.look.body, engine::Color::FromHex(0xDDDDDD), 0.5f);
  // Reads startColor, so it must come after that is set; only the alpha changes, and the dust
  // fades without shifting its hue.
  dust.colorOverLifetime = engine::Gradient::Between(dust.startColor, dust.startColor.WithAlpha(0));
  dust.drag = 2;
  // Hides the pieces and the dust together, as they all sit on or under this root.
  root.SetActive(false);
  return effect;
}

}  // namespace pitmaw
