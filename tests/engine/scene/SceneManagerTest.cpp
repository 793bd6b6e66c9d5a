/*
 * Checks scene loading, prefab instantiation and object pooling, mainly through the order of
 * lifecycle calls that Recorder components write to a journal. TwoScenes registers two scene
 * builders with the shared SceneManager; a test then asks for a load and steps TestWorld by a
 * frame before it looks at the result. Prefab templates are registered by name and instantiated
 * directly or through the pool.
 */
#include <gtest/gtest.h>

#include "engine/scene/ObjectPool.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/Recorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::Journal;
using pitmaw::testing::Only;
using pitmaw::testing::Recorder;
using pitmaw::testing::TestWorld;

namespace {
// The builders capture this, so the object must stay in place while the scenes can still be
// loaded. Boot is registered first and Game second, which gives them the build indices 0 and 1.
struct TwoScenes {
  Journal journal;
  void Register() {
    auto& sm = SceneManager::Get();
    sm.Register("Boot", [this](Scene& s) {
      GameObject& keeper = s.CreateObject("keeper");
      keeper.AddComponent<Recorder>(journal, "keeper");
      // Puts keeper in the resident scene, where it is still found after Game has replaced Boot.
      // boot-only gets no such call and goes with its scene.
      DontDestroyOnLoad(keeper);
      s.CreateObject("boot-only").AddComponent<Recorder>(journal, "boot");
    });
    sm.Register("Game", [this](Scene& s) {
      GameObject& a = s.CreateObject("a");
      a.AddComponent<Recorder>(journal, "a");
      // b is a child of a, so the journal also shows that the parent wakes before its child.
      s.CreateObject("b", &a.transform()).AddComponent<Recorder>(journal, "b");
    });
  }
};
}  // namespace

TEST(SceneManager, ASceneIsBuiltWholeBeforeAnythingWakes) {
  TwoScenes scenes;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  scenes.Register();
  SceneManager::Get().LoadScene("Game");
  world.Frames(1);
  // The whole journal is compared, so a Start or Update in the frame that loads the scene would
  // fail here as well.
  EXPECT_EQ(scenes.journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  EXPECT_EQ(SceneManager::Get().activeScene().name(), "Game");
  EXPECT_EQ(SceneManager::Get().activeScene().buildIndex(), 1);
}

TEST(SceneManager, ResidentObjectsSurviveLoadsAndOthersAreDestroyed) {
  TwoScenes scenes;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  scenes.Register();
  SceneManager::Get().LoadScene(0);
  world.Frames(1);
  SceneManager::Get().LoadScene("Game");
  world.Frames(1);
  // keeper has a recorder too, so a single line shows both halves: boot was destroyed and the
  // resident was not.
  EXPECT_EQ(Only(scenes.journal, "OnDestroy"), (Journal{"boot.OnDestroy"}));
  EXPECT_NE(SceneManager::Get().residentScene().Find("keeper"), nullptr);
  EXPECT_EQ(SceneManager::Get().activeScene().Find("boot-only"), nullptr);
  SceneManager::Get().LoadScene("Game");  // reloading the same scene rebuilds it
  world.Frames(1);
  // The journal is not cleared between loads, so the 2 entries are one Awake from each load of
  // Game.
  EXPECT_EQ(Only(scenes.journal, "a.Awake").size(), 2u);
}

TEST(SceneManager, AsyncLoadFinishesOnALaterFrameAndCanWaitForActivation) {
  TwoScenes scenes;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  scenes.Register();
  auto op = SceneManager::Get().LoadSceneAsync("Game");
  // While this is false the load holds at progress 0.9 and is not done, even after three frames;
  // setting it to true lets the next frame finish it.
  op->allowSceneActivation = false;
  world.Frames(3);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  world.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::Get().activeScene().name(), "Game");

  auto unload = SceneManager::Get().UnloadUnusedAssets();
  int released = 0;
  // The listener is added after the request and is still called once, so the signal comes during
  // the next frame and not inside UnloadUnusedAssets.
  SceneManager::Get().unloadUnusedAssets.AddListener([&] { ++released; });
  world.Frames(1);
  EXPECT_TRUE(unload->isDone());
  EXPECT_EQ(released, 1);
}

TEST(SceneManager, UnknownScenesAreReportedAndIgnored) {
  TwoScenes scenes;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  scenes.Register();
  SceneManager::Get().LoadScene("Nowhere");
  // Only the indices 0 and 1 are registered, so 7 is unknown. Neither bad request may leave a load
  // pending.
  SceneManager::Get().LoadScene(7);
  EXPECT_FALSE(SceneManager::Get().IsLoadPending());
  EXPECT_TRUE(world.log.Contains("no scene named 'Nowhere'"));
  EXPECT_TRUE(world.log.Contains("build index 7"));
}

TEST(Prefab, InstantiateWakesTheWholeTemplateAfterItIsBuilt) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  Prefabs::Register("Pair", [&](GameObject& root) {
    auto& r = root.AddComponent<Recorder>(j, "root");
    // Runs inside the root's Awake, just after its entry is written, so child-present lands
    // between root.Awake and root.OnEnable in the expected journal.
    r.onAwake = [&](Recorder& self) {
      // The child exists already when the root wakes.
      j.push_back(self.transform().childCount() == 1 ? "child-present" : "child-missing");
    };
    CreateGameObject("child", &root.transform()).AddComponent<Recorder>(j, "child");
  });
  GameObject* go = Instantiate("Pair", Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(j, (Journal{"root.Awake", "child-present", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  EXPECT_EQ(go->name(), "Pair");
  EXPECT_EQ(go->rectTransform(), nullptr);
  Prefabs::RegisterUI("Label", [](GameObject&) {});
  GameObject* label = Instantiate("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->rectTransform(), nullptr);
  EXPECT_EQ(Instantiate("Missing"), nullptr);
  EXPECT_TRUE(world.log.Contains("no template named 'Missing'"));
  // The Pair template holds a reference to this test's journal, so it is removed before the
  // journal goes out of scope.
  Prefabs::Clear();
}

TEST(ObjectPool, ReuseRerunsEnableAndDelayedReturnsWait) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  Prefabs::Register("Shot", [&](GameObject& root) { root.AddComponent<Recorder>(j, "shot"); });
  ObjectPool& pool = ObjectPool::Get();
  GameObject* first = pool.Spawn("Shot", {0, 0, 0});
  ASSERT_NE(first, nullptr);
  // The delay runs on world time: after 0.25 s the object is still active, and after 0.75 s in all
  // it is inactive and idle in the pool.
  pool.Despawn(*first, 0.5f);
  world.Step(0.25);
  EXPECT_TRUE(first->activeSelf());
  world.Step(0.5);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(pool.IdleCount("Shot"), 1u);
  GameObject* second = pool.Spawn("Shot", {4, 0, 0});
  // The same pointer means that the idle instance was reused, which is why there is one Awake but
  // two OnEnable entries. Its position comes from the second Spawn.
  EXPECT_EQ(second, first);
  EXPECT_FLOAT_EQ(second->transform().position().x, 4.0f);
  EXPECT_EQ(Only(j, "Awake").size(), 1u);
  EXPECT_EQ(Only(j, "OnEnable").size(), 2u);
  Prefabs::Clear();
}

TEST(ObjectPool, InstancesGoWithTheirScene) {
  Journal j;
  TwoScenes scenes;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  scenes.Register();
  Prefabs::Register("Shot", [&](GameObject& root) { root.AddComponent<Recorder>(j, "shot"); });
  SceneManager::Get().LoadScene("Game");
  world.Frames(1);
  GameObject* shot = ObjectPool::Get().Spawn("Shot", {0, 0, 0});
  ObjectPool::Get().Despawn(*shot);
  // Loading Game again destroys the scene that holds the idle shot. The pool must forget it, or
  // the next Spawn would hand out a destroyed object.
  SceneManager::Get().LoadScene("Game");
  world.Frames(1);
  EXPECT_EQ(ObjectPool::Get().IdleCount("Shot"), 0u);
  GameObject* fresh = ObjectPool::Get().Spawn("Shot", {0, 0, 0});
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->scene(), &SceneManager::Get().activeScene());
  Prefabs::Clear();
}
