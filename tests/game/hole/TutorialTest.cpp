// The first-play demonstration: a model hole slides under a row of weapons, each drops as the
// hole reaches it and raises the counter (the last one by 3), and the scene resets to go again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/hole/Tutorial.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

class TutorialTest : public ::testing::Test {
 protected:
  TutorialTest() {
    engine::Physics::ResetLayerCollisionMatrix();
    world.engine.AddSystem(physics);
  }
  ~TutorialTest() override { world.engine.RemoveSystem(physics); }

  // A stage of `weapons` boxes 0.1 apart along -x, the hole at the origin; shown at once.
  Tutorial& Build(int weapons) {
    stage = &engine::CreateGameObject("Stage");
    stage->SetActive(false);
    engine::GameObject& hole = engine::CreateGameObject("Hole", &stage->transform());
    auto& trigger = hole.AddComponent<engine::SphereCollider>();
    trigger.SetRadius(0.03f);
    trigger.SetIsTrigger(true);
    auto& tutorial = stage->AddComponent<Tutorial>();
    tutorial.hole = &hole.transform();
    hole.AddComponent<TutorialTrigger>().tutorial = &tutorial;
    for (int i = 0; i < weapons; ++i) {
      engine::GameObject& w = engine::CreateGameObject("Weapon" + std::to_string(i), &stage->transform());
      w.SetTag(Tutorial::kCollectibleTag);
      w.transform().SetLocalPosition({-0.1f * static_cast<float>(i + 1), 0, 0});
      w.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(0.04f));
      auto& body = w.AddComponent<engine::Rigidbody>();
      body.SetIsKinematic(true);
      tutorial.weapons.push_back(&body);
    }
    engine::GameObject& ui = engine::CreateUIObject("Counter");
    tutorial.progressBar = &ui.AddComponent<engine::Slider>();
    tutorial.progressBar->maxValue = 100;
    tutorial.progressBarText = &engine::CreateUIObject("Value", &ui.transform()).AddComponent<engine::Text>();
    engine::Text& score = engine::CreateUIObject("ScoreText", &ui.transform()).AddComponent<engine::Text>();
    score.SetText("+1");
    score.gameObject().SetActive(false);
    tutorial.textVFX = &score;
    stage->SetActive(true);
    return tutorial;
  }

  // The counter's text, sampled after every frame until `seconds` have passed, without repeats.
  std::vector<std::string> CountsOver(const Tutorial& tutorial, double seconds) {
    std::vector<std::string> seen;
    for (double t = 0; t < seconds; t += TestWorld::kFrame) {
      world.Frames(1);
      const std::string& text = tutorial.progressBarText->text();
      if (seen.empty() || seen.back() != text) seen.push_back(text);
    }
    return seen;
  }

  size_t ScoreTexts() const {
    size_t n = 0;
    for (engine::Transform* child : tutorial()->progressBar->transform().children())
      if (child->gameObject().name() == "TextVFX" && !child->gameObject().IsDestroyed()) ++n;
    return n;
  }
  Tutorial* tutorial() const { return stage->GetComponent<Tutorial>(); }

  TestWorld world;
  engine::PhysicsWorld physics;
  engine::GameObject* stage = nullptr;
};

TEST_F(TutorialTest, EachWeaponRaisesTheCounterByOneAndTheLastByThreeThenTheSceneResets) {
  Tutorial& demo = Build(4);
  // One loop: 1 s still, the 1.5 s slide (every weapon drops on the way), the rest of 2.5 s.
  EXPECT_EQ(CountsOver(demo, 3.45), (std::vector<std::string>{"", "1", "2", "3", "6"}));
  EXPECT_EQ(ScoreTexts(), 4u) << "one floating text per weapon";
  for (const engine::Rigidbody* body : demo.weapons) EXPECT_FALSE(body->isKinematic()) << "fallen in";
  EXPECT_EQ(demo.index, 0) << "the last weapon starts the count of the row again";

  world.Step(0.1);  // the reset
  EXPECT_EQ(demo.progressBarText->text(), "0");
  EXPECT_FLOAT_EQ(demo.progressBar->value(), 0);
  EXPECT_FLOAT_EQ(demo.hole->localPosition().x, 0);
  for (size_t i = 0; i < demo.weapons.size(); ++i) {
    EXPECT_TRUE(demo.weapons[i]->isKinematic());
    EXPECT_NEAR(demo.weapons[i]->transform().localPosition().x, -0.1f * static_cast<float>(i + 1), 1e-5f);
    EXPECT_NEAR(demo.weapons[i]->transform().localPosition().y, 0, 1e-5f) << "back on the ground";
  }
  // And again, from its first pose (up to just before the next reset).
  EXPECT_EQ(CountsOver(demo, 3.35), (std::vector<std::string>{"0", "1", "2", "3", "6"}));
}

TEST_F(TutorialTest, ARestartMidLoopStartsFromTheFirstPoseWithTheCountAtZero) {
  Tutorial& demo = Build(4);
  world.Step(2.0);  // two weapons have dropped
  ASSERT_GT(demo.index, 0);
  demo.ShowTutorial();
  EXPECT_EQ(demo.index, 0);
  EXPECT_EQ(demo.progressBarText->text(), "0");
  EXPECT_EQ(CountsOver(demo, 3.45), (std::vector<std::string>{"0", "1", "2", "3", "6"}));

  // Hidden and shown again mid-loop: the same.
  world.Step(2.0);
  stage->SetActive(false);
  stage->SetActive(true);
  EXPECT_EQ(demo.index, 0);
  EXPECT_EQ(CountsOver(demo, 3.45), (std::vector<std::string>{"0", "1", "2", "3", "6"}));
}

}  // namespace
}  // namespace pitmaw::testing
