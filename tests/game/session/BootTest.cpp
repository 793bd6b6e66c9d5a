/*
 * Checks how the boot scene hands over to the game scene and how the game scene is reloaded
 * through an empty one. Scenes registers the three scenes and counts builds of the game, while
 * Services makes the publisher and the remote values ready or not and clears them afterwards.
 * LoadScene only asks for a load and a later frame carries it out, so the tests run frames between
 * a request and its check. In each test Scenes is declared before the world, so the counter that
 * the scene callback writes to outlives the engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Publisher.h"
#include "engine/services/RemoteValues.h"
#include "game/session/BootGame.h"
#include "game/session/SceneLoadingController.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::BootGame;
using pitmaw::SceneLoadingController;
using pitmaw::testing::TestWorld;

namespace {
// Boot, game and empty scenes; counts how often the game scene is built.
struct Scenes {
  int gameBuilds = 0;
  void Register() {
    auto& sm = SceneManager::Get();
    sm.Register("Boot", [](Scene& s) { s.CreateObject("boot").AddComponent<BootGame>(); });
    sm.Register("Game", [this](Scene&) { ++gameBuilds; });
    sm.Register("Empty", [](Scene&) {});
  }
};

struct Services {
  // DeliverNothing ends the wait for remote values without giving any, which counts as ready. In
  // the other case neither service ever becomes ready, so only the timeout can end the wait.
  Services(bool ready) {
    RemoteValues::Instance().Reset();
    if (ready) {
      Publisher::Initialize({});
      RemoteValues::Instance().DeliverNothing();
    } else {
      Publisher::Shutdown();
    }
  }
  ~Services() {
    Publisher::Shutdown();
    RemoteValues::Instance().Reset();
  }
};
}  // namespace

TEST(BootGame, LoadsTheGameAtTheEndOfTheFirstFrameWhenServicesAreReady) {
  Scenes scenes;
  TestWorld world;  // first: the services are its engine's
  Services services(true);
  scenes.Register();
  SceneManager::Get().LoadScene("Boot");
  world.Frames(1);  // builds the boot scene
  world.Frames(1);  // BootGame's first frame: ready, so the load is asked for at its end
  EXPECT_TRUE(SceneManager::Get().IsLoadPending());
  world.Frames(1);
  EXPECT_EQ(SceneManager::Get().activeScene().name(), "Game");
  EXPECT_EQ(scenes.gameBuilds, 1);
}

TEST(BootGame, GivesUpWaitingAfterTheTimeoutOfRealTime) {
  Scenes scenes;
  TestWorld world;
  Services services(false);
  scenes.Register();
  SceneManager::Get().LoadScene("Boot");
  world.Frames(1);
  Time::SetTimeScale(0);  // the wait counts real time
  // The two steps bracket the timeout: still booting after 4.9 s, and past it at 5.1 s. With the
  // time scale at 0, a wait in scaled time would never end.
  world.Step(4.9);
  EXPECT_EQ(SceneManager::Get().activeScene().name(), "Boot");
  world.Step(0.2);
  world.Frames(2);
  EXPECT_EQ(SceneManager::Get().activeScene().name(), "Game");
}

TEST(SceneLoadingController, ReloadsThroughEmptyAndRefusesASecondLoad) {
  Scenes scenes;
  TestWorld world;
  scenes.Register();
  SceneManager::Get().LoadScene("Game");
  world.Frames(1);
  std::vector<std::string> seen;
  // Added after the first load of the game, so the list holds only the reload: Empty, then Game.
  SceneManager::Get().sceneLoaded.AddListener([&](Scene& s) { seen.push_back(s.name()); });
  SceneLoadingController::LoadScene("Game");
  SceneLoadingController::LoadScene("Game");
  EXPECT_EQ(world.log.Count("[ERROR] A loading is already running"), 1u);
  world.Frames(10);
  EXPECT_EQ(seen, (std::vector<std::string>{"Empty", "Game"}));
  // One build from the first load and one from the reload; the refused request adds none.
  EXPECT_EQ(scenes.gameBuilds, 2);
  EXPECT_FALSE(SceneLoadingController::IsLoading());
  EXPECT_EQ(SceneManager::Get().residentScene().Find("SceneLoadingController"), nullptr);
}
