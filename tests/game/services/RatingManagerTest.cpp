// The rating prompt over runs of the app: the won levels it waits for in the first run, in a
// later run and after a decline, the answer that ends it for good, the first-run flag, and
// ShouldShowPopup telling whether the prompt is up.
#include "game/services/RatingManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/StoreReviewService.h"
#include "engine/storage/Storage.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

// One run of the app over a save folder that outlives it. Every level start loads the game
// scene, which makes its own prompt (and a rating manager that stays only the first time).
class AppRun {
 public:
  AppRun(const std::filesystem::path& saveDir, const nlohmann::json& remote) {
    engine::Storage::Open(saveDir);
    engine::RemoteValues::Instance().Deliver(remote, "test values");
    engine::SceneManager::Get().Register("Game", [this](engine::Scene&) {
      engine::CreateGameObject("ABTest").AddComponent<ABTest>();
      RatingManager& fresh = engine::CreateGameObject("RatingManager").AddComponent<RatingManager>();
      RatingManager& rating = RatingManager::instance ? *RatingManager::instance : fresh;
      panel = &engine::CreateUIObject("RatingPanel");
      engine::GameObject& popup = engine::CreateUIObject("RatingPopup", &panel->transform());
      panel->SetActive(false);
      rating.SetPrompt(*panel, popup.transform());
    });
  }
  ~AppRun() {
    engine::SceneManager::Get().Reset();  // the app closes: the resident manager goes with it
    engine::Storage::Close();
  }
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // A level start: true when it put the prompt up.
  bool LevelStart() {
    engine::SceneManager::Get().LoadScene("Game");
    world.Frames(2);
    RatingManager::instance->CheckForRating();
    world.Step(0.3);
    return panel->activeSelf();
  }
  void Win() { RatingManager::instance->IncrementLevel(); }
  // Levels won (each followed by the next level start) until the prompt shows; -1 if it never does.
  int WinsUntilPrompt(int limit) {
    for (int wins = 1; wins <= limit; ++wins) {
      Win();
      if (LevelStart()) return wins;
    }
    return -1;
  }
  RatingManager& rating() { return *RatingManager::instance; }

  TestWorld world;
  engine::GameObject* panel = nullptr;
};

const nlohmann::json kDelays = {{"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 3},
                                {"I_RATING_SESSION_FIRST_LEVEL_DELAY", 4},
                                {"I_RATING_NEXT_LEVEL_DELAY", 5}};

TEST(RatingManager, TheFirstRunWaitsForItsWinsAndADeclineForTheReAskTarget) {
  TempDir save;
  AppRun run(save.path(), kDelays);
  EXPECT_FALSE(run.LevelStart());
  run.LevelStart();  // a failed level counts nothing
  EXPECT_EQ(run.WinsUntilPrompt(10), 3);
  EXPECT_TRUE(run.world.log.Contains("Show Rating Panel"));
  EXPECT_TRUE(run.rating().ShouldShowPopup()) << "the prompt is up";

  run.rating().NoThanksClicked();
  run.world.Step(0.3);
  EXPECT_FALSE(run.panel->activeSelf());
  EXPECT_FALSE(run.rating().ShouldShowPopup());
  EXPECT_EQ(run.WinsUntilPrompt(10), 5);
  EXPECT_EQ(engine::StoreReviewService::Instance().requestCount(), 0);
}

TEST(RatingManager, ATargetOfZeroAsksAtTheFirstLevelStart) {
  TempDir save;
  AppRun run(save.path(), {{"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 0}});
  EXPECT_TRUE(run.LevelStart());
}

TEST(RatingManager, RatingAsksTheStoreOnceAndNoLaterRunAsks) {
  TempDir save;
  {
    AppRun run(save.path(), kDelays);
    run.LevelStart();
    ASSERT_EQ(run.WinsUntilPrompt(10), 3);
    run.rating().RateUsClicked();
    run.world.Step(0.3);
    EXPECT_EQ(SaveManager::LoadInt(RatingManager::KEY_RATING, 0), 1);
    EXPECT_EQ(engine::StoreReviewService::Instance().requestCount(), 1);
    EXPECT_FALSE(run.rating().ShouldShowPopup());
    EXPECT_EQ(run.WinsUntilPrompt(12), -1);
  }
  AppRun later(save.path(), {{"I_RATING_SESSION_FIRST_LEVEL_DELAY", 0}});
  EXPECT_FALSE(later.LevelStart());
  EXPECT_EQ(later.WinsUntilPrompt(6), -1);
  EXPECT_FALSE(later.rating().ShouldShowPopup());
}

TEST(RatingManager, AfterTheFirstRunLaterRunsUseTheSessionTarget) {
  TempDir save;
  {
    AppRun first(save.path(), kDelays);
    first.LevelStart();
    first.LevelStart();  // the second scene's copy of the manager goes at once
    EXPECT_TRUE(first.rating().isFirstLaunch());
    EXPECT_EQ(SaveManager::LoadInt(RatingManager::KEY_RATING_LAUNCH, 1), 1)
        << "a duplicate removing itself does not end the first run";
    first.world.engine.SetApplicationPaused(true);  // sent to the background
    EXPECT_EQ(SaveManager::LoadInt(RatingManager::KEY_RATING_LAUNCH, 1), 0);
  }
  AppRun later(save.path(), kDelays);
  later.LevelStart();
  EXPECT_FALSE(later.rating().isFirstLaunch());
  EXPECT_EQ(later.WinsUntilPrompt(10), 4) << "won levels of the first run do not count";
}

}  // namespace
}  // namespace pitmaw::testing
