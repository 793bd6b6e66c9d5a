/*
 * Pairs each bone of a figure with a jointed rigid body and copies poses between them in a
 * direction set by the limp flag. AddStickmanRagdoll builds the kinematic bodies in the rest pose,
 * parents first. From then on LateUpdate moves the bodies with the bones, or the bones with the
 * bodies once SetLimp has let them fall. While animated, LateUpdate leaves the bodies alone until
 * the joints have formed, because the joint limits are measured from the rest pose. Bones, bodies
 * and mass shares all use the StickmanBone index, so a change of bone order touches them all.
 */
#include "game/run/StickmanRagdoll.h"

#include <string>

#include "engine/physics/Colliders.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/run/RunLayers.h"

namespace pitmaw {
namespace {

using B = StickmanBone;
using engine::Vector3;

// Share of the figure's mass per bone (a person's proportions; they sum to 1).
constexpr std::array<float, kStickmanBoneCount> kMassShare{0.16f, 0.28f, 0.07f, 0.035f, 0.03f, 0.035f,
                                                           0.03f, 0.11f, 0.07f, 0.11f,  0.07f};

// The joint that holds a bone to its parent: kind, main axis (bone-local), limits in degrees.
struct JointLimits {
  bool hinge;
  Vector3 axis;
  float twist, swing1, swing2;  // character joints; a hinge uses swing1 ... swing2 as its range
};
JointLimits JointOf(B bone) {
  switch (bone) {
    case B::Spine:
      return {false, {0, 1, 0}, 15, 25, 25};
    case B::Head:
      return {false, {0, 1, 0}, 30, 35, 35};
    case B::UpperArmL:
    case B::UpperArmR:
      // The main axis runs along the bone away from its joint: down for the limbs, up for the
      // spine and head. The shapes in AddShape extend the same way.
      return {false, {0, -1, 0}, 35, 75, 75};
    case B::UpperLegL:
    case B::UpperLegR:
      return {false, {0, -1, 0}, 15, 50, 35};
    case B::LowerArmL:
    case B::LowerArmR:
      // Elbows bend forwards (about -x).
      return {true, {1, 0, 0}, 0, -130, 0};
    case B::LowerLegL:
    case B::LowerLegR:
      // Knees bend backwards (about +x).
      return {true, {1, 0, 0}, 0, 0, 130};
    // The hips are the root and have no joint. AddStickmanRagdoll skips them before it asks for
    // limits.
    case B::Hips:
      break;
  }
  return {false, {0, 1, 0}, 0, 0, 0};
}

void AddShape(engine::GameObject& go, B bone, float t) {
  switch (bone) {
    case B::Hips: {
      auto& box = go.AddComponent<engine::BoxCollider>();
      // Only part of the width follows the thickness: 0.43 at t = 1, but still 0.315 at t = 0.5.
      box.SetSize({0.2f + 0.23f * t, 0.22f * t, 0.2f * t});
      return;
    }
    case B::Head: {
      auto& sphere = go.AddComponent<engine::SphereCollider>();
      // The head shrinks far less than the limbs: t = 0.5 gives a radius of about 0.157 against
      // 0.17 at t = 1. Raising the centre by r rests the sphere on the bone's origin.
      const float r = 0.17f * (0.85f + 0.15f * t);
      sphere.SetRadius(r);
      sphere.SetCenter({0, r, 0});
      return;
    }
    default:
      break;
  }
  // This default is what the arm bones keep; the spine and the legs replace it below.
  float radius = 0.06f * t;
  if (bone == B::Spine) radius = 0.15f * t;
  if (bone == B::UpperLegL || bone == B::UpperLegR || bone == B::LowerLegL || bone == B::LowerLegR)
    radius = 0.075f * t;
  const float length = StickmanBoneLength(bone);
  const float sign = bone == B::Spine ? 1.0f : -1.0f;  // the spine points up, the limbs hang down
  auto& capsule = go.AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(radius);
  // Two radii are added for the round caps, so a thicker limb also becomes a longer capsule.
  capsule.SetHeight(length + 2 * radius);
  capsule.SetDirection(1);
  capsule.SetCenter({0, sign * length / 2, 0});
}

}  // namespace

// Without a figure or a root this returns before the flag changes, so limp() keeps its old value.
void StickmanRagdoll::SetLimp(bool limp) {
  if (!figure || !bodiesRoot) return;
  _limp = limp;
  // The animator goes off before the bodies turn dynamic, so that it no longer poses bones the
  // bodies are about to drive.
  if (figure->animator) figure->animator->SetEnabled(!limp);
  if (!limp) figure->ResetPose();
  for (engine::Rigidbody* body : bodies)
    if (body) body->SetIsKinematic(!limp);
  // Puts the bodies on the reset bones at once instead of leaving them where they fell until the
  // next LateUpdate. This is the rest pose, so it is also right before the joints have formed.
  if (!limp) FollowBones();
}

// Bodies without a joint, such as the hips, don't hold up the answer. LateUpdate stores the first
// true in _bound and stops asking.
bool StickmanRagdoll::jointsFormed() const {
  if (!bodiesRoot) return false;
  for (engine::Rigidbody* body : bodies) {
    if (!body) continue;
    const auto* joint = body->GetComponent<engine::Joint>();
    if (joint && !joint->isFormed()) return false;
  }
  return true;
}

// Copies world poses. The bodies are siblings under one root, so moving one doesn't shift another
// and their order is free here.
void StickmanRagdoll::FollowBones() {
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    engine::Rigidbody* body = bodies[static_cast<size_t>(i)];
    engine::Transform* bone = figure->bones[static_cast<size_t>(i)];
    if (!body || !bone) continue;
    body->transform().SetPosition(bone->position());
    body->transform().SetRotation(bone->rotation());
  }
}

void StickmanRagdoll::FollowBodies() {
  // Bone order puts every parent before its children, so each bone is placed after its parent.
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    engine::Rigidbody* body = bodies[static_cast<size_t>(i)];
    engine::Transform* bone = figure->bones[static_cast<size_t>(i)];
    if (!body || !bone) continue;
    bone->SetPosition(body->transform().position());
    bone->SetRotation(body->transform().rotation());
  }
}

void StickmanRagdoll::LateUpdate() {
  if (!figure || !bodiesRoot) return;
  // This branch doesn't wait for _bound: a figure that goes limp early follows its bodies straight
  // away, and the joint check resumes once it is animated again.
  if (_limp) {
    FollowBodies();
    return;
  }
  // Before the joints have formed the bodies wait in the bind pose they were built in.
  if (!_bound) _bound = jointsFormed();
  if (_bound) FollowBones();
}

void StickmanRagdoll::OnEnable() {
  // The reference is still empty until AddStickmanRagdoll has created the root, hence the check.
  if (engine::GameObject* root = bodiesRoot.Get()) root->SetActive(true);
}

// The root is not a child of the figure, so hiding or destroying the figure doesn't reach the
// bodies by itself; these handlers pass it on.
void StickmanRagdoll::OnDisable() {
  if (engine::GameObject* root = bodiesRoot.Get()) root->SetActive(false);
}

void StickmanRagdoll::OnDestroy() {
  if (engine::GameObject* root = bodiesRoot.Get()) engine::Destroy(*root);
}

// The figure needs its rig and all of its bones set, since they are used here without a check.
StickmanRagdoll& AddStickmanRagdoll(Stickman& figure, float mass) {
  engine::GameObject& owner = figure.gameObject();
  auto& ragdoll = owner.AddComponent<StickmanRagdoll>();
  ragdoll.figure = &figure;
  engine::GameObject& root = engine::CreateGameObject(owner.name() + " Ragdoll");
  root.SetLayer(kLayerRagdoll);
  // The stand-ins measure in the figure's reference metres, like the bones.
  root.transform().SetLocalScale(figure.rig->transform().lossyScale());
  ragdoll.bodiesRoot = engine::Ref<engine::GameObject>(&root);

  // Bind-pose world poses, without disturbing the pose the figure shows now.
  std::array<std::pair<Vector3, engine::Quaternion>, kStickmanBoneCount> shown;
  for (int i = 0; i < kStickmanBoneCount; ++i)
    shown[static_cast<size_t>(i)] = {figure.bones[static_cast<size_t>(i)]->localPosition(),
                                     figure.bones[static_cast<size_t>(i)]->localRotation()};
  // The bodies copy their poses from the bones below, so the bones must be at rest first. The pose
  // saved above is put back after the loop.
  figure.ResetPose();
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    const auto bone = static_cast<B>(i);
    engine::Transform& b = figure.bone(bone);
    engine::GameObject& go = engine::CreateGameObject(b.gameObject().name(), &root.transform());
    go.SetLayer(kLayerRagdoll);
    go.transform().SetPosition(b.position());
    go.transform().SetRotation(b.rotation());
    AddShape(go, bone, figure.look.thickness);
    auto& body = go.AddComponent<engine::Rigidbody>();
    // With the default 70 kg the hips get 0.16 * 70 = 11.2 kg.
    body.SetMass(mass * kMassShare[static_cast<size_t>(i)]);
    body.SetIsKinematic(true);
    body.SetDrag(0.1f);
    body.SetAngularDrag(0.8f);
    ragdoll.bodies[static_cast<size_t>(i)] = &body;
    if (bone == B::Hips) continue;
    const JointLimits limits = JointOf(bone);
    // The parent's body already exists, because the bone order puts parents before children.
    engine::Rigidbody* parent =
        ragdoll.bodies[static_cast<size_t>(static_cast<int>(StickmanBoneParent(bone)))];
    if (limits.hinge) {
      auto& hinge = go.AddComponent<engine::HingeJoint>();
      hinge.SetAxis(limits.axis);
      // The sign of the range gives the bending direction: an elbow turns from -130 to 0 degrees,
      // a knee from 0 to 130.
      hinge.SetLimits(limits.swing1, limits.swing2);
      hinge.SetConnectedBody(parent);
    } else {
      auto& joint = go.AddComponent<engine::CharacterJoint>();
      joint.SetAxis(limits.axis);
      joint.SetSwingAxis({0, 0, 1});
      joint.SetLimits(limits.twist, limits.swing1, limits.swing2);
      joint.SetConnectedBody(parent);
    }
  }
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    figure.bones[static_cast<size_t>(i)]->SetLocalPosition(shown[static_cast<size_t>(i)].first);
    figure.bones[static_cast<size_t>(i)]->SetLocalRotation(shown[static_cast<size_t>(i)].second);
  }
  // A figure that is already inactive won't be disabled again, so its new bodies are switched off
  // here.
  if (!owner.activeInHierarchy()) root.SetActive(false);
  return ragdoll;
}

// As a child of the spine bone the trigger follows the figure both animated and limp. It takes the
// figure's own layer, not the ragdoll's.
engine::Collider& AddStickmanHitTrigger(Stickman& figure, std::string_view tag) {
  engine::GameObject& go = engine::CreateGameObject("HitTrigger", &figure.bone(StickmanBone::Spine));
  go.SetTag(std::string(tag));
  go.SetLayer(figure.gameObject().layer());
  auto& capsule = go.AddComponent<engine::CapsuleCollider>();
  capsule.SetIsTrigger(true);
  // From the pelvis to the top of the head, a little wider than the shoulders.
  capsule.SetRadius(0.34f * figure.look.thickness);
  capsule.SetHeight(1.1f);
  // Half the height either side of 0.45 reaches from -0.1 to 1.0 along the spine. Only the radius
  // follows the thickness.
  capsule.SetCenter({0, 0.45f, 0});
  return capsule;
}

}  // namespace pitmaw
