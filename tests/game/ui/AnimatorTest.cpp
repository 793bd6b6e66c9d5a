/*
 * Checks keyframe playback on small object trees, then the HUD components that a loaded scene
 * provides. The animator tests build clips by hand and move them into an Animator. They then
 * advance it either directly with Evaluate, which gives exact times, or through the world's Step,
 * which also involves the time scale. Results are read back from transforms, active flags and
 * colours. The HUD tests reach their objects through static pointers after a few frames have run,
 * and step the world past each fade or fill before checking its end value.
 */
#include "engine/scene/Animator.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hole/Level.h"
#include "game/session/GameManager.h"
#include "game/ui/AnimatorExtensions.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Animator;
using engine::ConditionMode;
using engine::GameObject;
using engine::Vector3;
using pitmaw::testing::TestWorld;

constexpr float kFrame = 1.0f / 60.0f;

// An animator on "Body" with a child "Arm": Idle (loop, arm raised then lowered), Run (loop, body
// bobbing) and Jump (once, scale up, arm hidden at its end).
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneManager::Get().Register("Game", [](engine::Scene&) {});
    engine::SceneManager::Get().LoadScene("Game");
    world.Frames(1);
    body = &engine::CreateGameObject("Body");
    arm = &engine::CreateGameObject("Arm", &body->transform());
    animator = &body->AddComponent<Animator>();

    // Arm's z angle goes from 0 to 90 at 0.5 s and back to 0 at 1 s, so a quarter of the way
    // through the clip it is 45.
    AnimationClip idle{"Idle", 1.0f, true, {}};
    idle.AddTrack("Arm", AnimatedProperty::LocalRotation,
                  {{0, {0, 0, 0, 0}}, {0.5f, {0, 0, 90, 0}}, {1, {0, 0, 0, 0}}});
    // The 0.25 s key is deliberately listed before the 0 s key; the sampling test relies on this
    // disorder.
    AnimationClip run{"Run", 0.5f, true, {}};
    run.AddTrack("", AnimatedProperty::LocalPosition,
                 {{0.25f, {0, 1, 0, 0}}, {0, {0, 0, 0, 0}}, {0.5f, {0, 0, 0, 0}}});
    AnimationClip jump{"Jump", 2.0f, false, {}};
    jump.AddTrack("", AnimatedProperty::LocalScale, {{0, {1, 1, 1, 0}}, {2, {3, 3, 3, 0}}});
    // An Active track carries its flag in the first component: 1 is shown, 0 is hidden from 1.5 s
    // on.
    jump.AddTrack("Arm", AnimatedProperty::Active, {{0, {1, 0, 0, 0}}, {1.5f, {0, 0, 0, 0}}});
    // Clips are moved in, so their tracks must be complete by this point; the locals are not used
    // afterwards.
    animator->AddClip(std::move(idle));
    animator->AddClip(std::move(run));
    animator->AddClip(std::move(jump));
  }

  TestWorld world;
  // Non-owning pointers to objects created in the scene; SetUp fills them in for each test.
  GameObject* body = nullptr;
  GameObject* arm = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ClipsSampleTheirKeysLoopOrHoldAndPlayFromANormalisedTime) {
  // The last argument is a fraction of the clip's length, not seconds. No Evaluate follows before
  // the check, so Play itself has to write the pose.
  animator->Play("Idle", 0, 0.25f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 1e-3f) << "written at once, between the keys";
  animator->Evaluate(0.25f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 90, 1e-3f);
  // Playback stood at 0.5, so one more second gives a normalised time of 1.5. The pose is sampled
  // at the 0.5 remainder, while the whole loop stays in the count.
  animator->Evaluate(1.0f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 90, 1e-3f) << "a looping clip wraps";
  EXPECT_NEAR(animator->NormalizedTime(), 1.5f, 1e-5f) << "loops counted";

  animator->Play("Run");
  // 0.125 s lies half-way between the sorted keys at 0 s (y 0) and 0.25 s (y 1), hence 0.5.
  animator->Evaluate(0.125f);
  EXPECT_NEAR(body->transform().localPosition().y, 0.5f, 1e-5f) << "keys given out of order are sorted";

  animator->Play("Jump");
  // One second into the two-second clip the scale is half-way from 1 to 3. Arm is still active
  // because its flag keeps the value of the 0 s key until 1.5 s; it is not blended.
  animator->Evaluate(1.0f);
  EXPECT_NEAR(body->transform().localScale().x, 2, 1e-5f);
  EXPECT_TRUE(arm->activeSelf());
  animator->Evaluate(5.0f);
  EXPECT_NEAR(body->transform().localScale().x, 3, 1e-5f) << "a clip played once holds its last frame";
  EXPECT_FALSE(arm->activeSelf()) << "active tracks step";
  EXPECT_EQ(animator->CurrentClip(), "Jump");
}

TEST_F(AnimatorTest, TransitionsFollowBoolFloatAndTriggerParameters) {
  // The two speed thresholds leave a gap between 0.1 and 0.5 in which neither transition fires, so
  // a value such as 0.3 keeps whichever clip is playing.
  animator->AddTransition(
      {.from = "Idle", .to = "Run", .conditions = {{"speed", ConditionMode::Greater, 0.5f}}});
  animator->AddTransition(
      {.from = "Run", .to = "Idle", .conditions = {{"speed", ConditionMode::Less, 0.1f}}});
  // An empty source name matches whatever clip is current, Jump included, so a trigger that stayed
  // set would restart Jump on every evaluation.
  animator->AddTransition({.from = "", .to = "Jump", .conditions = {{"jump", ConditionMode::If}}});
  // The exit time is normalised: 1 means the full two seconds of Jump. Both that and the grounded
  // condition must hold.
  animator->AddTransition({.from = "Jump",
                           .to = "Idle",
                           .conditions = {{"grounded", ConditionMode::If}},
                           .hasExitTime = true,
                           .exitTime = 1});
  animator->Play("Idle");

  animator->SetFloat("speed", 0.3f);
  animator->Evaluate(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Idle");
  animator->SetFloat("speed", 0.8f);
  animator->Evaluate(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Run");
  EXPECT_NEAR(animator->NormalizedTime(), 0, 1e-6f) << "a transition starts its clip from the beginning";

  animator->SetTrigger("jump");
  animator->Evaluate(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Jump") << "from any clip";
  animator->Evaluate(kFrame);
  EXPECT_GT(animator->NormalizedTime(), 0) << "the trigger was used up: Jump does not restart itself";

  animator->SetBool("grounded", true);
  // Together with the earlier frame, Jump has played about 1.017 s of 2 s, a normalised time near
  // 0.51, so grounded alone does not end it.
  animator->Evaluate(1.0f);
  EXPECT_EQ(animator->CurrentClip(), "Jump") << "waits for the exit time";
  // Now about 2.017 s have passed, just beyond the exit time of 1, and the transition is taken.
  animator->Evaluate(1.0f);
  EXPECT_EQ(animator->CurrentClip(), "Idle");
  EXPECT_TRUE(animator->GetBool("grounded")) << "bools stay set";
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndTheAnimatorFollowsScaledTime) {
  animator->Play("Jump");
  animator->speed = 2;
  // Half a second at speed 2 plays one second of the two-second clip, hence 0.5.
  world.Step(0.5);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.01f);
  engine::Time::SetTimeScale(0);
  world.Step(1);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.01f) << "paused with the game";
  // The time scale is global state, so it is put back to 1 before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, UnknownClipsAndMissingChildrenAreLoggedAndSkipped) {
  // Nothing has been played yet, so an empty current clip shows that the failed Play selected
  // nothing.
  animator->Play("Dance");
  EXPECT_TRUE(world.log.Contains("no clip named 'Dance'"));
  EXPECT_TRUE(animator->CurrentClip().empty());
  AnimationClip wave{"Wave", 1, false, {}};
  // Body has no child called Hand. The track is reported and skipped, yet the clip still becomes
  // current and can be evaluated.
  wave.AddTrack("Hand", AnimatedProperty::LocalPosition, {{0, {1, 1, 1, 0}}});
  animator->AddClip(std::move(wave));
  animator->Play("Wave");
  EXPECT_TRUE(world.log.Contains("'Hand'"));
  animator->Evaluate(0.5f);
  EXPECT_EQ(animator->CurrentClip(), "Wave");
}

TEST_F(AnimatorTest, ColourTracksWriteThroughTheirSetter) {
  GameObject& ui = engine::CreateUIObject("Glow", &body->transform());
  auto& image = ui.AddComponent<engine::Image>();
  AnimationClip glow{"Glow", 1, false, {}};
  // The track is given a callback that receives the target object and the sampled colour, which
  // ties it to Image without the track naming that type. It must be set before the clip is moved
  // into the animator.
  glow.AddTrack("Glow", AnimatedProperty::Color, {{0, {1, 1, 1, 0}}, {1, {1, 0, 0, 1}}}).setColor =
      [](GameObject& go, const engine::Color& c) { go.GetComponent<engine::Image>()->color = c; };
  animator->AddClip(std::move(glow));
  // Playing on layer index 1 brings the layer count to 2. Half-way through, green has fallen from
  // 1 to 0.5 and alpha has risen from 0 to 0.5.
  animator->Play("Glow", 1, 0.5f);
  EXPECT_EQ(animator->layerCount(), 2);
  EXPECT_NEAR(image.color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ExtensionsStartAtARandomFrameAndEaseTheSpeed) {
  // The starting point is random, so the range is checked over repeated draws instead of one exact
  // value.
  for (int i = 0; i < 20; ++i) {
    pitmaw::AnimatorExtensions::StartAnimationFromRandomFrame(*animator, "Idle", 0);
    EXPECT_EQ(animator->CurrentClip(), "Idle");
    EXPECT_GE(animator->NormalizedTime(), 0);
    EXPECT_LE(animator->NormalizedTime(), 1);
  }
  animator->speed = 1;
  // Easing from 1 to 3 over one second, out-quad has covered 1 - 0.5 * 0.5 = 0.75 of the way at
  // half time, giving a speed of about 2.5.
  pitmaw::AnimatorExtensions::ChangeSpeed(*animator, 3, 1.0f);
  world.Step(0.5);
  EXPECT_GT(animator->speed, 2) << "out-quad: more than half-way at half time";
  EXPECT_LT(animator->speed, 3);
  // A total of 1.1 s runs past the one-second duration, so the speed must have landed exactly on
  // its target.
  world.Step(0.6);
  EXPECT_FLOAT_EQ(animator->speed, 3);
}

// ---- HUD holders ----

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    // The callback builds the scene's contents when LoadScene runs it, so it has to be registered
    // first.
    engine::SceneManager::Get().Register("Game", [](engine::Scene& s) {
      s.CreateObject("GameManager").AddComponent<pitmaw::GameManager>();
      s.CreateObject("Menu").AddComponent<pitmaw::MenuManager>();
      s.CreateObject("UI").AddComponent<pitmaw::UIManager>();
    });
    engine::SceneManager::Get().LoadScene("Game");
    world.Frames(3);
  }
  void TearDown() override { engine::Storage::Close(); }
  TestWorld world;
};

TEST_F(HudTest, TheHoldersRegisterAndTheMenuStartsPlay) {
  ASSERT_NE(pitmaw::GameManager::gm, nullptr);
  ASSERT_NE(pitmaw::UIManager::Instance, nullptr);
  pitmaw::MenuManager* menu = pitmaw::GameManager::gm->managers().ui;
  ASSERT_NE(menu, nullptr) << "the menu registers itself as the game manager's ui";
  GameObject& mainMenu = engine::CreateGameObject("MainMenu");
  // The menu panel is assigned by hand; StartGame must both hide it and set the session's started
  // flag.
  menu->mainMenu = &mainMenu;
  menu->StartGame();
  EXPECT_FALSE(mainMenu.activeSelf());
  EXPECT_TRUE(pitmaw::GameManager::gm->state().started);
}

TEST_F(HudTest, TheProgressBarFillsByTheShareOfObjectsTaken) {
  GameObject& levelObject = engine::CreateGameObject("Level");
  auto& level = levelObject.AddComponent<pitmaw::Level>();
  pitmaw::Level::Instance = &level;
  // With 8 objects in total and 2 still in the scene, 6 have been taken: 6 / 8 = 0.75.
  level.totalObjects = 8;
  level.objectsInScene = 2;
  auto& ui = *pitmaw::UIManager::Instance;
  auto& fill = engine::CreateUIObject("Fill").AddComponent<engine::Image>();
  fill.fillAmount = 0;
  ui.progressFillImage = &fill;
  ui.UpdateLevelProgress();
  // The bar eases towards its value, so time has to pass before the exact comparison.
  world.Step(0.45);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.75f);

  auto& fade = engine::CreateUIObject("Fade").AddComponent<engine::Image>();
  ui.fadePanel = &fade;
  // The panel is made fully opaque at once, before any step, and then fades out over time.
  ui.FadeAtStart();
  EXPECT_FLOAT_EQ(fade.color.a, 1);
  world.Step(1.35);
  EXPECT_FLOAT_EQ(fade.color.a, 0);

  auto& done = engine::CreateUIObject("Done").AddComponent<engine::Text>();
  ui.levelCompletedText = &done;
  // This runs the opposite way: the text starts transparent at once and fades in.
  ui.ShowLevelCompletedUI();
  EXPECT_FLOAT_EQ(done.color.a, 0);
  world.Step(0.65);
  EXPECT_FLOAT_EQ(done.color.a, 1);
}

}  // namespace
