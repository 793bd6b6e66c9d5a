#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::TestWorld;

namespace {

struct CameraWorld {
  CameraWorld() { Renderer::SetCurrent(&renderer); }
  ~CameraWorld() { Renderer::SetCurrent(nullptr); }
  Camera& Make(const Vector3& position, const Vector3& euler, float fov = 60) {
    GameObject& go = CreateGameObject("Camera");
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    Camera& c = go.AddComponent<Camera>();
    c.fieldOfView = fov;
    return c;
  }
  NullRenderer renderer{540, 960};
  TestWorld world;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace

TEST(Camera, AxesOnScreenFollowTheLeftHandedWorld) {
  CameraWorld w;
  Camera& ahead = w.Make({0, 0, 0}, {0, 0, 0});
  ExpectNear(ahead.WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f, "straight ahead is the centre");
  EXPECT_GT(ahead.WorldToScreenPoint({1, 0, 10}).x, 270) << "+x is to the right";
  EXPECT_GT(ahead.WorldToScreenPoint({0, 1, 10}).y, 480) << "+y is up";
  EXPECT_LT(ahead.WorldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera has a negative depth";

  // Looking straight down (90, 0, 0): world +z is the top of the screen, +x still the right.
  Camera& down = w.Make({0, 10, 0}, {90, 0, 0});
  ExpectNear(down.WorldToScreenPoint({0, 0, 0}), {270, 480, 10}, 1e-3f, "below is the centre");
  EXPECT_GT(down.WorldToScreenPoint({0, 0, 1}).y, 480);
  EXPECT_GT(down.WorldToScreenPoint({1, 0, 0}).x, 270);

  // The top edge of the view is half the field of view above the axis.
  const float edge = 10 * std::tan(30 * math::kDeg2Rad);
  EXPECT_NEAR(ahead.WorldToScreenPoint({0, edge, 10}).y, 960, 1e-2f);
  EXPECT_NEAR(ahead.WorldToScreenPoint({edge * 540.0f / 960.0f, 0, 10}).x, 540, 1e-2f);
}

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
  CameraWorld w;
  struct Case {
    Vector3 position, euler;
    float fov;
    Vector3 point;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {2, -1, 7}},
      {{0, 16, -10}, {55, 0, 0}, 60, {3, 0, 4}},
      {{5, 3, 2}, {20, 135, 10}, 40, {1, 1, -3}},
      {{-2, 30, 0}, {90, 0, 0}, 75, {-4, 0, 6}},
  };
  for (const Case& c : cases) {
    Camera& cam = w.Make(c.position, c.euler, c.fov);
    const Vector3 screen = cam.WorldToScreenPoint(c.point);
    ASSERT_GT(screen.z, 0) << "the case's point must be in front of the camera";
    ExpectNear(cam.ScreenToWorldPoint(screen), c.point, 1e-3f, "screen to world gives the point back");

    // The ray through that pixel passes through the point.
    const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
    const Vector3 toPoint = c.point - ray.origin;
    const Vector3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
    ExpectNear(closest, c.point, 1e-3f, "the ray passes through the point");
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);

    // The matrices the GPU uses put the point on the same pixel.
    const Vector4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vector4(c.point, 1);
    const Vector2 pixel = (Vector2(clip) / clip.w * 0.5f + 0.5f) * Vector2(540, 960);
    EXPECT_NEAR(pixel.x, screen.x, 1e-2f);
    EXPECT_NEAR(pixel.y, screen.y, 1e-2f);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
  }
}

TEST(Camera, PixelSizeComesFromTheTargetAndMainPrefersTheTag) {
  CameraWorld w;
  Camera& plain = w.Make({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(plain.pixelWidth(), 540);
  w.renderer.SetSize(1080, 1920);
  EXPECT_EQ(plain.pixelHeight(), 1920);
  Camera& preview = w.Make({0, 0, 0}, {0, 0, 0});
  preview.targetTexture = std::make_shared<RenderTexture>(256, 128);
  EXPECT_EQ(preview.pixelWidth(), 256);
  EXPECT_FLOAT_EQ(preview.aspect(), 2.0f);
  EXPECT_TRUE(w.renderer.HasTexture(preview.targetTexture->texture()));

  EXPECT_EQ(Camera::main(), &plain) << "untagged: the first camera drawing to the window";
  Camera& tagged = w.Make({0, 0, 0}, {0, 0, 0});
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &plain);
}

// A camera that keeps the reference width: on a window at least that wide nothing changes; on a
// tall phone the vertical view widens so the points at the reference view's left and right edges
// are still at the window's edges.
TEST(Camera, FitWidthKeepsTheReferenceWidthOnATallWindow) {
  CameraWorld w;
  Camera& c = w.Make({0, 0, 0}, {0, 0, 0});
  c.fitWidthAspect = 540.0f / 960.0f;
  EXPECT_FLOAT_EQ(c.verticalFieldOfView(), 60) << "a 9:16 window draws with the field of view as set";
  const float edge = 10 * std::tan(30 * math::kDeg2Rad) * 540.0f / 960.0f;  // reference half width at 10 m
  struct Case {
    int width, height;
    float fov;  // the expected vertical field of view
  };
  const Case cases[] = {
      {390, 844,
       2 * std::atan(std::tan(30 * math::kDeg2Rad) * (540.0f / 960) / (390.0f / 844)) * math::kRad2Deg},
      {1170, 2532,
       2 * std::atan(std::tan(30 * math::kDeg2Rad) * (540.0f / 960) / (1170.0f / 2532)) * math::kRad2Deg},
      {1280, 720, 60},  // wider than the reference: the height is kept, the sides show more
  };
  for (const Case& k : cases) {
    w.renderer.SetSize(k.width, k.height);
    EXPECT_NEAR(c.verticalFieldOfView(), k.fov, 1e-3f) << k.width << "x" << k.height;
    if (k.width * 960 < k.height * 540) {
      EXPECT_NEAR(c.WorldToScreenPoint({edge, 0, 10}).x, static_cast<float>(k.width), 1e-2f);
      EXPECT_NEAR(c.WorldToScreenPoint({-edge, 0, 10}).x, 0, 1e-2f);
      // The drawing matrix agrees with the screen mapping.
      const Vector4 clip = c.projectionMatrix() * c.worldToCameraMatrix() * Vector4(edge, 0, 10, 1);
      EXPECT_NEAR(clip.x / clip.w, 1, 1e-4f);
    }
  }
  EXPECT_GT(cases[0].fov, 69);  // 9:19.5 sees about ten degrees more than 9:16
  EXPECT_LT(cases[0].fov, 71);
  c.fitWidthAspect = 0;
  w.renderer.SetSize(390, 844);
  EXPECT_FLOAT_EQ(c.verticalFieldOfView(), 60) << "without a fit the vertical view is kept";
}
