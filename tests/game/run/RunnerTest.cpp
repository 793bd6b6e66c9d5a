// The runner on its own (no game manager): the weapons each firing step uses per kind, the start
// taken once, the contacts with gates, the gem and the finish, a winning walk that ends without
// the finish line's contact, and the reach that spares immune enemies and those past the stop.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/foundation/ABTestValues.h"
#include "game/run/EOLTuning.h"
#include "game/run/EnemyGroups.h"
#include "game/run/EnemyStickman.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerStickman.h"
#include "game/run/RunLayers.h"
#include "game/run/RunnerBuilder.h"
#include "game/run/Weapon.h"
#include "tests/game/run/RunFixture.h"

namespace pitmaw::testing {
namespace {

using engine::GameObject;

class Runner : public RunTest {
 protected:
  Runner() {
    GameObject& root = engine::CreateGameObject("Runner");
    runner = &BuildRunner(root, EOLTuning{});
    runner->finalTarget = 200;  // far: these tests stop long before
  }
  // `n` collected weapons of `type`, handed to the runner as the transition does.
  void Collect(WeaponType type, int n) {
    std::vector<Weapon*> weapons;
    for (int i = 0; i < n; ++i) {
      GameObject& go = engine::CreateGameObject("Collected");
      Weapon& w = go.AddComponent<Weapon>();
      w.level = WeaponIndex(type) + 1;
      w.CollectibleScore = 3;
      weapons.push_back(&w);
    }
    runner->FetchAllWeapons(weapons);
  }
  int Left(WeaponType type) const { return runner->_weaponsCount[static_cast<size_t>(WeaponIndex(type))]; }
  // A trigger of the run with `tag`, for a contact the test makes (behind the runner, where its
  // own walk never meets it).
  engine::Collider& Trigger(const std::string& tag) {
    GameObject& go = engine::CreateGameObject(tag);
    go.transform().SetPosition({0, 0, -50});
    go.SetTag(tag);
    go.SetLayer(kLayerRunTrigger);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    return box;
  }

  PlayerStickman* runner = nullptr;
};

TEST_F(Runner, TenBulletsGoInStepsOfNineAndOneThenThreeShurikensInStepsOfTwoAndOne) {
  Collect(WeaponType::Bullet, 10);
  Collect(WeaponType::Shuriken, 3);
  EXPECT_EQ(runner->weaponValues[0], 30);
  runner->fireRate = 0.5f;
  runner->StartMovement();

  // Each step: weapons left of the kind and projectiles thrown so far (bullets leave within
  // 0.1 s of their step; a shuriken step throws one projectile for its weapons).
  struct Step {
    int bullets, shurikens, thrown;
  };
  const Step steps[] = {{1, 3, 9}, {0, 3, 10}, {0, 1, 11}, {0, 0, 12}};
  for (const Step& s : steps) {
    world.Step(0.25);
    SCOPED_TRACE(runner->firingSteps());
    EXPECT_EQ(Left(WeaponType::Bullet), s.bullets);
    EXPECT_EQ(Left(WeaponType::Shuriken), s.shurikens);
    EXPECT_EQ(runner->thrown(), s.thrown);
    world.Step(0.25);
  }
  EXPECT_EQ(runner->firingSteps(), 4);
  EXPECT_TRUE(runner->_allWeapons.empty()) << "every weapon was used";
  world.Step(2);
  EXPECT_EQ(runner->firingSteps(), 4) << "nothing left to throw";
  EXPECT_EQ(runner->thrown(), 12);
}

TEST_F(Runner, TheStartIsTakenOnceSoOneWalkAndOneFiringRoutineRun) {
  Collect(WeaponType::Pistol, 20);
  runner->fireRate = 0.5f;
  runner->StartMovement();
  world.Step(0.3);
  const float z = runner->transform().position().z;
  runner->StartMovement();  // the second tap
  world.Step(1.0);
  // Steps at 0, 0.5, 1.0: three, whatever the second tap did.
  EXPECT_EQ(runner->firingSteps(), 3);
  EXPECT_EQ(Left(WeaponType::Pistol), 17);
  // The walk went on at its one speed (10 m/s) rather than starting over.
  EXPECT_NEAR(runner->transform().position().z - z, runner->WalkingSpeed() * 1.0f, 0.5f);
}

TEST_F(Runner, NoWeaponsMeansNoFiringAndTheRunGoesOn) {
  runner->fireRate = std::numeric_limits<float>::infinity();
  runner->StartMovement();
  world.Step(2);
  EXPECT_EQ(runner->firingSteps(), 0);
  EXPECT_EQ(runner->thrown(), 0);
  EXPECT_GT(runner->transform().position().z, 15) << "the walk goes on";
}

TEST_F(Runner, AGateCountsOnceTheGemPaysOnceAndNothingCountsBeforeTheStart) {
  engine::Collider& gate1 = Trigger(PlayerStickman::kMultiplierTag);
  auto& g1 = gate1.gameObject().AddComponent<Multiplier>();
  g1.InitMultiplier(1.3f, nullptr);
  engine::Collider& gate2 = Trigger(PlayerStickman::kMultiplierTag);
  auto& g2 = gate2.gameObject().AddComponent<Multiplier>();
  g2.InitMultiplier(1.4f, nullptr);
  engine::Collider& gem = Trigger(PlayerStickman::kDiamondTag);

  runner->OnTriggerEnter(gate1);
  runner->OnTriggerEnter(gem);
  EXPECT_FALSE(g1.isUsed) << "before the start, contacts are ignored";
  EXPECT_EQ(runner->gemsCollected, 0);

  runner->fireRate = 1;
  runner->StartMovement();
  runner->OnTriggerEnter(gate1);
  runner->OnTriggerEnter(gate2);
  runner->OnTriggerEnter(gate1);  // touched again, already passed
  EXPECT_TRUE(g1.isUsed);
  EXPECT_TRUE(g2.isUsed);
  EXPECT_FLOAT_EQ(runner->multiplierValue, 1.4f) << "the last gate not passed before";

  const int reward = ABTestValues{}.gems_reward;
  runner->OnTriggerEnter(gem);
  runner->OnTriggerEnter(gem);
  world.Step(0.1);
  runner->OnTriggerEnter(gem);
  EXPECT_EQ(runner->gemsCollected, reward) << "one gem pays its reward once";
}

TEST_F(Runner, TheFinishStartsOnceAndAWinningWalkThatMissesTheLineFinishesAnyway) {
  runner->finalTarget = 12;
  runner->fireRate = 1;
  runner->StartMovement();
  world.Step(2);  // 10 m/s: the walk ends at 12 m with no finish line on the way
  EXPECT_TRUE(runner->finishStarted());
  EXPECT_FALSE(runner->stoppedShort());
  // The line's contact after that changes nothing.
  engine::Collider& finish = Trigger(PlayerStickman::kFinishTag);
  runner->OnTriggerEnter(finish);
  runner->OnTriggerEnter(finish);
  EXPECT_TRUE(runner->finishStarted());
}

TEST_F(Runner, TheReachSparesImmuneEnemiesAndThoseBeyondTheStopPoint) {
  auto place = [](float z) {
    GameObject* go = engine::Instantiate(kEnemyTemplate, {0, 0, z}, engine::math::Euler({0, 180, 0}));
    EXPECT_NE(go, nullptr);
    return engine::Ref<EnemyStickman>(go->GetComponent<EnemyStickman>());
  };
  // The reach covers 1.5 ... 24.5 m ahead of the model; the stop point is at 15 (+2 of margin).
  runner->finalTarget = 15;
  const engine::Ref<EnemyStickman> near = place(8);
  const engine::Ref<EnemyStickman> immune = place(11);
  const engine::Ref<EnemyStickman> beyond = place(20);
  world.Frames(2);
  immune.Get()->isImmune = true;
  runner->fireRate = 1;
  runner->StartMovement();
  world.Frames(3);
  EXPECT_EQ(near.Get(), nullptr) << "shattered and gone";
  ASSERT_NE(immune.Get(), nullptr);
  EXPECT_TRUE(immune.Get()->isAlive);
  ASSERT_NE(beyond.Get(), nullptr);
  EXPECT_TRUE(beyond.Get()->isAlive) << "past the stop point the run never reaches it";
  world.Step(0.5);
  ASSERT_NE(immune.Get(), nullptr) << "still in reach on later frames, still standing";
  EXPECT_TRUE(immune.Get()->isAlive);
}

}  // namespace
}  // namespace pitmaw::testing
