// The run in the game scene as the app builds it: level 0's run played by a finger from the hole
// phase to the unlock and the end screen, an ordinary level's losing run to its sad stop and the
// best-score wall and power-bar marker it leaves, and the best-score keys of replayed levels.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <numeric>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/EOLManager.h"
#include "game/run/EnemyStickman.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerStickman.h"
#include "game/run/RunOutcome.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using engine::GameObject;

class RunScene : public HomeScreenTest {
 protected:
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += TestWorld::kFrame) world.Frames(1);
    return done();
  }
  // The finger goes down on the steering hint (which starts the run) and stays there.
  void PressStart() {
    GameObject* hint = Find("SwerveTutorial");
    ASSERT_TRUE(hint && hint->activeInHierarchy());
    const engine::Vector2 at = CentreOf(*hint);
    finger.onFrame = [at] { engine::Input::PointerPressed(0, at); };
    world.Frames(1);
    finger.onFrame = nullptr;
  }
  void Lift() {
    finger.onFrame = [] { engine::Input::PointerReleased(0, engine::Input::mousePosition()); };
    world.Frames(1);
    finger.onFrame = nullptr;
  }
  static int Left(const PlayerStickman& runner) {
    return std::accumulate(runner._weaponsCount.begin(), runner._weaponsCount.end(), 0);
  }
  // Enemies standing (not shattered) at or before world z `upTo`, and after it.
  static std::pair<int, int> Standing(const EOLManager& eol, float upTo) {
    int before = 0, after = 0;
    for (GameObject* group : eol.enemyGroups()) {
      std::vector<EnemyStickman*> enemies;
      group->GetComponentsInChildren<EnemyStickman>(enemies, true);
      for (const EnemyStickman* e : enemies)
        if (e->isAlive && !e->isImmune) ++(e->transform().position().z <= upTo ? before : after);
    }
    return {before, after};
  }
};

TEST_F(RunScene, LevelZeroRunsFromTheHoleThroughEveryGateToTheUnlockAndTheEndScreen) {
  GameManager& gm = StartAttempt();
  ASSERT_TRUE(gm.state().isLevel0);
  EXPECT_FALSE(gm.state().isBossLevel) << "level 0 is never a boss level";
  TapObject(Find("FirstTutorialOkButton"));
  world.Step(0.5);
  SwallowEveryWeapon(gm, 120);
  ASSERT_TRUE(gm.state().gameOver);
  EOLManager& eol = *gm.managers().eolManager;
  PlayerStickman& runner = *eol._playerStickman;
  const int collected = static_cast<int>(gm.managers().pc->collectedWeapons.size());
  ASSERT_GT(collected, 0);

  // The camera dives into the hole and comes out at the run.
  ASSERT_TRUE(RunUntil([&] { return eol.transitionStarted(); }, 3));
  world.Step(1.2);
  EXPECT_EQ(engine::Physics::gravity().y, -25.0f) << "the run's own gravity";
  ASSERT_TRUE(RunUntil([&] { return eol._canPlayerMove; }, 8));
  EXPECT_EQ(eol.camTransform->parent(), &runner.transform()) << "the camera rides with the runner";

  // The gates in path order: values up by 0.1 from 1.1, the colours in turn, their labels, and an
  // enemy group 5 m before each (level 0's row of the table is the first, not row -1).
  const int sections = gm.managers().levelManager->eolSections;
  ASSERT_EQ(eol.allMultipliers.size(), static_cast<size_t>(2 + 3 * sections));
  ASSERT_EQ(eol.enemyGroups().size(), eol.allMultipliers.size());
  ASSERT_FALSE(eol.multiplierMats.empty());
  float lastZ = -1e9f;
  for (size_t i = 0; i < eol.allMultipliers.size(); ++i) {
    SCOPED_TRACE(i);
    const Multiplier& gate = *eol.allMultipliers[i];
    const float z = gate.transform().position().z;
    EXPECT_GT(z, lastZ);
    lastZ = z;
    EXPECT_NEAR(gate.multiplierValue, 1.1f + 0.1f * static_cast<float>(i), 1e-4f);
    EXPECT_EQ(gate.material(), eol.multiplierMats[i % eol.multiplierMats.size()]);
    ASSERT_FALSE(gate.multiplierTexts.empty());
    EXPECT_EQ(gate.multiplierTexts[0]->text(), Multiplier::Label(gate.multiplierValue));
    EXPECT_NEAR(eol.enemyGroups()[i]->transform().position().z, z - 5, 1e-3f);
  }

  // Level 0 collects what it needs: the run reaches the finish, and its rhythm spreads the
  // weapons over the walk.
  EXPECT_TRUE(runner.shouldPlayerWin);
  EXPECT_FLOAT_EQ(runner.finalTarget, eol._endPoint->position().z);
  EXPECT_TRUE(std::isfinite(runner.fireRate));
  EXPECT_GT(runner.fireRate, 0);

  PressStart();
  EXPECT_TRUE(eol.runStarted());
  // Every weapon is thrown before the finish, every gate passed, every enemy in the way shattered.
  ASSERT_TRUE(RunUntil([&] { return runner.finishStarted(); }, 40));
  Lift();
  EXPECT_EQ(Left(runner), 0);
  EXPECT_TRUE(runner._allWeapons.empty());
  EXPECT_GT(runner.thrown(), 0);
  EXPECT_EQ(eol.GatesPassed(), static_cast<int>(eol.allMultipliers.size()));
  EXPECT_NEAR(runner.multiplierValue, eol.allMultipliers.back()->multiplierValue, 1e-4f);
  world.Frames(2);
  EXPECT_EQ(Standing(eol, 1e9f).first, 0);

  // A second contact with the line starts nothing more: one finish, one progress.
  GameObject* line = Find("Finish");
  ASSERT_NE(line, nullptr);
  runner.OnTriggerEnter(*line->GetComponent<engine::Collider>());
  ASSERT_TRUE(RunUntil([&] { return eol.unlockShown(); }, 6));
  EXPECT_EQ(engine::Analytics::Count("Runner_Levels:Duration:0"), 1u);
  ASSERT_TRUE(RunUntil([&] { return Shown("WeaponNoThanksButton"); }, 6));
  EXPECT_EQ(eol.weaponUnlockedText->text(), "SHOTGUN SHELLS\nUNLOCKED!");
  EXPECT_FALSE(gm.state().isRoundDone) << "the unlock waits for its answer";
  // "No thanks" goes on to the end screen as the claim does.
  Press("WeaponNoThanksButton");
  EXPECT_TRUE(gm.state().isRoundDone);
  EXPECT_TRUE(gm.state().isWin);
  EXPECT_EQ(engine::Analytics::Count("Runner_Levels:Duration:0"), 1u);
}

// A slow device (a page in a browser under load) draws a few frames a second: one frame carries
// the runner further than a gate is deep, between two physics steps. Every gate it crosses still
// counts, and the winner's multiplier is the last gate's.
TEST_F(RunScene, LongFramesCarryTheRunnerThroughGatesThatStillCount) {
  GameManager& gm = StartAttempt();
  TapObject(Find("FirstTutorialOkButton"));
  world.Step(0.5);
  SwallowEveryWeapon(gm, 120);
  EOLManager& eol = *gm.managers().eolManager;
  PlayerStickman& runner = *eol._playerStickman;
  ASSERT_TRUE(RunUntil([&] { return eol._canPlayerMove; }, 12));
  PressStart();
  for (int frame = 0; frame < 200 && !runner.finishStarted(); ++frame) world.Frames(1, 0.25);
  ASSERT_TRUE(runner.finishStarted());
  EXPECT_EQ(eol.GatesPassed(), static_cast<int>(eol.allMultipliers.size()));
  EXPECT_NEAR(runner.multiplierValue, eol.allMultipliers.back()->multiplierValue, 1e-4f);
}

TEST_F(RunScene, ALosingRunStopsShortWithItsGatesAndLeavesTheBestScoreWallForTheNextTry) {
  const nlohmann::json remote = {{"I_BOSS_FREQUENCY", 5}, {"B_CAN_SHOW_REVIVE", false}};
  GameManager& gm = Home(remote, 9, 1);
  ASSERT_FALSE(gm.state().isBossLevel);
  SwallowEveryWeapon(gm, 60);
  ASSERT_TRUE(gm.state().gameOver);
  // Half the power needed: the runner gets about half way.
  const int power = static_cast<int>(gm.TotalPower());
  ASSERT_GT(power, 0);
  GameManagerAccess::State(gm).powerRequiredForThisLevel = 2 * power;
  EOLManager& eol = *gm.managers().eolManager;
  PlayerStickman& runner = *eol._playerStickman;
  ASSERT_TRUE(RunUntil([&] { return eol._canPlayerMove; }, 15));

  const float startZ = eol._startPoint->position().z, endZ = eol._endPoint->position().z;
  const int steps = run::CountSteps(0.5f * (endZ - startZ));
  ASSERT_GT(steps, 0);
  EXPECT_FALSE(runner.shouldPlayerWin);
  EXPECT_EQ(eol.targetMultValue, steps);
  EXPECT_FLOAT_EQ(runner.finalTarget, startZ - runner.finalTargetOffset + 10.0f * static_cast<float>(steps));
  EXPECT_EQ(SaveManager::LoadInt(EOLManager::KEY_BESTSCORE, -1), steps);
  EXPECT_EQ(SaveManager::LoadInt(EOLManager::KEY_BESTSCORE_VALUE, -1), power);

  PressStart();
  ASSERT_TRUE(RunUntil([&] { return runner.stoppedShort(); }, 40));
  Lift();
  EXPECT_TRUE(eol.timeUp());
  EXPECT_TRUE(world.log.Contains("Time up! Finish all weapons"));
  EXPECT_FALSE(runner.finishStarted());
  EXPECT_EQ(eol.GatesPassed(), steps) << "a gate for every whole step, none past the stop";
  EXPECT_NEAR(runner.multiplierValue, eol.allMultipliers[static_cast<size_t>(steps - 1)]->multiplierValue,
              1e-4f);
  const auto [before, after] = Standing(eol, runner.finalTarget + runner.finalTargetOffset);
  EXPECT_EQ(before, 0);
  EXPECT_GT(after, 0) << "the groups past the stop still stand";
  for (const engine::Text* count : Views(gm).hud.weaponCount)
    if (count) {
      EXPECT_EQ(count->text(), "0");
    }
  world.Step(1.5);
  EXPECT_TRUE(gm.state().isRoundDone);
  EXPECT_FALSE(gm.state().isWin);

  // The next try starts with the default gravity, and its run shows the wall where this one
  // stopped.
  GameManager& next = Home(remote, 9, 1);
  EXPECT_EQ(engine::Physics::gravity().y, -9.81f);
  // The power bar marks the power of the best losing try.
  const engine::Slider* marker = Views(next).hud.bestAttackPowerSlider;
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->gameObject().activeInHierarchy());
  EXPECT_NE(Views(next).hud.bestAttackPowerValue->text().find(std::to_string(power)), std::string::npos);
  EOLManager& again = *next.managers().eolManager;
  again.SetupBestScoreWall();
  ASSERT_TRUE(again.bestScoreWall->activeSelf());
  EXPECT_FLOAT_EQ(again.bestScoreWall->transform().localPosition().z,
                  10.0f * static_cast<float>(steps) + EOLManager::kBestWallOffset);
}

TEST_F(RunScene, TheBestScoreKeysChangeOnAFurtherLossAndAWinButNeverOnAReplayedLevel) {
  struct Case {
    bool custom;
    float share;  // of the requirement collected
    int best, bestValue;
  };
  // Stored before: a best of 1 step with 7 power. The scene's path without sections is 23 m.
  const Case cases[] = {
      {false, 0.9f, 2, 45},   // 20.7 m: 2 steps, further than the best
      {false, 0.2f, 1, 7},    // 4.6 m: 0 steps, not further
      {false, 1.0f, -1, -1},  // a win clears the best
      {true, 0.9f, 1, 7},     // a replayed level leaves them alone
      {true, 1.0f, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "custom " << c.custom << ", share " << c.share);
    GameManager& gm = Home({}, 9, 2);
    SaveManager::SaveInt(EOLManager::KEY_BESTSCORE, 1);
    SaveManager::SaveInt(EOLManager::KEY_BESTSCORE_VALUE, 7);
    gm.managers().levelManager->isCustomLevel = c.custom;
    GameManagerAccess::State(gm).powerRequiredForThisLevel = 50;
    gm.managers().pc->SetTotalPower(50 * c.share);
    EOLManager& eol = *gm.managers().eolManager;
    eol.CheckDistanceToTravel();
    EXPECT_EQ(SaveManager::LoadInt(EOLManager::KEY_BESTSCORE, -1), c.best);
    EXPECT_EQ(SaveManager::LoadInt(EOLManager::KEY_BESTSCORE_VALUE, -1), c.bestValue);
    eol.SetupBestScoreWall();
    EXPECT_EQ(eol.bestScoreWall->activeSelf(), !c.custom && c.best > 0);
  }
}

}  // namespace
}  // namespace pitmaw::testing
