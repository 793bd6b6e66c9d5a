/*
 * Checks the life of the shared ABTest holder: which object becomes ABTest::instance, what a
 * second load of the boot scene does to it, and when its fields take up remote values. The tests
 * deliver JSON to RemoteValues, load "Boot" through the SceneManager and read the holder's fields.
 * Order matters: values delivered before the load reach a new holder, later ones wait for
 * LoadABTests.
 */
#include "game/foundation/ABTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RemoteValues.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneManager;
using nlohmann::json;
using pitmaw::ABTest;
using pitmaw::testing::TestWorld;

// A world with a "Boot" scene that carries one ABTest holder, as the real boot scene does.
class ABTestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values sit behind a static Instance(), so they are reset on both sides of a test to keep
    // deliveries from leaking into the next one.
    engine::RemoteValues::Instance().Reset();
    SceneManager::Get().Register(
        "Boot", [](engine::Scene& scene) { scene.CreateObject("ABTest").AddComponent<ABTest>(); });
  }
  void TearDown() override { engine::RemoteValues::Instance().Reset(); }
  static void Deliver(const json& values) { engine::RemoteValues::Instance().Deliver(values, "test.json"); }
  void LoadBoot() {
    SceneManager::Get().LoadScene("Boot");
    // The checks after a load rely on these frames having run, for instance to find a duplicate
    // already gone.
    world.Frames(2);
  }

  TestWorld world;
};

TEST_F(ABTestScene, TheFirstHolderStaysAndADuplicateDestroysItself) {
  ASSERT_EQ(ABTest::instance, nullptr);
  Deliver({{"F_HOLE_SPEED", 2.0}, {"I_REVIVE_DURATION", 7}});
  LoadBoot();
  ABTest* first = ABTest::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->hole_speed, 2.0f) << "the holder copies the values when it is created";
  EXPECT_EQ(first->revive_duration, 7);
  EXPECT_EQ(first->gameObject().scene(), &SceneManager::Get().residentScene());
  // A Ref can be tested after its object dies, which the raw pointer cannot, so it proves the
  // first object itself survived the second load.
  engine::Ref<engine::GameObject> firstObject(&first->gameObject());

  Deliver({{"F_HOLE_SPEED", 3.0}});
  LoadBoot();
  EXPECT_EQ(ABTest::instance, first);
  EXPECT_TRUE(firstObject);
  EXPECT_EQ(first->hole_speed, 2.0f) << "the duplicate neither replaced nor refreshed the holder";
  EXPECT_EQ(SceneManager::Get().activeScene().Find("ABTest"), nullptr) << "the duplicate is gone";
  int holders = 0;
  for (const auto* root : SceneManager::Get().residentScene().rootObjects())
    holders += root->GetComponent<ABTest>() != nullptr ? 1 : 0;
  EXPECT_EQ(holders, 1);
}

TEST_F(ABTestScene, ValuesChangedRemotelyAreSeenOnlyAfterLoadABTests) {
  LoadBoot();
  ABTest& holder = *ABTest::instance;
  EXPECT_EQ(holder.no_thanks_delay, 2.0f);
  Deliver({{"F_NO_THANKS_DELAY", 0.5}, {"B_CAN_SHOW_REVIVE", false}});
  // Running frames shows that the holder does not poll: 2.0 stays until the explicit reload.
  world.Frames(3);
  EXPECT_EQ(holder.no_thanks_delay, 2.0f);
  EXPECT_TRUE(holder.can_show_revive);
  holder.LoadABTests();
  EXPECT_EQ(holder.no_thanks_delay, 0.5f);
  EXPECT_FALSE(holder.can_show_revive);
}

TEST_F(ABTestScene, DestroyingTheHolderClearsInstance) {
  LoadBoot();
  ASSERT_NE(ABTest::instance, nullptr);
  engine::Destroy(ABTest::instance->gameObject());
  world.Frames(1);
  EXPECT_EQ(ABTest::instance, nullptr);
  LoadBoot();
  EXPECT_NE(ABTest::instance, nullptr) << "a new holder may take over once the old one is gone";
}

}  // namespace
