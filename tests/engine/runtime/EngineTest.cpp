#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/routine/Invoker.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/scene/Recorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::Journal;
using pitmaw::testing::Only;
using pitmaw::testing::Recorder;
using pitmaw::testing::TestWorld;

namespace {

struct RecordingSystem : FrameSystem {
  explicit RecordingSystem(Journal& j) : journal(j) {}
  void PollInput() override { journal.push_back("input"); }
  void FixedStep(float dt) override { journal.push_back(dt == 0.02f ? "physics" : "physics?"); }
  void AfterFixedStep() override { journal.push_back("contacts"); }
  void Render() override { journal.push_back("render"); }
  Journal& journal;
};

Routine Waits(Journal& j) {
  for (;;) {
    co_await NextFrame();
    j.push_back("routine");
    co_await EndOfFrame();
    j.push_back("end-of-frame");
  }
}

}  // namespace

TEST(Engine, OneFrameRunsItsStepsInTheWrittenOrder) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  RecordingSystem system(j);
  world.engine.AddSystem(system);
  GameObject& go = CreateGameObject("go");
  auto& rec = go.AddComponent<Recorder>(j, "c");
  world.Frames(1, 0.02);  // wakes and starts it
  rec.StartRoutine(Waits(j));
  rec.InvokeRepeating([&] { j.push_back("invoke"); }, 0.0f, 0.02f);
  float v = 0;
  Tweens::To([&] { return v; },
             [&](float x) {
               v = x;
               j.push_back("tween");
             },
             1.0f, 10.0f);
  rec.onUpdate = [&](Recorder&) {
    if (Time::frameCount() == 3) Destroy(go);
  };
  rec.onDestroy = [&](Recorder&) { j.push_back("destroyed"); };
  j.clear();

  world.Frames(1, 0.02);
  EXPECT_EQ(j, (Journal{"input", "c.FixedUpdate", "physics", "contacts", "c.Update", "routine", "invoke",
                        "tween", "c.LateUpdate", "render", "end-of-frame"}));
  j.clear();
  world.Frames(1, 0.02);  // frame 3: the component destroys its object during Update
  // Its routine stops at once; its delayed calls and unbound tweens run until the object is gone.
  EXPECT_EQ(j, (Journal{"input", "c.FixedUpdate", "physics", "contacts", "c.Update", "c.OnDisable", "invoke",
                        "tween", "render", "c.OnDestroy", "destroyed"}));
  world.engine.RemoveSystem(system);
}

TEST(Engine, FixedStepsFollowTheAccumulatedScaledTime) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  RecordingSystem system(j);
  world.engine.AddSystem(system);
  world.Frames(10, 0.05);  // 0.5 s: 25 steps of 0.02 s
  EXPECT_EQ(Only(j, "physics").size(), 25u);
  j.clear();
  Time::SetTimeScale(0);
  world.Frames(10, 0.05);
  EXPECT_TRUE(Only(j, "physics").empty());
  EXPECT_EQ(Only(j, "render").size(), 10u);
  world.engine.RemoveSystem(system);
}

TEST(Engine, ALongStallAdvancesTheGameByAtMostAThirdOfASecond) {
  TestWorld world;
  world.Frames(1, 5.0);
  EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-6);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
}

TEST(Engine, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& a = CreateGameObject("a");
  auto& ra = a.AddComponent<Recorder>(j, "a");
  GameObject& b = CreateGameObject("b");
  auto& rb = b.AddComponent<Recorder>(j, "b");
  const RoutineHandle ha = ra.StartRoutine(Waits(j));
  const RoutineHandle hb = rb.StartRoutine(Waits(j));
  world.Frames(1);
  EXPECT_TRUE(ha.IsRunning());
  a.SetActive(false);
  EXPECT_FALSE(ha.IsRunning());
  a.SetActive(true);
  EXPECT_FALSE(ha.IsRunning());  // reactivation does not bring a routine back
  Destroy(b);
  EXPECT_FALSE(hb.IsRunning());
  // Starting on an inactive object is refused.
  a.SetActive(false);
  EXPECT_FALSE(ra.StartRoutine(Waits(j)).IsRunning());
  EXPECT_TRUE(world.log.Contains("the object is inactive"));
}

TEST(Engine, DelayedCallsAreCancelledOnDestroyButSurviveDeactivation) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& go = CreateGameObject("go");
  auto& rec = go.AddComponent<Recorder>(j, "go");
  rec.Invoke(
      "Ping", [&] { j.push_back("ping"); }, 0.1f);
  go.SetActive(false);
  world.Step(0.2);
  EXPECT_EQ(Only(j, "ping").size(), 1u);
  go.SetActive(true);
  rec.Invoke(
      "Ping", [&] { j.push_back("ping"); }, 0.1f);
  Destroy(go);
  world.Step(0.2);
  EXPECT_EQ(Only(j, "ping").size(), 1u);
}

TEST(Engine, TweensBoundToADestroyedObjectDie) {
  TestWorld world;
  GameObject& go = CreateGameObject("go");
  int calls = 0;
  Tweens::To([] { return 0.0f; }, [&](float) { ++calls; }, 1.0f, 1.0f).SetTarget(go);
  world.Frames(2);
  const int before = calls;
  EXPECT_GT(before, 0);
  Destroy(go);  // deleted only at the end of the next frame, but its tweens stop now
  world.Frames(5);
  EXPECT_EQ(calls, before);
}

// Everything the engine owns is built with it and gone with it: a second engine sees none of the
// first one's time, input, objects, routines, calls, tweens, remote values, ads or save folder.
TEST(Engine, EachEngineStartsFromFreshState) {
  Journal j;
  std::filesystem::path saveDir;
  {
    TestWorld world;
    saveDir = world.saveDir;
    Storage::Open(saveDir);
    Time::SetTimeScale(0.5f);
    Input::KeyPressed(Key::Space);
    GameObject& go = CreateGameObject("left over");
    auto& rec = go.AddComponent<Recorder>(j, "rec");
    DontDestroyOnLoad(CreateGameObject("resident"));
    world.Frames(3);
    rec.StartRoutine(Waits(j));
    rec.InvokeRepeating([] {}, 1, 1);
    Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).SetLoops(-1);
    RemoteValues::Instance().Deliver(nlohmann::json{{"I_LEVELS", 3}});
    RewardedVideoService::Instance().Configure({.availability = RewardedVideoSettings::Availability::Never});
  }
  TestWorld world;
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_EQ(SceneManager::Get().activeScene().objectCount(), 0u);
  EXPECT_EQ(SceneManager::Get().residentScene().objectCount(), 0u);
  EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
  EXPECT_EQ(Invoker::Instance().PendingCount(), 0u);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  EXPECT_FALSE(RemoteValues::Instance().IsInitialized());
  EXPECT_EQ(RemoteValues::Instance().GetInt("I_LEVELS", 1), 1);
  EXPECT_TRUE(RewardedVideoService::Instance().IsRewardedVideoAvailable());
  EXPECT_FALSE(Storage::IsOpen());
}

// The scenes go first when an engine ends: their components' last calls still reach the
// routines, delayed calls, tweens and the save folder, and what they save lands on disk.
TEST(Engine, SceneObjectsAreDestroyedWhileWhatTheyTouchStillRuns) {
  Journal j;
  std::filesystem::path saveDir;
  {
    TestWorld world;
    saveDir = world.saveDir;
    Storage::Open(saveDir);
    GameObject& go = CreateGameObject("saver");
    DontDestroyOnLoad(go);
    auto& rec = go.AddComponent<Recorder>(j, "saver");
    world.Frames(1);
    rec.StartRoutine(Waits(j));
    rec.onDestroy = [&j](Recorder& self) {
      self.StopAllRoutines();
      self.CancelInvoke();
      j.push_back("tweens killed " + std::to_string(Tweens::Kill(self.gameObject())));
      EXPECT_TRUE(Storage::Typed().SetInt("LastWords", 7));
    };
    Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 5.0f).SetTarget(go);
    world.Frames(2);
  }
  EXPECT_EQ(Only(j, "saver.OnDestroy").size(), 1u);
  EXPECT_EQ(Only(j, "tweens killed").size(), 1u);
  TestWorld world;
  Storage::Open(saveDir);
  EXPECT_EQ(Storage::Typed().GetInt("LastWords"), 7);
  Storage::Close();
}

// Remote values are delivered from the frame, on real time, in every kind of run.
TEST(Engine, RemoteValuesArriveFromTheFrameAfterTheirDelayOfRealTime) {
  TestWorld world;
  const auto file = world.saveDir / "remote.json";
  std::ofstream(file) << R"({"I_LEVELS": 4})";
  RemoteValues& remote = RemoteValues::Instance();
  remote.SetDeliveryDelay(0.5f);
  remote.LoadFile(file);
  int raised = 0;
  remote.onInitialized.AddListener([&] { ++raised; });
  Time::SetTimeScale(0);  // the delay is real time
  world.Frames(29);
  EXPECT_FALSE(remote.IsInitialized());
  EXPECT_EQ(remote.GetInt("I_LEVELS", 1), 1);
  world.Frames(2);
  EXPECT_TRUE(remote.IsInitialized());
  EXPECT_EQ(remote.GetInt("I_LEVELS", 1), 4);
  EXPECT_EQ(raised, 1);
}

TEST(EngineDeathTest, AStaticCallWithoutAnEngineNamesTheFix) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)SceneManager::Get(), "create an engine::Engine first");
  EXPECT_DEATH((void)Time::deltaTime(), "create an engine::Engine first");
  EXPECT_DEATH((void)Tweens::ActiveCount(), "create an engine::Engine first");
  EXPECT_DEATH((void)Storage::IsOpen(), "create an engine::Engine first");
#endif
}
