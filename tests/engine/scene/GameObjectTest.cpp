#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/Recorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::Journal;
using pitmaw::testing::Only;
using pitmaw::testing::Recorder;
using pitmaw::testing::TestWorld;

TEST(GameObject, LifecycleRunsInCreationOrderAndStartPrecedesTheFirstUpdate) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& a = CreateGameObject("a");
  a.AddComponent<Recorder>(j, "a");
  GameObject& b = CreateGameObject("b");
  b.AddComponent<Recorder>(j, "b");
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  j.clear();
  world.Frames(1, 0.02);
  // A 0.02 s frame holds one fixed step, but FixedUpdate waits until a component has started.
  EXPECT_EQ(j, (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(GameObject, AnInactiveObjectWakesOnFirstActivationAndTogglesEnable) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& parent = CreateGameObject("parent");
  GameObject& child = CreateGameObject("child", &parent.transform());
  parent.SetActive(false);
  child.AddComponent<Recorder>(j, "c");
  EXPECT_TRUE(j.empty());  // nothing wakes under an inactive parent
  world.Frames(1);
  EXPECT_TRUE(Only(j, "Update").empty());
  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  auto* rec = child.GetComponent<Recorder>();
  rec->SetEnabled(false);
  EXPECT_EQ(j.back(), "c.OnDisable");
  EXPECT_FALSE(rec->isActiveAndEnabled());
}

TEST(GameObject, DestroyHidesNowAndDeletesAtTheEndOfTheFrame) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& parent = CreateGameObject("parent");
  GameObject& child = CreateGameObject("child", &parent.transform());
  child.AddComponent<Recorder>(j, "c");
  world.Frames(1);
  Ref<GameObject> childRef(&child);
  j.clear();
  Destroy(parent);
  EXPECT_TRUE(parent.IsDestroyed());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(j, (Journal{"c.OnDisable"}));
  EXPECT_TRUE(childRef);  // still there until the end of the frame
  world.Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(Only(j, "OnDestroy"), (Journal{"c.OnDestroy"}));
  EXPECT_TRUE(Only(j, "Update").empty());
}

TEST(GameObject, DestroyWithDelayWaitsScaledTime) {
  TestWorld world;
  GameObject& go = CreateGameObject("go");
  Ref<GameObject> ref(&go);
  Destroy(go, 0.5f);
  world.Step(0.4);
  EXPECT_TRUE(ref);
  world.Step(0.2);
  EXPECT_FALSE(ref);
}

TEST(GameObject, DestroyingFromOnDestroyAndDuringUpdateIsSafe) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& a = CreateGameObject("a");
  GameObject& b = CreateGameObject("b");
  Ref<GameObject> bRef(&b);
  auto& ra = a.AddComponent<Recorder>(j, "a");
  b.AddComponent<Recorder>(j, "b");
  ra.onUpdate = [&](Recorder&) { Destroy(a); };
  ra.onDestroy = [&](Recorder&) {
    if (bRef) Destroy(*bRef);
  };
  world.Frames(2);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(Only(j, "OnDestroy"), (Journal{"a.OnDestroy", "b.OnDestroy"}));
}

TEST(GameObject, GetComponentSearchesChildrenAndParentsWithOrWithoutInactive) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& root = CreateGameObject("root");
  GameObject& mid = CreateGameObject("mid", &root.transform());
  GameObject& leaf = CreateGameObject("leaf", &mid.transform());
  auto& rec = leaf.AddComponent<Recorder>(j, "leaf");
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rec);
  EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &rec);
  EXPECT_EQ(mid.GetComponent<Recorder>(), nullptr);
  mid.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &rec);
  std::vector<Recorder*> all;
  root.GetComponentsInChildren(all, true);
  EXPECT_EQ(all.size(), 1u);
  EXPECT_EQ(root.transform().Find("mid/leaf"), &leaf.transform());
}

TEST(GameObject, ApplicationPauseAndQuitReachActiveComponents) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  CreateGameObject("a").AddComponent<Recorder>(j, "a");
  GameObject& off = CreateGameObject("off");
  off.AddComponent<Recorder>(j, "off");
  off.SetActive(false);
  j.clear();
  world.engine.SetApplicationPaused(true);
  world.engine.SetApplicationPaused(false);
  world.engine.Quit();
  EXPECT_EQ(j, (Journal{"a.Pause", "a.Resume", "a.Quit"}));
  EXPECT_TRUE(world.engine.quitRequested());
}

TEST(GameObject, ChangesMadeDuringUpdateReachOnlyTheComponentsNotWalkedYet) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& hidden = CreateGameObject("hidden");
  hidden.SetActive(false);
  auto& b = CreateGameObject("b").AddComponent<Recorder>(j, "b");
  auto& a = CreateGameObject("a").AddComponent<Recorder>(j, "a");
  auto& c = CreateGameObject("c").AddComponent<Recorder>(j, "c");
  auto& d = CreateGameObject("d").AddComponent<Recorder>(j, "d");
  GameObject& g = CreateGameObject("g");
  g.AddComponent<Recorder>(j, "g");
  GameObject& f = CreateGameObject("f");
  f.AddComponent<Recorder>(j, "f");
  auto& e = CreateGameObject("e").AddComponent<Recorder>(j, "e");
  d.SetEnabled(false);  // never started
  world.Frames(1);
  b.SetEnabled(false);
  bool once = true;
  a.onUpdate = [&](Recorder&) {
    if (!once) return;
    once = false;
    c.SetEnabled(false);                                   // later in creation order: skipped from now
    d.SetEnabled(true);                                    // starts next frame, before its first Update
    g.transform().SetParent(&hidden.transform());          // under an inactive parent: no Update
    Destroy(f);                                            // hidden now, deleted at the end of the frame
    CreateGameObject("n").AddComponent<Recorder>(j, "n");  // from the next frame
  };
  e.onUpdate = [&](Recorder&) { b.SetEnabled(true); };  // b was walked already this frame
  j.clear();
  world.Frames(1);
  EXPECT_EQ(Only(j, ".Update"), (Journal{"a.Update", "e.Update"}));
  EXPECT_EQ(Only(j, "LateUpdate"), (Journal{"b.LateUpdate", "a.LateUpdate", "e.LateUpdate"}));
  EXPECT_EQ(Only(j, "f.On"), (Journal{"f.OnDisable", "f.OnDestroy"}));
  EXPECT_EQ(Only(j, "g.On"), (Journal{"g.OnDisable"}));
  j.clear();
  world.Frames(1);
  EXPECT_EQ(Only(j, "Start"), (Journal{"d.Start", "n.Start"}));
  EXPECT_EQ(Only(j, ".Update"), (Journal{"b.Update", "a.Update", "d.Update", "e.Update", "n.Update"}));
  g.transform().SetParent(nullptr);
  j.clear();
  world.Frames(1);
  EXPECT_EQ(Only(j, ".Update"),
            (Journal{"b.Update", "a.Update", "d.Update", "g.Update", "e.Update", "n.Update"}));
}

namespace {

// Overrides one hook each, one of them where only the class itself can name it.
class LateOnly : public Component {
 public:
  explicit LateOnly(Journal& j) : _j(j) {}
  void Start() override { _j.push_back("late.Start"); }
  void LateUpdate() override { _j.push_back("late.LateUpdate"); }

 private:
  Journal& _j;
};

class PrivateUpdate : public Component {
 public:
  explicit PrivateUpdate(Journal& j) : _j(j) {}

 private:
  void Update() override { _j.push_back("private.Update"); }
  Journal& _j;
};

class Silent : public Component {};

}  // namespace

TEST(GameObject, AComponentGetsTheFrameHooksItsTypeOverridesInCreationOrder) {
  Journal j;  // outlives the world, whose teardown still calls into the recorders
  TestWorld world;
  GameObject& go = CreateGameObject("go");
  go.AddComponent<Recorder>(j, "first");
  go.AddComponent<PrivateUpdate>(j);
  go.AddComponent<Silent>();
  go.AddComponent<LateOnly>(j);
  go.AddComponent<Recorder>(j, "last");
  world.Frames(1, 0.02);
  EXPECT_EQ(Only(j, "Update"), (Journal{"first.Update", "private.Update", "last.Update", "first.LateUpdate",
                                        "late.LateUpdate", "last.LateUpdate"}));
  EXPECT_EQ(Only(j, "Start"), (Journal{"first.Start", "late.Start", "last.Start"}));
}
