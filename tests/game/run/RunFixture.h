#pragma once
// A headless world with physics, the end phase's templates (projectiles, enemies, groups) and a
// floor at y = 0, for the tests of game/run.
#include <gtest/gtest.h>

#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/run/RunTemplates.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    engine::Physics::ResetLayerCollisionMatrix();
    engine::Physics::SetGravity({0, -9.81f, 0});
    world.engine.AddSystem(physics);
    RegisterRunTemplates();
    engine::GameObject& floor = engine::CreateGameObject("Floor");
    auto& box = floor.AddComponent<engine::BoxCollider>();
    box.SetSize({40, 1, 200});
    box.SetCenter({0, -0.5f, 50});
  }
  ~RunTest() override {
    engine::SceneManager::Get().Reset();
    world.engine.RemoveSystem(physics);
  }

  TestWorld world;
  engine::PhysicsWorld physics;
};

}  // namespace pitmaw::testing
