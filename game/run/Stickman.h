#pragma once
// The stickman figure of the end phase, shared by the runner, the enemies and the giant boss: a
// small skeleton of rigid parts (hips, spine, head, upper and lower arms and legs) whose bones an
// engine::Animator turns. Each part is a low-poly mesh with its pivot at the joint, baked once
// per look and shared by every figure that wears it, so a crowd of one look costs a handful of
// instanced draws.
//
//   GameObject& enemy = engine::CreateGameObject("Enemy");
//   Stickman& figure = BuildStickman(enemy, StickmanLook::Enemy());
//   SetupEnemyAnimator(*figure.animator);             // StickmanClips.h
//
// The figure's object tree (paths from the figure's root, as the clips name them):
//   Rig                                   the visible figure (scaled to the look's height)
//   Rig/Hips                              at the top of the legs; faces +z
//   Rig/Hips/Spine, .../Spine/Head
//   Rig/Hips/Spine/UpperArm.L/LowerArm.L/Hand.L   (.R the same on the right, +x)
//   Rig/Hips/UpperLeg.L/LowerLeg.L                 (.R the same)
// Hand.R is where a held weapon goes. Limbs hang along -y from their joint in the bind pose
// (every bone at rotation 0): turning a limb about -x swings it forward, about +x back.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace pitmaw {

enum class StickmanBone : int {
  Hips,
  Spine,
  Head,
  UpperArmL,
  LowerArmL,
  UpperArmR,
  LowerArmR,
  UpperLegL,
  LowerLegL,
  UpperLegR,
  LowerLegR,
};
inline constexpr int kStickmanBoneCount = 11;

// "Rig/Hips/Spine/Head" and so on: the path of a bone from the figure's root.
[[nodiscard]] std::string_view StickmanBonePath(StickmanBone bone);
// The bone's parent, or the hips for the hips.
[[nodiscard]] StickmanBone StickmanBoneParent(StickmanBone bone);
// The bone's place under its parent in the bind pose (reference metres).
[[nodiscard]] engine::Vector3 StickmanBoneRest(StickmanBone bone);
// Bone lengths of the reference figure (metres, before the look's height scales it): from the
// bone's joint to the joint of the next bone down the chain, or to the end of the part.
[[nodiscard]] float StickmanBoneLength(StickmanBone bone);

// What a figure looks like. Looks with the same `name` share their meshes, so give each distinct
// look its own name.
struct StickmanLook {
  std::string name = "Runner";
  engine::Color body = engine::Color::FromHex(0x3B82F6);
  engine::Color head = engine::Color::FromHex(0x3B82F6);
  engine::Color eyes = engine::Color::FromHex(0x1B1B1F);
  float height = 1.8f;      // metres from the soles to the top of the head
  float thickness = 1.0f;   // girth of limbs and torso (1: a slim stickman)
  bool angryBrows = false;  // a frown over the eyes (enemies)
  bool helmet = false;      // a steel helmet (immune enemies)
  engine::Color helmetColor = engine::Color::FromHex(0x9AA3AD);
  bool shield = false;  // a round shield on the left forearm (immune enemies)
  engine::Color shieldColor = engine::Color::FromHex(0x6B7785);
  bool highDetail = false;  // rounder parts, for a figure that fills the screen

  // The player's runner: blue, slim, 1.8 m.
  [[nodiscard]] static StickmanLook Runner();
  // An enemy of the run: red with a frown.
  [[nodiscard]] static StickmanLook Enemy();
  // An enemy nothing can kill: grey steel, a helmet and a shield.
  [[nodiscard]] static StickmanLook ImmuneEnemy();
  // The boss fight's giant: purple, bulky, 9 m tall.
  [[nodiscard]] static StickmanLook GiantBoss();
};

// The figure's handles, on the figure's root. Every pointer is to an object of the figure itself.
class Stickman final : public engine::Component {
 public:
  StickmanLook look;
  engine::GameObject* rig = nullptr;  // the visible figure; hide it to hide the figure
  std::array<engine::Transform*, kStickmanBoneCount> bones{};
  std::array<engine::MeshRenderer*, kStickmanBoneCount> parts{};  // the part each bone carries
  engine::Transform* handL = nullptr;
  engine::Transform* handR = nullptr;  // a held weapon goes here
  engine::Animator* animator = nullptr;

  [[nodiscard]] engine::Transform& bone(StickmanBone b) const { return *bones[static_cast<size_t>(b)]; }
  // The world height of the figure (the look's height times the root's scale).
  [[nodiscard]] float WorldHeight() const;
  // Puts every bone back into the bind pose (rotation 0, the rest positions).
  void ResetPose();
};

// The baked part meshes of a look, one per bone (left and right limbs share theirs).
struct StickmanMeshes {
  std::array<engine::MeshPtr, kStickmanBoneCount> parts;
};
[[nodiscard]] const StickmanMeshes& StickmanMeshesFor(const StickmanLook& look);
// The material every figure shares (white; the colours are in the vertices).
[[nodiscard]] const engine::MaterialPtr& StickmanMaterial();

// Builds the figure on `root`: the Rig tree, one part per bone, an Animator on the root (with no
// clips yet: StickmanClips.h adds them) and the Stickman component, which it returns.
Stickman& BuildStickman(engine::GameObject& root, const StickmanLook& look);

}  // namespace pitmaw
