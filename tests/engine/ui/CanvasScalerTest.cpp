#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// Expand fits the reference canvas whole and grows the canvas to the window's shape: a tall phone
// matches the reference width, a wide window the reference height, a 9:16 one both.
TEST(CanvasScalerTest, ExpandMatchesTheNarrowerSideAndGrowsTheOther) {
  CanvasScaler scaler;
  scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  struct Case {
    Vector2 window;
    float scale;
    Vector2 canvas;
  };
  const Case cases[] = {
      {{540, 960}, 0.5f, {1080, 1920}},
      {{390, 844}, 390.0f / 1080, {1080, 844 * 1080.0f / 390}},       // 9:19.5 phone: 2337 units tall
      {{1170, 2532}, 1170.0f / 1080, {1080, 2532 * 1080.0f / 1170}},  // the same phone's pixels
      {{1280, 720}, 0.375f, {1280 / 0.375f, 1920}},                   // a landscape desktop window
      {{768, 1024}, 1024.0f / 1920, {768 * 1920.0f / 1024, 1920}},    // a 3:4 tablet
  };
  for (const Case& c : cases) {
    const auto m = scaler.Compute(c.window);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(m.canvasSize.x, c.canvas.x, 1e-2f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(m.canvasSize.y, c.canvas.y, 1e-2f) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(m.offset, Vector2(0, 0)) << "the canvas covers the window from its corner";
    EXPECT_GE(m.canvasSize.x, 1080 - 1e-3f);
    EXPECT_GE(m.canvasSize.y, 1920 - 1e-3f);
  }
}

// On a tall phone and a wide window an expanded canvas puts corner-anchored widgets in the
// window's corners, keeps a centred one centred at the reference size, and a stretched backdrop
// covers the whole window.
TEST(CanvasScalerTest, ExpandedAnchorsReachTheWindowEdges) {
  for (Vector2 window : {Vector2(390, 844), Vector2(1280, 720), Vector2(540, 960)}) {
    pitmaw::testing::UiTestWorld w(window);
    engine::Canvas& canvas = w.MakeCanvas();
    canvas.GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    canvas.GetComponent<CanvasScaler>()->OnEnable();
    auto place = [&](const char* name, Vector2 anchor, Vector2 position,
                     Vector2 size) -> engine::RectTransform& {
      engine::GameObject& go = engine::CreateUIObject(name, &canvas.transform());
      engine::RectTransform& rt = *go.rectTransform();
      rt.SetAnchors(anchor, anchor);
      rt.SetPivot(anchor);
      rt.SetAnchoredPosition(position);
      rt.SetSizeDelta(size);
      go.AddComponent<engine::Image>();
      return rt;
    };
    engine::RectTransform& topLeft = place("TopLeft", {0, 1}, {30, -40}, {330, 110});
    engine::RectTransform& bottom = place("Bottom", {0.5f, 0}, {0, 40}, {1040, 130});
    engine::RectTransform& middle = place("Middle", {0.5f, 0.5f}, {0, 0}, {860, 1040});
    engine::GameObject& shade = engine::CreateUIObject("Shade", &canvas.transform());
    shade.rectTransform()->SetAnchors({0, 0}, {1, 1});
    shade.rectTransform()->SetSizeDelta({0, 0});
    shade.AddComponent<engine::Image>();
    w.Frame();

    const std::string at = std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
    const float scale = std::min(window.x / 1080, window.y / 1920);
    Vector2 min, max;
    engine::ScreenRectOf(topLeft, min, max);
    EXPECT_NEAR(min.x, 30 * scale, 1e-2f) << at;
    EXPECT_NEAR(max.y, window.y - 40 * scale, 1e-2f)
        << at << ": the top-left counter hangs from the top edge";
    engine::ScreenRectOf(bottom, min, max);
    EXPECT_NEAR(min.y, 40 * scale, 1e-2f) << at << ": the bottom panel stands on the bottom edge";
    EXPECT_NEAR((min.x + max.x) / 2, window.x / 2, 1e-2f) << at;
    engine::ScreenRectOf(middle, min, max);
    EXPECT_NEAR((min.y + max.y) / 2, window.y / 2, 1e-2f) << at << ": a centred popup stays centred";
    EXPECT_NEAR(max.x - min.x, 860 * scale, 1e-2f) << at << ": at the reference scale";
    engine::ScreenRectOf(*shade.rectTransform(), min, max);
    EXPECT_NEAR(min.x, 0, 1e-2f) << at;
    EXPECT_NEAR(min.y, 0, 1e-2f) << at;
    EXPECT_NEAR(max.x, window.x, 1e-2f) << at << ": the backdrop covers the window";
    EXPECT_NEAR(max.y, window.y, 1e-2f) << at << ": the backdrop covers the window";
    // A tap at the window's top-right pixel lands on the backdrop, inside the canvas.
    std::vector<engine::RaycastResult> hits;
    w.ui.events().RaycastAll(window - Vector2(1, 1), hits);
    ASSERT_FALSE(hits.empty()) << at;
    EXPECT_EQ(hits[0].gameObject, &shade) << at;
  }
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
