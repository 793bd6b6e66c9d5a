// Utils helpers that act on the scene and the engine's time.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/foundation/Utils.h"
#include "tests/support/TestWorld.h"

namespace {

using pitmaw::Utils;
using pitmaw::testing::TestWorld;

// What is checked is the layer number: it reaches grandchildren and inactive objects, while an
// object outside the hierarchy keeps layer 0.
TEST(ChangeLayerRecursively, SetsTheWholeHierarchyActiveOrNot) {
  TestWorld world;
  auto& root = engine::CreateGameObject("root");
  auto& child = engine::CreateGameObject("child", &root.transform());
  auto& hidden = engine::CreateGameObject("hidden", &child.transform());
  hidden.SetActive(false);
  auto& other = engine::CreateGameObject("other");
  Utils::ChangeLayerRecursively(&root, 10);
  EXPECT_EQ(root.layer(), 10);
  EXPECT_EQ(child.layer(), 10);
  EXPECT_EQ(hidden.layer(), 10);
  EXPECT_EQ(other.layer(), 0);
  Utils::ChangeLayerRecursively(nullptr, 3);  // nothing to do, no crash
}

TEST(ChangeTimeScale, RampsLinearlyOnRealTimeAfterTheDelayAndScalesThePhysicsStep) {
  TestWorld world;
  ASSERT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Utils::timeScaleTween.IsActive());
  // Target 0.2, a ramp of 1 second, after a delay of 0.5 second.
  Utils::ChangeTimeScale(0.2f, 1.0f, 0.5f);
  EXPECT_TRUE(Utils::timeScaleTween.IsActive());
  world.Step(0.45);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "still waiting for the delay";
  // One second in all, so 0.5 into the ramp: 1 - 0.8 * 0.5 = 0.6. The tolerance allows for frame
  // steps.
  world.Step(0.55);  // half of the ramp, in real seconds although time is slowing
  EXPECT_NEAR(engine::Time::timeScale(), 0.6f, 0.03f);
  // The physics step follows the scale all along the ramp, from a base of 0.02; at the end it is
  // 0.2 * 0.02 = 0.004.
  EXPECT_NEAR(engine::Time::fixedDeltaTime(), engine::Time::timeScale() * 0.02f, 1e-6f);
  // Brings the total to 1.6 seconds, past the end at 1.5, so the tween must have finished.
  world.Step(0.6);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.004f);
  EXPECT_FALSE(Utils::timeScaleTween.IsActive());
}

}  // namespace
