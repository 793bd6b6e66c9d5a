#pragma once
// The physics side of the stickman figure: a ragdoll of jointed rigid bodies (the giant boss
// falls as one) and a trigger that projectiles can hit.
//
// The ragdoll's bodies are not the bones themselves but one stand-in object per bone, side by
// side under a root object of their own ("<figure> Ragdoll"), so no body is ever the child of
// another. While the figure is animated the bodies are kinematic and follow the bones; once it
// goes limp the animator stops, the bodies fall under the joints' limits and the bones follow
// them. The joints form in the bind pose (every bone at rest), the pose their limits measure from.
//
//   StickmanRagdoll& ragdoll = AddStickmanRagdoll(figure);
//   ragdoll.SetLimp(true);                       // falls; bodies[0] (the hips) marks where it lies
//   ragdoll.bodies[0]->AddForce(push, engine::ForceMode::Impulse);
#include <array>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/run/Stickman.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace pitmaw {

class StickmanRagdoll final : public engine::Component {
 public:
  // One body per bone, in StickmanBone order: the hips first.
  std::array<engine::Rigidbody*, kStickmanBoneCount> bodies{};
  Stickman* figure = nullptr;
  engine::Ref<engine::GameObject> bodiesRoot;  // the stand-ins' own root object

  // Limp: the animator stops, every body becomes dynamic and the bones follow the bodies. Not
  // limp: the bones go back to their rest pose, the animator plays on and the bodies, kinematic
  // again, follow the bones. Either call may be repeated.
  void SetLimp(bool limp);
  [[nodiscard]] bool limp() const { return _limp; }
  // Whether every joint exists in the simulation (from the first physics step after building).
  [[nodiscard]] bool jointsFormed() const;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend StickmanRagdoll& AddStickmanRagdoll(Stickman& figure, float mass);
  void FollowBones();
  void FollowBodies();
  bool _limp = false;
  bool _bound = false;  // the joints have formed in the bind pose: the bodies may follow the bones
};

// Builds the ragdoll of `figure` (total `mass` in kilograms, spread over the parts as a body's
// is). The bodies start kinematic, in the figure's bind pose.
StickmanRagdoll& AddStickmanRagdoll(Stickman& figure, float mass = 70);

// A trigger capsule around the figure's torso and head, tagged `tag` ("EnemyGiant" for the boss:
// what the boss fight's projectiles strike). It moves with the spine.
engine::Collider& AddStickmanHitTrigger(Stickman& figure, std::string_view tag);

}  // namespace pitmaw
