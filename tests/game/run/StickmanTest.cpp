// The stickman figure: its skeleton and shared meshes, the three users' animator set-ups driven by
// the parameters their users set, the ragdoll, and the hit trigger the boss fight's projectiles
// strike.
#include <gtest/gtest.h>

#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectPool.h"
#include "game/run/RunLayers.h"
#include "game/run/Stickman.h"
#include "game/run/StickmanClips.h"
#include "game/run/StickmanRagdoll.h"
#include "game/run/WeaponTrail.h"
#include "tests/game/run/RunFixture.h"

namespace pitmaw::testing {
namespace {

using engine::Animator;
using engine::GameObject;
using engine::Vector3;
namespace sp = stickman_parameters;

// Inherits the floor, the gravity of -9.81 and the registered templates from RunTest. No test here
// builds a game manager: each one sets the animator parameters itself, then advances the world so
// the figure can react.
class Figures : public RunTest {
 protected:
  // The reference points into the scene and holds only while the figure exists. Figures that share
  // a test are placed apart, such as x 0, 3 and 20.
  Stickman& Make(const StickmanLook& look, const Vector3& at = Vector3(0)) {
    GameObject& go = engine::CreateGameObject("Figure");
    go.transform().SetPosition(at);
    return BuildStickman(go, look);
  }
};

// Two figures of one look are needed because sharing is tested by comparing mesh pointers, not
// shapes.
TEST_F(Figures, TheSkeletonHasEveryBoneAtItsPathAndLooksShareTheirMeshes) {
  Stickman& a = Make(StickmanLook::Runner());
  Stickman& b = Make(StickmanLook::Runner(), {3, 0, 0});
  for (int i = 0; i < kStickmanBoneCount; ++i) {
    // A bone's enum value is also its index in parts, and in the ragdoll's bodies further down, so
    // the order of the enum must match both.
    const auto bone = static_cast<StickmanBone>(i);
    SCOPED_TRACE(std::string(StickmanBonePath(bone)));
    EXPECT_EQ(a.transform().Find(StickmanBonePath(bone)), &a.bone(bone));
    ASSERT_NE(a.parts[static_cast<size_t>(i)], nullptr);
    EXPECT_EQ(a.parts[static_cast<size_t>(i)]->mesh(), b.parts[static_cast<size_t>(i)]->mesh())
        << "one baked mesh per part and look";
    // The hips are the root of the skeleton and have no parent bone to compare with.
    if (bone != StickmanBone::Hips) {
      EXPECT_EQ(a.bone(bone).parent(), &a.bone(StickmanBoneParent(bone)));
    }
  }
  const auto armL = static_cast<size_t>(StickmanBone::UpperArmL);
  const auto armR = static_cast<size_t>(StickmanBone::UpperArmR);
  EXPECT_EQ(a.parts[armL]->mesh(), a.parts[armR]->mesh()) << "left and right limbs share their shape";
  // Sharing stops at the look: the same arm of an enemy has a mesh of its own.
  EXPECT_NE(a.parts[armL]->mesh(), StickmanMeshesFor(StickmanLook::Enemy()).parts[armL]);
  EXPECT_EQ(a.rig, &a.transform().GetChild(0)->gameObject());
  EXPECT_NE(a.handR, nullptr);

  // Head top at the look's height; the giant's height scales the rig.
  auto top = [](const Stickman& s) {
    // The 0.34 runs from the head bone to the crown in the rig's own units, so it has to grow with
    // the rig: at scale 1 it adds 0.34 m, at scale 2 it adds 0.68 m.
    return s.bone(StickmanBone::Head).position().y + 0.34f * s.rig->transform().localScale().y;
  };
  EXPECT_NEAR(top(a), 1.8f, 0.05f);
  Stickman& giant = Make(StickmanLook::GiantBoss(), {20, 0, 0});
  EXPECT_NEAR(top(giant), StickmanLook::GiantBoss().height, 0.3f);
  EXPECT_FLOAT_EQ(giant.WorldHeight(), StickmanLook::GiantBoss().height);
}

TEST_F(Figures, TheRunnerFollowsWalkShootSwitchJumpAndSadAsTheRunSetsThem) {
  Stickman& runner = Make(StickmanLook::Runner());
  SetupRunnerAnimator(*runner.animator);
  Animator& a = *runner.animator;
  world.Frames(2);
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Idle");
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "UpperNone");

  // Taken in the idle pose, before the trigger, so that the later comparison shows the walk clip
  // really turns the bone and not just that the state changed.
  const float footBefore = runner.bone(StickmanBone::UpperLegL).localEulerAngles().x;
  a.SetTrigger(sp::kWalk);
  world.Frames(1);
  // CurrentClip names the clip being entered as soon as the blend begins, so it reads Walk one
  // frame after the trigger while IsInTransition is still true.
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Walk");
  EXPECT_TRUE(a.IsInTransition(kStickmanBodyLayer)) << "idle blends into the walk";
  world.Step(0.5);
  EXPECT_FALSE(a.IsInTransition(kStickmanBodyLayer));
  EXPECT_NE(runner.bone(StickmanBone::UpperLegL).localEulerAngles().x, footBefore) << "the legs move";

  // A firing step: the kind decides between throwing and aiming.
  a.SetFloat(sp::kWeaponIndex, 3);  // a grenade
  // Shoot is a bool and stays set until it is cleared below. Until then the weapon index alone
  // moves the upper layer between clips: 3 and 0 throw, 5 and 7 aim.
  a.SetBool(sp::kShoot, true);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "Throw");
  for (float kind : {5.0f, 7.0f}) {
    a.SetFloat(sp::kWeaponIndex, kind);  // the pistol, the uzi
    world.Frames(1);
    EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "Aim") << kind;
  }
  // Switch wins over Shoot, which is still true. Once Switch is cleared the layer needs some time
  // to return to firing, hence 0.4 s rather than one frame.
  a.SetBool(sp::kSwitch, true);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "Switch");
  a.SetBool(sp::kSwitch, false);
  a.SetFloat(sp::kWeaponIndex, 0);
  world.Step(0.4);
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "Throw") << "back to firing once the switch is done";
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Walk") << "the legs walk on under the throws";

  a.SetBool(sp::kShoot, false);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "UpperNone");

  // Both triggers are pending in the same frame and the jump has to win. The full second
  // afterwards gives an unused Walk the chance to pull the figure out of the jump.
  a.SetTrigger(sp::kWalk);  // set again at the finish, while walking
  a.SetTrigger(sp::kJump);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Jump");
  world.Step(1.0);
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Jump") << "a left-over Walk does not end the jump";

  a.SetTrigger(sp::kSad);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Sad");
  world.Step(0.5);
  EXPECT_GT(runner.bone(StickmanBone::Head).localEulerAngles().x, 20) << "head down";
}

TEST_F(Figures, TheRunnerRunsWhenFastAndTheBossWalksFlinchesAndKicks) {
  Stickman& runner = Make(StickmanLook::Runner());
  SetupRunnerAnimator(*runner.animator);
  // The speed is set before the trigger so that it is known when the figure leaves idle. The test
  // above never sets it and gets Walk from the same trigger.
  runner.animator->SetFloat(sp::kMoveSpeed, 10);
  runner.animator->SetTrigger(sp::kWalk);
  world.Frames(1);
  EXPECT_EQ(runner.animator->CurrentClip(), "Run");

  Stickman& boss = Make(StickmanLook::GiantBoss(), {20, 0, 0});
  SetupBossAnimator(*boss.animator);
  Animator& a = *boss.animator;
  a.SetTrigger(sp::kWalk);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "BossWalk");
  // The flinch plays on the upper layer only, so the body layer can stay in BossWalk throughout.
  a.SetTrigger(sp::kHit);
  world.Frames(1);
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "Hit");
  world.Step(0.8);
  EXPECT_EQ(a.CurrentClip(kStickmanUpperLayer), "UpperNone") << "the flinch hands back to the walk";
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "BossWalk");
  a.SetTrigger(sp::kKick);
  // Two seconds without another trigger show that nothing leads out of the kick by itself.
  world.Step(2.0);
  EXPECT_EQ(a.CurrentClip(kStickmanBodyLayer), "Kick") << "held at its end";
}

TEST_F(Figures, TheRagdollFollowsTheAnimationThenGoesLimpAndFallsWithTheBonesAfterIt) {
  Stickman& boss = Make(StickmanLook::GiantBoss());
  SetupBossAnimator(*boss.animator);
  StickmanRagdoll& ragdoll = AddStickmanRagdoll(boss, 400);
  for (const engine::Rigidbody* body : ragdoll.bodies) {
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->gameObject().layer(), kLayerRagdoll);
    // A child body would also be carried along by its parent's transform, on top of its own
    // simulated motion.
    EXPECT_EQ(body->transform().parent(), &ragdoll.bodiesRoot->transform()) << "side by side, never nested";
  }
  world.Frames(3);
  // The joints are checked after a few frames, not straight after building. They must exist before
  // the figure goes limp, or the parts would fall separately.
  ASSERT_TRUE(ragdoll.jointsFormed());
  boss.animator->SetTrigger(sp::kWalk);
  world.Step(0.5);
  world.Frames(1);
  EXPECT_LT(
      glm::distance(ragdoll.bodies[static_cast<size_t>(StickmanBone::LowerArmR)]->transform().position(),
                    boss.bone(StickmanBone::LowerArmR).position()),
      1e-3f)
      << "kinematic bodies follow the animated bones";

  const float hipsBefore = boss.bone(StickmanBone::Hips).position().y;
  // Going limp reverses who leads. Until now the bones moved the kinematic bodies; from here the
  // simulated bodies move the bones, and the animator is off so that it cannot write a pose over
  // them.
  ragdoll.SetLimp(true);
  EXPECT_FALSE(boss.animator->enabled());
  for (const engine::Rigidbody* body : ragdoll.bodies) EXPECT_FALSE(body->isKinematic());
  world.Step(3.0);
  const engine::Rigidbody& hips = *ragdoll.bodies[0];
  EXPECT_LT(hips.position().y, hipsBefore - 1) << "it fell";
  EXPECT_GT(hips.position().y, 0) << "onto the floor, not through it";
  EXPECT_LT(glm::distance(boss.bone(StickmanBone::Hips).position(), hips.transform().position()), 1e-3f)
      << "the bones follow the bodies";
  EXPECT_LT(glm::distance(boss.bone(StickmanBone::Head).position(),
                          ragdoll.bodies[static_cast<size_t>(StickmanBone::Head)]->transform().position()),
            1e-3f);
  // The joints hold: the head stays by the torso.
  EXPECT_LT(
      glm::distance(boss.bone(StickmanBone::Head).position(), boss.bone(StickmanBone::Spine).position()),
      0.8f * boss.WorldHeight() / 1.96f + 0.5f);

  // Leaving the limp state undoes both changes: the animator poses the bones again and the bodies
  // are kinematic.
  ragdoll.SetLimp(false);
  EXPECT_TRUE(boss.animator->enabled());
  for (const engine::Rigidbody* body : ragdoll.bodies) EXPECT_TRUE(body->isKinematic());
  world.Frames(2);

  // A Ref turns false once its object is gone, so it can be tested after the destruction, where a
  // plain pointer would dangle.
  engine::Ref<GameObject> bodies(ragdoll.bodiesRoot.Get());
  engine::Destroy(boss.gameObject());
  world.Frames(1);
  EXPECT_FALSE(bodies) << "the stand-ins go with their figure";
}

TEST_F(Figures, TheGiantsHitTriggerIsWhatTheBossFightsProjectilesStrike) {
  Stickman& boss = Make(StickmanLook::GiantBoss(), {0, 0, 14});
  SetupBossAnimator(*boss.animator);
  const engine::Collider& trigger = AddStickmanHitTrigger(boss, kTagEnemyGiant);
  EXPECT_TRUE(trigger.isTrigger());
  EXPECT_TRUE(trigger.gameObject().CompareTag(kTagEnemyGiant));
  // Gives the world a frame with the new trigger in place before the projectile is launched.
  world.Frames(1);
  GameObject* p = engine::ObjectPool::Get().Spawn("C4", {0, 2, 0});
  ASSERT_NE(p, nullptr);
  auto* flight = p->GetComponent<WeaponTrail>();
  // The projectile is aimed at the spine bone, about 14 m away along z, so one second of flight
  // has to be enough to cover that distance.
  flight->Shoot(&boss.bone(StickmanBone::Spine), "", 1);
  world.Step(1.0);
  EXPECT_TRUE(flight->hit());
}

}  // namespace
}  // namespace pitmaw::testing
