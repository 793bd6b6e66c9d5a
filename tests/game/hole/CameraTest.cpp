// The hole-phase zoom and the smoothed follower.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/CameraController.h"
#include "game/hole/CameraFollow.h"
#include "game/hole/PlayerController.h"
#include "tests/game/hole/HoleFixture.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

using engine::Vector3;

class CameraTest : public ::testing::Test {
 protected:
  // The camera loads its saved zoom when it starts, so the storage must be open before a test runs
  // its first frame. The destructor closes it while the world still exists.
  CameraTest() { engine::Storage::Open(world.saveDir); }
  ~CameraTest() override { engine::Storage::Close(); }

  // Builds a camera as the child of a rig, sqrt(8 * 8 + 6 * 6) = 10 from it. The three zoom
  // amounts differ, so a distance tells which one was applied. The caller runs a frame afterwards
  // to let the controller start.
  CameraController& MakeCamera() {
    engine::GameObject& rig = engine::CreateGameObject("Rig");
    rig.transform().SetPosition(Vector3(0, 0, -13));
    engine::GameObject& go = engine::CreateGameObject("Camera", &rig.transform());
    go.transform().SetLocalPosition(Vector3(0, 8, -6));  // 10 m from the rig
    go.AddComponent<engine::Camera>();
    auto& cam = go.AddComponent<CameraController>();
    cam.zoomOutMag = 2;
    cam.boostedZoomOutMag = 3;
    cam.zoomOutButtonMag = 4;
    return cam;
  }
  static float Distance(const CameraController& cam) { return glm::length(cam.transform().localPosition()); }

  TestWorld world;
};

TEST_F(CameraTest, ZoomStepsMoveAlongTheLineFromTheRig) {
  auto& cam = MakeCamera();
  world.Frames(1);
  const Vector3 direction = cam.ZoomDirection();
  cam.InstantZoomOut(false);
  EXPECT_NEAR(Distance(cam), 12, 1e-4f);
  cam.InstantZoomOut(true);
  EXPECT_NEAR(Distance(cam), 15, 1e-4f);
  EXPECT_NEAR(glm::length(cam.ZoomDirection() - direction), 0, 1e-5f) << "the line does not turn";

  struct Case {
    bool wide, boosted;
    float metres;
  };
  // Distances go from 15 to 17, 20 and then 35. The wide step's 15 is not set by MakeCamera, so it
  // comes from the controller itself.
  for (Case c : {Case{false, false, 2}, Case{false, true, 3}, Case{true, false, 15}}) {
    const float before = Distance(cam);
    cam.ZoomOut(c.wide, c.boosted);
    // A quarter second in, the camera must be strictly between the two ends, which shows that the
    // step is animated; the 0.4 below lets it finish.
    world.Step(0.25);
    EXPECT_GT(Distance(cam), before);
    EXPECT_LT(Distance(cam), before + c.metres);
    world.Step(0.4);
    EXPECT_NEAR(Distance(cam), before + c.metres, 1e-3f) << c.wide << c.boosted;
  }
}

TEST_F(CameraTest, TheZoomButtonTogglesAndRemembers) {
  auto& cam = MakeCamera();
  world.Frames(1);
  cam.ZoomOutButton();
  // Were this press taken, it would toggle the zoom back; instead the camera ends at 10 + 4 = 14.
  cam.ZoomOutButton();  // ignored while zooming
  world.Step(0.6);
  EXPECT_TRUE(cam.isZoomedOut);
  EXPECT_NEAR(Distance(cam), 14, 1e-3f);
  // The default of -1 tells a key that was never saved from a saved 0.
  EXPECT_EQ(SaveManager::LoadInt(CameraController::KEY_ZOOM, -1), 1);
  cam.ZoomOutButton();
  world.Step(0.6);
  EXPECT_NEAR(Distance(cam), 10, 1e-3f);
  EXPECT_EQ(SaveManager::LoadInt(CameraController::KEY_ZOOM, -1), 0);
}

TEST_F(CameraTest, ASavedZoomIsReplayedAtStartWithoutAnimation) {
  // Saved before the camera exists, because the value is read at its start; one frame is then
  // enough to stand at 14.
  SaveManager::SaveInt(CameraController::KEY_ZOOM, 1);
  auto& cam = MakeCamera();
  world.Frames(1);
  EXPECT_NEAR(Distance(cam), 14, 1e-4f);
  EXPECT_TRUE(cam.isZoomedOut);
  EXPECT_FALSE(cam.isZooming);
}

// The offset is the starting distance to the target, here at the origin. After the target jumps to
// x = 4, x may neither fall back nor pass 4 on any frame, and must be within 0.01 of it after 120
// frames.
TEST_F(CameraTest, FollowerSmoothsTowardTheTargetWithoutOvershoot) {
  engine::GameObject& target = engine::CreateGameObject("Target");
  engine::GameObject& go = engine::CreateGameObject("Follower");
  go.transform().SetPosition(Vector3(0, 10, -5));
  auto& follow = go.AddComponent<CameraFollow>();
  follow.Target = &target.transform();
  world.Frames(1);
  EXPECT_EQ(follow.Offset, Vector3(0, 10, -5));
  target.transform().SetPosition(Vector3(4, 0, 0));
  float last = 0;
  for (int i = 0; i < 120; ++i) {
    world.Frames(1);
    const float x = go.transform().position().x;
    EXPECT_GE(x, last - 1e-5f);
    EXPECT_LE(x, 4 + 1e-4f);
    last = x;
  }
  EXPECT_NEAR(last, 4, 0.01f);
}

// Every size step of the hole backs the camera off by one zoom step.
TEST_F(HoleTest, CameraZoomsOutPerSizeStep) {
  engine::GameObject& rig = engine::CreateGameObject("Rig");
  engine::GameObject& go = engine::CreateGameObject("Camera", &rig.transform());
  go.transform().SetLocalPosition(Vector3(0, 10, 0));
  auto& cam = go.AddComponent<CameraController>();
  cam.zoomOutMag = 2;
  cam.boostedZoomOutMag = 3;
  // The hole reaches the camera through the game manager, so this is set before the initial scale
  // makes the first zoom steps: 10 + 2 + 2 = 14.
  testing::GameManagerAccess::Managers(*gm).cam = &cam;
  auto& pc = MakeHole();
  pc.SetInitialScale(0.2f);
  EXPECT_NEAR(go.transform().localPosition().y, 14, 1e-4f) << "two instant normal steps";
  for (float expected : {16.0f, 18.0f, 21.0f}) {  // 0.25, 0.35 (normal), then past the table (boosted)
    // Power is cleared, then raised to one more than the current level's requirement, so each turn
    // gives a single size step. The zooms add 2, 2 and, boosted, 3.
    pc.SetPlayerPower(0);
    pc.AddScore(static_cast<float>(gm->state().upgradeRequirement[static_cast<size_t>(pc.holeLevel - 1)] + 1),
                nullptr);
    // Long enough for the animated zoom to end before the height is compared.
    world.Step(0.7);
    EXPECT_NEAR(go.transform().localPosition().y, expected, 1e-3f);
  }
}

}  // namespace
}  // namespace pitmaw::testing
