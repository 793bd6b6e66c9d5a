#include "game/run/Stickman.h"

#include <map>
#include <tuple>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace pitmaw {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// The reference figure is this tall (metres, soles to the top of the head); the Rig is scaled to
// the look's height from it.
constexpr float kReferenceHeight = 1.96f;

struct BoneInfo {
  const char* name;
  const char* path;
  StickmanBone parent;
  Vector3 rest;  // local position under the parent, reference metres
  float length;  // joint to the next joint, or to the end of the part
};

constexpr std::array<BoneInfo, kStickmanBoneCount> kBones{{
    {"Hips", "Rig/Hips", StickmanBone::Hips, {0, 0.98f, 0}, 0.10f},
    {"Spine", "Rig/Hips/Spine", StickmanBone::Hips, {0, 0.04f, 0}, 0.60f},
    {"Head", "Rig/Hips/Spine/Head", StickmanBone::Spine, {0, 0.60f, 0}, 0.34f},
    {"UpperArm.L", "Rig/Hips/Spine/UpperArm.L", StickmanBone::Spine, {-0.21f, 0.52f, 0}, 0.30f},
    {"LowerArm.L", "Rig/Hips/Spine/UpperArm.L/LowerArm.L", StickmanBone::UpperArmL, {0, -0.30f, 0}, 0.30f},
    {"UpperArm.R", "Rig/Hips/Spine/UpperArm.R", StickmanBone::Spine, {0.21f, 0.52f, 0}, 0.30f},
    {"LowerArm.R", "Rig/Hips/Spine/UpperArm.R/LowerArm.R", StickmanBone::UpperArmR, {0, -0.30f, 0}, 0.30f},
    {"UpperLeg.L", "Rig/Hips/UpperLeg.L", StickmanBone::Hips, {-0.10f, -0.02f, 0}, 0.46f},
    {"LowerLeg.L", "Rig/Hips/UpperLeg.L/LowerLeg.L", StickmanBone::UpperLegL, {0, -0.46f, 0}, 0.48f},
    {"UpperLeg.R", "Rig/Hips/UpperLeg.R", StickmanBone::Hips, {0.10f, -0.02f, 0}, 0.46f},
    {"LowerLeg.R", "Rig/Hips/UpperLeg.R/LowerLeg.R", StickmanBone::UpperLegR, {0, -0.46f, 0}, 0.48f},
}};

const BoneInfo& Info(StickmanBone bone) { return kBones[static_cast<size_t>(bone)]; }

constexpr Quaternion kNoTurn{1, 0, 0, 0};

// How finely the round parts are cut. A crowd of small figures takes few triangles each (a
// figure a few dozen pixels tall shows no facets); the giant fills the screen and needs more.
struct Detail {
  int limb, limbRings, torso, head, headRings;
  int small, smallRings;  // eyes and hands; 0: box eyes and no hands (the forearm's end is the hand)
};
Detail DetailOf(const StickmanLook& look) {
  return look.highDetail ? Detail{12, 4, 14, 16, 10, 10, 6} : Detail{6, 2, 8, 8, 6, 0, 0};
}
// A crowd figure far down the path, where a metre spans at most kDistantPixelsPerMetre pixels:
// its head is 4 pixels across and its limbs under 2, so these cuts stray from the rounder ones
// by half a pixel at most.
constexpr Detail kDistant{4, 2, 6, 6, 4, 0, 0};
constexpr float kDistantPixelsPerMetre = 24;

// A capsule of radius r from the joint (y = 0) down to y = -length, its caps rounding both ends.
void AddLimb(engine::Model& m, const Detail& d, float r, float length, const Color& c) {
  m.Add(engine::primitives::Capsule(r, length + 2 * r, d.limb, d.limbRings), {0, -length / 2, 0}, kNoTurn,
        Vector3(1), c);
}

std::shared_ptr<engine::Mesh> BakePart(StickmanBone bone, const StickmanLook& look, const Detail& d,
                                       const std::string& suffix = {}) {
  namespace p = engine::primitives;
  const float t = look.thickness;
  engine::Model m;
  switch (bone) {
    case StickmanBone::Hips:
      // The pelvis: a short bar across the tops of the legs.
      m.Add(p::Capsule(0.11f * t, 0.12f + 0.22f * t, d.torso, d.limbRings), {0, 0, 0},
            engine::math::Euler({0, 0, 90}), Vector3(1), look.body);
      break;
    case StickmanBone::Spine:
      // The torso, a little wider than deep, from the pelvis up into the neck.
      m.Add(p::Capsule(0.14f * t, 0.56f + 0.28f * t, d.torso, d.limbRings), {0, 0.28f, 0}, kNoTurn,
            {1.15f, 1, 0.85f}, look.body);
      break;
    case StickmanBone::Head: {
      const float r = 0.17f * (0.85f + 0.15f * t);
      m.Add(p::Sphere(r, d.head, d.headRings), {0, r, 0}, kNoTurn, Vector3(1), look.head);
      const float eyeY = r * 0.88f;
      const float eyeZ = r * 0.9f;
      for (float side : {-1.0f, 1.0f}) {
        m.Add(d.small ? p::Sphere(0.032f, d.small, d.smallRings) : p::Box(Vector3(0.055f)),
              {side * 0.065f, eyeY, eyeZ}, kNoTurn, {1, 1.3f, 0.6f}, look.eyes);
        if (look.angryBrows)
          // Inner ends down: a frown.
          m.Add(p::Box(Vector3(1)), {side * 0.068f, eyeY + 0.06f, eyeZ * 0.97f},
                engine::math::Euler({0, 0, side * 22.0f}), {0.08f, 0.022f, 0.03f}, look.eyes);
      }
      if (look.helmet) {
        m.Add(p::Sphere(r * 1.06f, d.head, d.headRings), {0, r * 1.27f, 0}, kNoTurn, {1, 0.7f, 1},
              look.helmetColor);
        m.Add(p::Cylinder(r * 1.18f, 0.025f, d.head), {0, r * 1.27f, 0.01f}, kNoTurn, Vector3(1),
              look.helmetColor);
      }
      break;
    }
    case StickmanBone::UpperArmL:
    case StickmanBone::UpperArmR:
      AddLimb(m, d, 0.06f * t, Info(bone).length, look.body);
      break;
    case StickmanBone::LowerArmL:
    case StickmanBone::LowerArmR:
      AddLimb(m, d, 0.055f * t, 0.28f, look.body);
      if (d.small)
        m.Add(p::Sphere(0.075f * t, d.small, d.smallRings), {0, -0.30f, 0}, kNoTurn, Vector3(1), look.body);
      if (look.shield && bone == StickmanBone::LowerArmL) {
        // Strapped to the outside of the forearm, its face turned outwards (-x).
        m.Add(p::Cylinder(0.2f, 0.04f, d.head), {-0.085f * t, -0.16f, 0.02f}, engine::math::Euler({0, 0, 90}),
              Vector3(1), look.shieldColor);
        m.Add(p::Sphere(0.05f, 6, 3), {-0.11f * t, -0.16f, 0.02f}, kNoTurn, Vector3(1), look.helmetColor);
      }
      break;
    case StickmanBone::UpperLegL:
    case StickmanBone::UpperLegR:
      AddLimb(m, d, 0.075f * t, Info(bone).length, look.body);
      break;
    case StickmanBone::LowerLegL:
    case StickmanBone::LowerLegR:
      AddLimb(m, d, 0.07f * t, 0.44f, look.body);
      m.Add(p::Box(Vector3(1)), {0, -0.465f, 0.05f}, kNoTurn, {0.13f * t, 0.07f, 0.25f}, look.body);
      break;
  }
  return m.Bake("Stickman/" + look.name + "/" + Info(bone).name + suffix);
}

// The part with its distant stand-in (crowd figures only).
engine::MeshPtr BakePartWithLod(StickmanBone bone, const StickmanLook& look) {
  std::shared_ptr<engine::Mesh> part = BakePart(bone, look, DetailOf(look));
  if (!look.highDetail)
    part->lods.push_back({BakePart(bone, look, kDistant, "/Distant"), kDistantPixelsPerMetre});
  return part;
}

}  // namespace

std::string_view StickmanBonePath(StickmanBone bone) { return Info(bone).path; }
StickmanBone StickmanBoneParent(StickmanBone bone) { return Info(bone).parent; }
float StickmanBoneLength(StickmanBone bone) { return Info(bone).length; }
Vector3 StickmanBoneRest(StickmanBone bone) { return Info(bone).rest; }

StickmanLook StickmanLook::Runner() {
  StickmanLook look;
  look.highDetail = true;  // one figure, the nearest to the camera
  return look;
}

StickmanLook StickmanLook::Enemy() {
  StickmanLook look;
  look.name = "Enemy";
  look.body = look.head = Color::FromHex(0xE5484D);
  look.angryBrows = true;
  return look;
}

StickmanLook StickmanLook::ImmuneEnemy() {
  StickmanLook look = Enemy();
  look.name = "ImmuneEnemy";
  look.body = look.head = Color::FromHex(0x6E7886);
  look.angryBrows = false;
  look.helmet = true;
  look.shield = true;
  look.thickness = 1.15f;
  return look;
}

StickmanLook StickmanLook::GiantBoss() {
  StickmanLook look;
  look.name = "GiantBoss";
  look.body = look.head = Color::FromHex(0x8B5CF6);
  look.angryBrows = true;
  look.height = 9.0f;
  look.thickness = 1.6f;
  look.highDetail = true;
  return look;
}

const StickmanMeshes& StickmanMeshesFor(const StickmanLook& look) {
  static std::map<std::string, StickmanMeshes, std::less<>> cache;
  auto it = cache.find(look.name);
  if (it != cache.end()) return it->second;
  StickmanMeshes meshes;
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    const auto bone = static_cast<StickmanBone>(i);
    // Left and right limbs are the same shape (the shield is on the left forearm only).
    const bool mirror = bone == StickmanBone::UpperArmR || bone == StickmanBone::UpperLegR ||
                        bone == StickmanBone::LowerLegR || (bone == StickmanBone::LowerArmR && !look.shield);
    meshes.parts[static_cast<size_t>(i)] =
        mirror ? meshes.parts[static_cast<size_t>(i - 2)] : BakePartWithLod(bone, look);
  }
  return cache.emplace(look.name, std::move(meshes)).first->second;
}

const engine::MaterialPtr& StickmanMaterial() {
  static const engine::MaterialPtr material = std::make_shared<engine::Material>("Stickman");
  return material;
}

float Stickman::WorldHeight() const { return look.height * transform().lossyScale().y; }

void Stickman::ResetPose() {
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    engine::Transform* b = bones[static_cast<size_t>(i)];
    if (!b) continue;
    b->SetLocalPosition(kBones[static_cast<size_t>(i)].rest);
    b->SetLocalRotation(kNoTurn);
  }
}

Stickman& BuildStickman(engine::GameObject& root, const StickmanLook& look) {
  const StickmanMeshes& meshes = StickmanMeshesFor(look);
  auto& figure = root.AddComponent<Stickman>();
  figure.look = look;
  const int layer = root.layer();
  engine::GameObject& rig = engine::CreateGameObject("Rig", &root.transform());
  rig.SetLayer(layer);
  rig.transform().SetLocalScale(look.height / kReferenceHeight);
  figure.rig = &rig;
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    const BoneInfo& info = kBones[static_cast<size_t>(i)];
    engine::Transform* parent =
        i == 0 ? &rig.transform() : figure.bones[static_cast<size_t>(static_cast<int>(info.parent))];
    engine::GameObject& bone = engine::CreateGameObject(info.name, parent);
    bone.SetLayer(layer);
    bone.transform().SetLocalPosition(info.rest);
    figure.bones[static_cast<size_t>(i)] = &bone.transform();
    figure.parts[static_cast<size_t>(i)] =
        &bone.AddComponent<engine::MeshRenderer>(meshes.parts[static_cast<size_t>(i)], StickmanMaterial());
  }
  for (auto [forearm, name, out] : {std::tuple{StickmanBone::LowerArmL, "Hand.L", &figure.handL},
                                    std::tuple{StickmanBone::LowerArmR, "Hand.R", &figure.handR}}) {
    engine::GameObject& hand = engine::CreateGameObject(name, &figure.bone(forearm));
    hand.SetLayer(layer);
    hand.transform().SetLocalPosition({0, -0.30f, 0});
    *out = &hand.transform();
  }
  figure.animator = &root.AddComponent<engine::Animator>();
  return figure;
}

}  // namespace pitmaw
