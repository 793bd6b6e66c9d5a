// exit() while a scene plays: the platform may end the process from inside a frame (the X
// library does when the display goes away). Nothing of the scene may be torn down by the exit
// handlers after the registries it points into are gone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::TestWorld;

namespace {

Routine Forever() {
  for (;;) co_await NextFrame();
}

// A playing scene with every kind of registered render object, a routine and a tween, then
// exit(0) from inside the run, as the platform would.
[[noreturn]] void ExitWhilePlaying() {
  NullRenderer renderer{540, 960};
  Renderer::SetCurrent(&renderer);
  TestWorld world;
  GameObject& camera = CreateGameObject("Main Camera");
  camera.AddComponent<Camera>();
  camera.AddComponent<Light>();
  GameObject& prop = CreateGameObject("prop");
  prop.AddComponent<MeshRenderer>();
  prop.AddComponent<ParticleSystem>();
  prop.AddComponent<Camera>().depth = 1;
  world.Frames(2);
  prop.transform().StartRoutine(Forever());
  DOMove(prop.transform(), {0, 0, 5}, 10);
  world.Frames(2);
  std::exit(0);
}

}  // namespace

TEST(EngineExitDeathTest, ExitWhileASceneWithCamerasPlaysEndsWithItsOwnCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWhilePlaying(), ::testing::ExitedWithCode(0), "");
}
