// The development keys in the game scene: without --dev-keys a keyboard changes nothing of an
// attempt; with them R restarts, Space ends the hole phase and X adds 100,000 power.
#include <gtest/gtest.h>

#include "game/foundation/DevKeys.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

class DevKeysTest : public GameSceneTest {
 protected:
  void TearDown() override {
    DevKeys::Enable(false);
    GameSceneTest::TearDown();
  }

  // Level 1 in play, the hole standing still.
  GameManager& Playing() {
    PastTheTeaching();
    GameManager& gm = StartAttempt();
    Tap({270, 450});
    EXPECT_TRUE(gm.state().started);
    return gm;
  }

  // Holds `key` for half a second.
  void Hold(engine::Key key) {
    bool down = false;
    finger.onFrame = [&] {
      if (!down) engine::Input::KeyPressed(key);
      down = true;
    };
    world.Step(0.5);
    finger.onFrame = [key] { engine::Input::KeyReleased(key); };
    world.Frames(1);
    finger.onFrame = nullptr;
  }
};

TEST_F(DevKeysTest, APlayersKeyboardChangesNothingOfTheAttempt) {
  ASSERT_FALSE(DevKeys::Enabled()) << "off unless the run asks for them";
  GameManager& gm = Playing();
  const engine::Ref<GameManager> attempt(&gm);
  for (engine::Key key : {engine::Key::X, engine::Key::Space, engine::Key::R, engine::Key::Z, engine::Key::S})
    Hold(key);
  EXPECT_EQ(gm.TotalPower(), 0.0f) << "X adds no power";
  EXPECT_FALSE(gm.state().gameOver) << "Space does not end the phase";
  world.Step(0.5);
  EXPECT_TRUE(attempt) << "R does not restart";
  EXPECT_EQ(GameManager::gm, &gm);
  EXPECT_FALSE(SceneLoadingController::IsLoading());
}

TEST_F(DevKeysTest, WithDevKeysXAddsPowerSpaceEndsThePhaseAndRRestarts) {
  DevKeys::Enable(true);
  GameManager& gm = Playing();
  Hold(engine::Key::X);
  EXPECT_GE(gm.TotalPower(), 100000.0f);
  EXPECT_FALSE(gm.state().gameOver);
  // An ordinary level's end: the run, then the end screen (a boss level would fight instead).
  GameManagerAccess::State(gm).isBossLevel = false;
  Hold(engine::Key::Space);
  EXPECT_TRUE(gm.state().gameOver);
  ASSERT_TRUE(PlayTheRun(gm, 90));

  // The won level plays out to the end screen; its multiplier declined, the next attempt loads.
  auto shown = [](const engine::GameObject* o) { return o && o->activeInHierarchy(); };
  for (int i = 0; i < 60 * 60 && !shown(Find("RewardNoThanksButton")); ++i) world.Frames(1);
  TapObject(Find("RewardNoThanksButton"));
  GameManager& second = NextAttempt(10);
  const engine::Ref<GameManager> attempt(&second);
  EXPECT_EQ(second.managers().levelManager->level, 2);
  Hold(engine::Key::R);
  world.Step(1.0);
  EXPECT_FALSE(attempt) << "R reloads the game scene";
}

}  // namespace
}  // namespace pitmaw::testing
