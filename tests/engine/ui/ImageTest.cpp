#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Image;
using engine::Vector2;

// Area (window pixels) covered by the triangles of a draw list, and their centroid.
struct Coverage {
  double area = 0;
  Vector2 centroid{0, 0};
};
Coverage Cover(const engine::UiDrawList& list) {
  Coverage c;
  Vector2 weighted{0, 0};
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const Vector2 a = list.vertices[list.indices[i]].position,
                  b = list.vertices[list.indices[i + 1]].position,
                  d = list.vertices[list.indices[i + 2]].position;
    const double area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
    c.area += area;
    weighted += (a + b + d) / 3.0f * static_cast<float>(area);
  }
  if (c.area > 0) c.centroid = weighted / static_cast<float>(c.area);
  return c;
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One canvas unit per pixel keeps the areas readable.
    w.SetWindow({1080, 1920});
    canvas = &w.MakeCanvas();
    image = &w.MakeImage("Fill", canvas->transform(), {500, 500}, {200, 200});
  }
  const engine::UiDrawList& Draw() {
    w.Frame();
    return w.renderer.lastUi();
  }
  pitmaw::testing::UiTestWorld w;
  engine::Canvas* canvas = nullptr;
  Image* image = nullptr;
};

TEST_F(ImageTest, RadialFillCoversItsShareOfTheRect) {
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Radial360;
  for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
    image->fillAmount = amount;
    EXPECT_NEAR(Cover(Draw()).area, 200.0 * 200.0 * amount, 0.5) << amount;
  }
  // In between, the edge follows the angle (a clock hand at 36°), not the area.
  image->fillAmount = 0.1f;
  EXPECT_NEAR(Cover(Draw()).area, 0.5 * 100 * 100 * std::tan(36 * engine::math::kDeg2Rad), 0.5);
  image->fillAmount = 0;
  EXPECT_TRUE(Draw().indices.empty());

  // A quarter from the bottom, clockwise, is the lower-left quadrant; counter-clockwise the lower-right.
  image->fillAmount = 0.25f;
  image->fillOrigin = 0;
  image->fillClockwise = true;
  Coverage q = Cover(Draw());
  EXPECT_LT(q.centroid.x, 500);
  EXPECT_LT(q.centroid.y, 500);
  image->fillClockwise = false;
  q = Cover(Draw());
  EXPECT_GT(q.centroid.x, 500);
  EXPECT_LT(q.centroid.y, 500);
  image->fillOrigin = 2;  // from the top, counter-clockwise: upper-left
  q = Cover(Draw());
  EXPECT_LT(q.centroid.x, 500);
  EXPECT_GT(q.centroid.y, 500);
}

TEST_F(ImageTest, LinearFillsCropFromTheirOrigin) {
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillAmount = 0.3f;
  const auto& list = Draw();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(list.vertices[0].position.x, 400);
  EXPECT_FLOAT_EQ(list.vertices[2].position.x, 460);
  EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 0.3f);
  image->fillOrigin = 1;  // from the right
  EXPECT_FLOAT_EQ(Draw().vertices[0].position.x, 540);
  image->fillMethod = Image::FillMethod::Vertical;
  image->fillOrigin = 0;
  image->fillAmount = 0.5f;
  EXPECT_FLOAT_EQ(Draw().vertices[2].position.y, 500);
}

TEST_F(ImageTest, SlicedKeepsBordersAndShrinksThemWhenTheyDoNotFit) {
  engine::Sprite s;
  s.valid = true;
  s.texture = 7;
  s.size = {100, 100};
  s.border = {20, 20, 20, 20};
  image->sprite = s;
  image->type = Image::Type::Sliced;
  const auto& list = Draw();
  ASSERT_EQ(list.vertices.size(), 36u);  // nine quads
  EXPECT_EQ(list.commands.at(0).texture, 7u);
  // The lower-left corner quad keeps the 20-unit border and maps to 20 % of the sprite.
  EXPECT_FLOAT_EQ(list.vertices[2].position.x - list.vertices[0].position.x, 20);
  EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 0.2f);
  image->fillCenter = false;
  EXPECT_EQ(Draw().vertices.size(), 32u);
  image->gameObject().rectTransform()->SetSizeDelta({30, 200});  // narrower than both borders
  const auto& narrow = Draw();
  EXPECT_FLOAT_EQ(narrow.vertices[2].position.x - narrow.vertices[0].position.x, 15);
}

TEST_F(ImageTest, PreserveAspectFitsTheSprite) {
  engine::Sprite s;
  s.valid = true;
  s.size = {100, 50};
  image->sprite = s;
  image->preserveAspect = true;
  const auto& list = Draw();
  EXPECT_FLOAT_EQ(list.vertices[0].position.y, 450);
  EXPECT_FLOAT_EQ(list.vertices[2].position.y, 550);
  EXPECT_FLOAT_EQ(list.vertices[2].position.x, 600);
}

TEST_F(ImageTest, ASeeThroughImageDrawsNothingButStillTakesHits) {
  image->color.a = 0;
  EXPECT_TRUE(Draw().indices.empty());
  std::vector<engine::RaycastResult> hits;
  engine::EventSystem::current()->RaycastAll({600, 600}, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject, &image->gameObject());
  image->color.a = 0.01f;
  EXPECT_FALSE(Draw().indices.empty());
}

TEST_F(ImageTest, DrawListBatchesAlphaAndClip) {
  // Two plain images share the white texture: one command. A raw image's texture breaks it.
  w.MakeImage("Second", canvas->transform(), {800, 800}, {100, 100});
  auto& raw = engine::CreateUIObject("Raw", &canvas->transform()).AddComponent<engine::RawImage>();
  raw.texture = 42;
  auto& list = Draw();
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].indexCount, 12u);
  EXPECT_EQ(list.commands[1].texture, 42u);

  // Canvas-group alpha multiplies down into the vertex colour.
  image->color = {1, 1, 1, 0.5f};
  image->gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  EXPECT_EQ(Draw().vertices[0].color >> 24, static_cast<uint32_t>(0.25f * 255 + 0.5f));

  // A mask's rect becomes the clip rect of everything below it.
  auto& inner = w.MakeImage("Inner", image->transform(), {100, 100}, {400, 400});
  image->gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
  const auto& masked = Draw();
  ASSERT_FALSE(masked.commands.empty());
  const auto& clip = masked.commands[0].clip;
  EXPECT_FLOAT_EQ(clip.x, 400);
  EXPECT_FLOAT_EQ(clip.width, 200);
  EXPECT_EQ(masked.vertices.size(), 12u);  // the mask's own graphic is hidden: inner, second, raw
  (void)inner;
}

}  // namespace
