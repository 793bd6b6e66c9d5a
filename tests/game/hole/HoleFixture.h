#pragma once
// A headless world with physics, the registered templates, a hole on a level floor, and a game
// manager / level manager pair whose objects stay inactive (their own start-up does not run; the
// hole only reads their fields and calls their bookkeeping).
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/hole/HoleFloor.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/hole/Templates.h"
#include "game/run/Weapon.h"
#include "game/session/GameManager.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

class HoleTest : public ::testing::Test {
 protected:
  HoleTest() {
    engine::Storage::Open(world.saveDir);
    engine::Physics::ResetLayerCollisionMatrix();
    world.engine.AddSystem(physics);
    RegisterTemplates();

    managers = &engine::CreateGameObject("Managers");
    managers->SetActive(false);
    gm = &managers->AddComponent<GameManager>();
    GameManager::gm = gm;
    testing::GameManagerAccess::State(*gm).canCollectWeapons = true;
    testing::GameManagerAccess::State(*gm).started = true;
    levelManager = &managers->AddComponent<LevelManager>();
    testing::GameManagerAccess::Managers(*gm).levelManager = levelManager;

    level = &engine::CreateGameObject("Level");
    BuildLevelFloor(&level->transform(), engine::Color{});
  }
  ~HoleTest() override {
    GameManager::gm = nullptr;
    world.engine.RemoveSystem(physics);
    engine::Storage::Close();
  }

  // The hole at `at`, started (sized) by one frame.
  PlayerController& MakeHole(const engine::Vector3& at = engine::Vector3(0)) {
    engine::GameObject* go = engine::Instantiate(kHoleTemplate, at, engine::Quaternion(1, 0, 0, 0));
    EXPECT_NE(go, nullptr);
    hole = go->GetComponent<PlayerController>();
    testing::GameManagerAccess::Managers(*gm).pc = hole;
    world.Frames(1);
    return *hole;
  }

  // A data template placed under the level, listed as remaining when it is a weapon.
  engine::GameObject& Place(std::string_view name, const engine::Vector3& at) {
    engine::GameObject* go =
        engine::Instantiate(name, at, engine::Quaternion(1, 0, 0, 0), &level->transform());
    EXPECT_NE(go, nullptr) << name;
    if (auto* w = go->GetComponent<Weapon>()) levelManager->weapons.emplace_back(w);
    return *go;
  }

  TestWorld world;
  engine::PhysicsWorld physics;
  engine::GameObject* managers = nullptr;
  GameManager* gm = nullptr;
  LevelManager* levelManager = nullptr;
  engine::GameObject* level = nullptr;
  PlayerController* hole = nullptr;
};

}  // namespace pitmaw::testing
