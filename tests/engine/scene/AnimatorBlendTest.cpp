// Cross-fades and layer weights of the Animator: the pose halfway through a fade, tracks that
// only one of the two clips has, an upper layer fading out to the base layer, and the rest value
// that stands in where no lower layer wrote.
#include <gtest/gtest.h>

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Animator;
using engine::ConditionMode;
using engine::GameObject;
using engine::Vector3;
using pitmaw::testing::TestWorld;

// A body with an arm and a leg. Stand: the arm turned 90 about z. Wave: the arm at 0 and the body
// raised 2 m (no leg track). Kick: the leg turned 60 about x (no arm track). Empty: no tracks.
// Every clip holds one value (two equal keys), so a sample never depends on the clip's time.
class AnimatorBlend : public ::testing::Test {
 protected:
  void SetUp() override {
    body = &engine::CreateGameObject("Body");
    arm = &engine::CreateGameObject("Arm", &body->transform());
    leg = &engine::CreateGameObject("Leg", &body->transform());
    leg->transform().SetLocalEulerAngles({10, 0, 0});  // its rest pose
    animator = &body->AddComponent<Animator>();
    animator->AddClip(Hold("Stand", "Arm", AnimatedProperty::LocalRotation, {0, 0, 90}));
    AnimationClip wave = Hold("Wave", "Arm", AnimatedProperty::LocalRotation, {0, 0, 0});
    wave.AddTrack("", AnimatedProperty::LocalPosition, {{0, {0, 2, 0, 0}}, {1, {0, 2, 0, 0}}});
    animator->AddClip(std::move(wave));
    animator->AddClip(Hold("Kick", "Leg", AnimatedProperty::LocalRotation, {60, 0, 0}));
    animator->AddClip(AnimationClip{"Empty", 1, true, {}});
  }

  static AnimationClip Hold(const char* name, const char* path, AnimatedProperty property, Vector3 v) {
    AnimationClip clip{name, 1, true, {}};
    clip.AddTrack(path, property, {{0, {v, 0}}, {1, {v, 0}}});
    return clip;
  }
  [[nodiscard]] float ArmZ() const { return arm->transform().localEulerAngles().z; }
  [[nodiscard]] float LegX() const { return leg->transform().localEulerAngles().x; }
  [[nodiscard]] float BodyY() const { return body->transform().localPosition().y; }

  TestWorld world;
  GameObject* body = nullptr;
  GameObject* arm = nullptr;
  GameObject* leg = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorBlend, ACrossFadeBlendsBothClipsAndTracksOfOneSideFadeFromOrToTheRestValue) {
  animator->Play("Stand");
  EXPECT_NEAR(ArmZ(), 90, 1e-3f);
  animator->CrossFade("Wave", 0.4f);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_NEAR(ArmZ(), 90, 1e-3f) << "a fade starts from the pose shown";
  animator->Evaluate(0.2f);
  EXPECT_NEAR(ArmZ(), 45, 0.01f) << "halfway: halfway between the clips";
  EXPECT_NEAR(BodyY(), 1, 1e-4f) << "a track only the new clip has fades in from the rest value";
  animator->Evaluate(0.3f);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_NEAR(ArmZ(), 0, 1e-3f);
  EXPECT_NEAR(BodyY(), 2, 1e-5f);

  animator->CrossFade("Kick", 0.5f);
  animator->Evaluate(0.25f);
  EXPECT_NEAR(BodyY(), 1, 1e-4f) << "a track the new clip lacks fades out to its rest value";
  EXPECT_NEAR(LegX(), 35, 0.01f) << "from the leg's own rest pose, 10 degrees";
  animator->Evaluate(0.5f);
  EXPECT_NEAR(BodyY(), 0, 1e-5f);
  EXPECT_NEAR(LegX(), 60, 1e-3f);
  EXPECT_EQ(animator->CurrentClip(), "Kick");
}

TEST_F(AnimatorBlend, AnUpperLayerFadesOutToWhatTheBaseLayerWritesAndItsWeightBlendsOverIt) {
  animator->Play("Stand");
  animator->Play("Wave", 1);
  EXPECT_NEAR(ArmZ(), 0, 1e-3f) << "a higher layer overrides";
  animator->SetLayerWeight(1, 0.5f);
  animator->Evaluate(0.01f);
  EXPECT_NEAR(ArmZ(), 45, 0.01f) << "half the upper layer over the base layer";
  EXPECT_NEAR(BodyY(), 1, 1e-4f) << "and half of it over the rest value where the base layer writes nothing";
  animator->SetLayerWeight(1, 1);

  animator->CrossFade("Empty", 0.2f, 1);
  animator->Evaluate(0.1f);
  EXPECT_NEAR(ArmZ(), 45, 0.01f) << "halfway back to the base layer's pose";
  animator->Evaluate(0.2f);
  EXPECT_NEAR(ArmZ(), 90, 1e-3f) << "the base layer shows through once the fade is done";
  animator->Evaluate(0.2f);
  EXPECT_NEAR(ArmZ(), 90, 1e-3f);

  animator->SetLayerWeight(1, 0);
  animator->Play("Wave", 1);
  EXPECT_NEAR(ArmZ(), 90, 1e-3f) << "weight 0 leaves the layer out";
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0);
  animator->SetLayerWeight(1, 7);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1) << "weights are clamped to 0 ... 1";
}

TEST_F(AnimatorBlend, ATransitionWithADurationFadesAndPlayStillSwitchesAtOnce) {
  animator->AddTransition(
      {.from = "Stand", .to = "Wave", .conditions = {{"go", ConditionMode::If}}, .duration = 0.5f});
  animator->Play("Stand");
  animator->SetTrigger("go");
  animator->Evaluate(0.01f);
  EXPECT_EQ(animator->CurrentClip(), "Wave");
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_NEAR(ArmZ(), 90, 1e-3f) << "the transition's first update shows the old pose";
  animator->Evaluate(0.25f);
  EXPECT_NEAR(ArmZ(), 45, 0.01f);

  animator->Play("Kick");
  EXPECT_FALSE(animator->IsInTransition()) << "Play ends a fade";
  EXPECT_NEAR(LegX(), 60, 1e-3f);
  EXPECT_NEAR(ArmZ(), 45, 0.01f) << "and, as ever, leaves what the new clip does not animate";
}

TEST_F(AnimatorBlend, ACrossFadeOnAnEmptyLayerOrWithNoDurationPlaysAtOnce) {
  animator->CrossFade("Stand", 0.5f);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_NEAR(ArmZ(), 90, 1e-3f);
  animator->CrossFade("Wave", 0);
  EXPECT_NEAR(ArmZ(), 0, 1e-3f);
  animator->CrossFade("Dance", 0.3f);
  EXPECT_TRUE(world.log.Contains("no clip named 'Dance'"));
  EXPECT_EQ(animator->CurrentClip(), "Wave");
}

}  // namespace
