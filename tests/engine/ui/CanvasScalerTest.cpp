#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::CanvasScaler;
using engine::Vector2;

TEST(CanvasScalerTest, LetterboxFitsTheReferenceCanvasCentred) {
  CanvasScaler scaler;
  struct Case {
    Vector2 window;
    float scale;
    Vector2 offset;
  };
  const Case cases[] = {
      {{540, 960}, 0.5f, {0, 0}},     // exactly 9:16
      {{1000, 960}, 0.5f, {230, 0}},  // wider: bars left and right
      {{540, 1200}, 0.5f, {0, 120}},  // narrower: bars top and bottom
      {{2160, 3840}, 2.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    const auto m = scaler.Compute(c.window);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(m.offset.x, c.offset.x) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(m.offset.y, c.offset.y) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(m.canvasSize, Vector2(1080, 1920));
  }
}

TEST(CanvasScalerTest, MatchWidthOrHeightGrowsTheCanvasToTheWindow) {
  CanvasScaler scaler;
  scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  scaler.matchWidthOrHeight = 0;
  auto m = scaler.Compute({540, 1200});
  EXPECT_FLOAT_EQ(m.scale, 0.5f);
  EXPECT_FLOAT_EQ(m.canvasSize.x, 1080);
  EXPECT_FLOAT_EQ(m.canvasSize.y, 2400);
  scaler.matchWidthOrHeight = 1;
  m = scaler.Compute({1080, 960});
  EXPECT_FLOAT_EQ(m.scale, 0.5f);
  EXPECT_FLOAT_EQ(m.canvasSize.x, 2160);
  scaler.matchWidthOrHeight = 0.5f;  // geometric blend of 1 and 0.25
  m = scaler.Compute({1080, 480});
  EXPECT_NEAR(m.scale, 0.5f, 1e-5);
  EXPECT_EQ(m.offset, Vector2(0, 0));
}

// A button in the top-right corner of the reference canvas, hit through the letterbox.
TEST(CanvasScalerTest, PointerMappingFollowsTheLetterbox) {
  for (Vector2 window : {Vector2(540, 960), Vector2(1000, 960), Vector2(540, 1200), Vector2(300, 1000)}) {
    pitmaw::testing::UiTestWorld w(window);
    engine::Canvas& canvas = w.MakeCanvas();
    engine::Image& image = w.MakeImage("Corner", canvas.transform(), {1030, 1870}, {100, 100});
    auto& button = image.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    w.Frame();

    const Vector2 corner = canvas.CanvasToScreen({1030, 1870});
    EXPECT_NEAR(canvas.ScreenToCanvas(corner).x, 1030, 1e-3);
    std::vector<engine::RaycastResult> hits;
    w.ui.events().RaycastAll(corner, hits);
    ASSERT_EQ(hits.size(), 1u) << window.x << "x" << window.y;
    EXPECT_EQ(hits[0].gameObject, &image.gameObject());

    w.Tap(corner);
    EXPECT_EQ(clicks, 1) << window.x << "x" << window.y;
    // Just outside the canvas's right edge (in the bar of a wide window, or off a narrow one).
    const Vector2 outside = canvas.CanvasToScreen({1081, 1870});
    w.ui.events().RaycastAll(outside, hits);
    EXPECT_TRUE(hits.empty()) << window.x << "x" << window.y;
    // The draw list is in window pixels: the image's quad covers the corner point.
    const auto& list = w.renderer.lastUi();
    ASSERT_EQ(list.vertices.size(), 4u);
    const float scale = canvas.scaleFactor();
    EXPECT_NEAR(list.vertices[2].position.x, canvas.screenOffset().x + 1080 * scale, 1e-3);
    EXPECT_NEAR(list.vertices[2].position.y, canvas.screenOffset().y + 1920 * scale, 1e-3);
  }
}

}  // namespace
