// The play area in the real game scene: steered hard into every border, the hole's whole opening
// stays on the floor and the camera shows no ground beyond the kerb, at the starting size, grown
// big and with the zoom button's view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelData.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kKerb = 0.5f;     // the kerb around the floor, the level's border
constexpr float kSlack = 0.02f;   // metres: rounding of the physics step
constexpr float kPush = 90.0f;    // pixels the finger drags from where it pressed: full input
const Vector2 kAnchor{270, 450};  // where the finger presses (the middle of the window)

struct Worst {
  // Metres the opening reached past the floor's side and end edges (negative: short of them).
  float holeOverX = -1e9f, holeOverZ = -1e9f;
  float viewOver = -1e9f;  // metres the view's ground reached past the kerb
};

// Where the screen point meets the ground plane, if it looks down at it.
bool OnGround(const engine::Camera& camera, Vector2 pixel, Vector2& out) {
  const engine::Ray ray = camera.ScreenPointToRay(pixel);
  if (ray.direction.y >= -1e-4f) return false;
  const Vector3 p = ray.GetPoint(-ray.origin.y / ray.direction.y);
  out = {p.x, p.z};
  return true;
}

class PlayAreaTest : public GameSceneTest {
 protected:
  // Holds the finger dragged toward `direction` (screen x right, y up) for `seconds`, measuring
  // after every frame.
  void Steer(GameManager& gm, Vector2 direction, double seconds, Worst& worst) {
    const Vector2 to = kAnchor + glm::normalize(direction) * kPush;
    int step = 0;
    finger.onFrame = [&] {
      if (step++ == 0)
        engine::Input::PointerPressed(0, kAnchor);
      else
        engine::Input::PointerMoved(to);
    };
    for (double t = 0; t < seconds; t += TestWorld::kFrame) {
      GameManagerAccess::State(gm).time = 60;  // the border, not the clock, is under test
      world.Frames(1);
      ASSERT_FALSE(gm.state().gameOver) << "the hole phase ended before the sweep did";
      Measure(gm, worst);
    }
    finger.onFrame = [] { engine::Input::PointerReleased(0, engine::Input::mousePosition()); };
    world.Frames(1);
    finger.onFrame = nullptr;
  }

  void Measure(GameManager& gm, Worst& worst) {
    const PlayerController& pc = *gm.managers().pc;
    const Vector3 at = pc.transform().position();
    const float radius = PlayerController::OpeningDiameter(pc.CurrentVisualScale()) / 2;
    worst.holeOverX = std::max(worst.holeOverX, std::abs(at.x) + radius - kFloorWidth / 2);
    worst.holeOverZ = std::max(worst.holeOverZ, std::abs(at.z) + radius - kFloorLength / 2);

    // The view from the window's bottom corners up to the power bar's lower edge: the band above
    // it is the HUD's.
    const engine::Camera& camera = *gm.managers().cam->camera;
    Vector2 barMin, barMax;
    engine::ScreenRectOf(*Views(gm).hud.progressBarHolder, barMin, barMax);
    const auto w = static_cast<float>(camera.pixelWidth());
    for (const Vector2 pixel : {Vector2(0, 0), Vector2(w, 0), Vector2(0, barMin.y), Vector2(w, barMin.y)}) {
      Vector2 ground;
      ASSERT_TRUE(OnGround(camera, pixel, ground)) << "the view looks at the horizon";
      worst.viewOver = std::max({worst.viewOver, std::abs(ground.x) - kFloorWidth / 2 - kKerb,
                                 std::abs(ground.y) - kFloorLength / 2 - kKerb});
    }
  }

  // Into every border and corner in turn.
  void SweepTheBorders(GameManager& gm, Worst& worst) {
    const Vector2 directions[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    for (const Vector2 d : directions) Steer(gm, d, 4.5, worst);
  }
};

TEST_F(PlayAreaTest, TheHoleStaysOnTheFloorAndTheViewInsideTheBorder) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Worst worst;
  SweepTheBorders(gm, worst);
  // The opening went right up to the floor's sides and ends, and no further.
  EXPECT_NEAR(worst.holeOverX, 0, kSlack);
  EXPECT_NEAR(worst.holeOverZ, 0, kSlack);
  EXPECT_LE(worst.viewOver, kSlack) << "the camera showed ground beyond the kerb";

  // Time up in the corner: through the banner and the revive offer the view stays inside, until
  // the end phase takes the camera.
  GameManagerAccess::State(gm).time = 0.05f;
  worst = Worst{};
  for (int i = 0; i < 120 && gm.managers().cam->enabled(); ++i) {
    world.Frames(1);
    Measure(gm, worst);
  }
  EXPECT_TRUE(gm.state().gameOver);
  EXPECT_LE(worst.viewOver, kSlack) << "after the time was up";
}

TEST_F(PlayAreaTest, AGrownHoleAndTheZoomedOutViewStayInsideToo) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Worst worst;
  Steer(gm, {0, 1}, 0.2, worst);  // the first press starts play
  // Three size steps (a 7 m opening) and the zoom button: the widest view a level shows. The
  // level's objects are put away first, so the big hole cannot end the phase by swallowing them.
  for (engine::Transform* child : gm.managers().levelManager->transform().children())
    child->gameObject().SetActive(false);
  gm.managers().pc->SetInitialScale(0.35f);
  gm.managers().cam->ZoomOutButton();
  world.Step(0.7);
  ASSERT_TRUE(gm.managers().cam->isZoomedOut);
  SweepTheBorders(gm, worst);
  EXPECT_NEAR(worst.holeOverX, 0, kSlack);
  EXPECT_NEAR(worst.holeOverZ, 0, kSlack);
  EXPECT_LE(worst.viewOver, kSlack);
}

// A zoom step that would show more than the floor stops where the view still fits it, and
// backing in undoes exactly what backing out took.
TEST_F(PlayAreaTest, TheZoomButtonStopsWhereTheViewFillsTheFloor) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  CameraController& cam = *gm.managers().cam;
  const Vector3 home = cam.transform().localPosition();
  cam.zoomOutButtonMag = 40;  // far past the floor
  cam.ZoomOutButton();
  world.Step(0.7);
  const float backed = glm::length(cam.transform().localPosition() - home);
  EXPECT_GT(backed, 0.5f);
  EXPECT_LT(backed, 40);
  EXPECT_LT(cam.FittingZoomStep(1), 0.01f) << "no further step fits";
  cam.ZoomOutButton();
  world.Step(0.7);
  EXPECT_NEAR(glm::length(cam.transform().localPosition() - home), 0, 1e-3f);
}

}  // namespace
}  // namespace pitmaw::testing
