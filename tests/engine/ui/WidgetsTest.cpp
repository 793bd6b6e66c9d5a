// Slider, toggle, text, layers and the interface tweens.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layers.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Vector2;

// Tests give positions in canvas units, and Px turns them into the window pixels the scripted
// pointer takes. The default window is half the 1080 by 1920 canvas, so the centre (540, 960)
// becomes (270, 480).
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override { canvas = &w.MakeCanvas(); }
  Vector2 Px(Vector2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
  pitmaw::testing::UiTestWorld w;
  engine::Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, SliderFollowsThePointerAndDrivesFillAndHandle) {
  // A 400-wide track centred at (540, 960), with a fill area and a handle area as children.
  engine::Image& track = w.MakeImage("Slider", canvas->transform(), {540, 960}, {400, 40});
  auto& slider = track.gameObject().AddComponent<engine::Slider>();
  engine::GameObject& fillArea = engine::CreateUIObject("Fill Area", &track.transform());
  // Stretching gives the area the track's size, so anchors inside it are fractions of the track.
  fillArea.rectTransform()->Stretch();
  engine::GameObject& fill = engine::CreateUIObject("Fill", &fillArea.transform());
  fill.AddComponent<engine::Image>();
  // With no size of its own, the fill's width comes from its anchors alone.
  fill.rectTransform()->SetSizeDelta({0, 0});
  engine::GameObject& handleArea = engine::CreateUIObject("Handle Area", &track.transform());
  handleArea.rectTransform()->Stretch();
  engine::GameObject& handle = engine::CreateUIObject("Handle", &handleArea.transform());
  handle.rectTransform()->SetSizeDelta({40, 0});
  slider.fillRect = fill.rectTransform();
  slider.handleRect = handle.rectTransform();
  slider.minValue = 10;
  slider.maxValue = 20;
  std::vector<float> changes;
  slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  w.Frame();
  EXPECT_EQ(slider.value(), 10);  // the range moved: the value follows
  // Drops anything reported while the range was being applied, so the count below covers only the
  // pointer.
  changes.clear();

  w.Press(Px({340 + 100, 960}));  // a quarter along
  // 100 of 400 units along a range of 10 to 20 is 10 + 0.25 * 10.
  EXPECT_NEAR(slider.value(), 12.5f, 1e-3);
  EXPECT_NEAR(slider.normalizedValue(), 0.25f, 1e-5);
  w.Move(Px({340 + 300, 960}));
  w.Move(Px({340 + 300, 1000}));  // off the track vertically: still follows along x
  EXPECT_NEAR(slider.value(), 17.5f, 1e-3);
  w.Move(Px({2000, 960}));  // beyond the end: clamped
  w.Release(Px({2000, 960}));
  EXPECT_EQ(slider.value(), 20);
  // Five pointer events give three changes, 12.5, 17.5 and 20: the vertical move and the release
  // leave the value as it was, and an unchanged value is not reported.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[1], 17.5f, 1e-3);
  EXPECT_EQ(fill.rectTransform()->anchorMax().x, 1);

  slider.SetValue(15);
  // The anchors follow SetValue at once, before any frame: 15 is halfway from 10 to 20.
  EXPECT_EQ(fill.rectTransform()->anchorMax(), Vector2(0.5f, 1));
  EXPECT_EQ(handle.rectTransform()->anchorMin(), Vector2(0.5f, 0));
  w.Frame();
  EXPECT_NEAR(fill.rectTransform()->rect().width, 200, 1e-3);

  slider.wholeNumbers = true;
  slider.SetValue(13.6f);
  EXPECT_EQ(slider.value(), 14);
  slider.direction = engine::Slider::Direction::RightToLeft;
  // Measured from the right edge at 740, x = 440 is 300 of 400 units along: 10 + 0.75 * 10 = 17.5,
  // which rounds up to 18.
  w.Press(Px({340 + 100, 960}));
  w.Release(Px({340 + 100, 960}));
  EXPECT_EQ(slider.value(), 18);  // a quarter from the right edge, rounded
  slider.interactable = false;
  // An interactable slider would move well away from 18 here, since x = 640 is only a quarter
  // along from the right.
  w.Press(Px({340 + 300, 960}));
  w.Release(Px({340 + 300, 960}));
  EXPECT_EQ(slider.value(), 18);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheck) {
  engine::Image& box = w.MakeImage("Toggle", canvas->transform(), {540, 960}, {80, 80});
  auto& toggle = box.gameObject().AddComponent<engine::Toggle>();
  engine::Image& check = w.MakeImage("Check", box.transform(), {40, 40}, {60, 60});
  // The check covers the middle of the box, where the taps land; this keeps it from taking the
  // pointer hit itself.
  check.raycastTarget = false;
  toggle.graphic = &check;
  // Starting from a known off state makes three taps report true, false, true.
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  w.Tap(Px({540, 960}));
  w.Tap(Px({540, 960}));
  w.Tap(Px({540, 960}));
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.enabled());
  toggle.SetIsOn(false);
  EXPECT_FALSE(check.enabled());
}

TEST_F(WidgetsTest, ButtonTintsItsGraphicWhilePressed) {
  engine::Image& image = w.MakeImage("Button", canvas->transform(), {540, 960}, {200, 100});
  auto& button = image.gameObject().AddComponent<engine::Button>();
  // With no fade the tint jumps straight to its target, so the exact comparisons below need no
  // waiting.
  button.colors.fadeDuration = 0;
  w.Frame();
  w.Press(Px({540, 960}));
  w.Frame();
  EXPECT_EQ(image.tint(), button.colors.pressedColor);
  const uint32_t pressedVertex = w.renderer.lastUi().vertices[0].color;
  // The low byte is one 8-bit colour channel: 0.78 * 255 + 0.5 = 199.4, cut to 199.
  EXPECT_EQ(pressedVertex & 0xFF, static_cast<uint32_t>(0.78f * 255 + 0.5f));
  w.Release(Px({540, 960}));
  w.Frame();
  EXPECT_EQ(image.tint(), button.colors.highlightedColor);  // the pointer is still over it
  button.interactable = false;
  w.Frame();
  // The pointer has not left the button, so the disabled colour must win over the highlighted one.
  EXPECT_EQ(image.tint(), button.colors.disabledColor);
}

TEST_F(WidgetsTest, TextDrawsDistanceFieldGlyphsWithOutlineAndInlineSprites) {
  engine::GameObject& go = engine::CreateUIObject("Label", &canvas->transform());
  go.rectTransform()->SetSizeDelta({600, 200});
  auto& text = go.AddComponent<engine::Text>();
  text.fontSize = 50;
  text.outlineWidth = 0.2f;
  engine::Sprite coin;
  coin.valid = true;
  // This number only has to differ from the font's texture, so that the sprite needs a draw
  // command of its own.
  coin.texture = 99;
  coin.size = {32, 32};
  auto asset = std::make_shared<engine::TextSpriteAsset>();
  asset->sprites = {coin};
  text.spriteAsset = asset;
  text.SetText("Win 100 <sprite=0>");
  w.Frame();
  const auto& list = w.renderer.lastUi();
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_TRUE(list.commands[0].sdf);
  EXPECT_FLOAT_EQ(list.commands[0].outlineWidth, 0.2f);
  EXPECT_EQ(list.commands[0].texture, text.font->texture());
  // Six visible glyphs, each a quad of two triangles with six indices, make 36.
  EXPECT_EQ(list.commands[0].indexCount, 6u * 6);  // "Win100": the spaces draw nothing
  EXPECT_EQ(list.commands[1].texture, 99u);
  EXPECT_FALSE(list.commands[1].sdf);

  Vector2 preferred;
  ASSERT_TRUE(text.PreferredSize(preferred));
  EXPECT_GT(preferred.x, 50);
  EXPECT_LT(preferred.x, 600);

  // A fade changes the vertex alpha without a new layout.
  text.color.a = 0.5f;
  w.Frame();
  // Alpha is the top byte of the packed colour, and 0.5 * 255 = 127.5 rounds to 128.
  EXPECT_EQ(w.renderer.lastUi().vertices[0].color >> 24, 128u);
}

TEST_F(WidgetsTest, AutoSizeFindsTheLargestFittingSize) {
  engine::GameObject& go = engine::CreateUIObject("Label", &canvas->transform());
  go.rectTransform()->SetSizeDelta({300, 60});
  auto& text = go.AddComponent<engine::Text>();
  text.autoSize = true;
  // On a single line the width grows with the font size, so the box gives a clear upper limit.
  text.wordWrap = false;
  text.fontSizeMin = 10;
  text.fontSizeMax = 200;
  text.SetText("Level 12");
  // No frame has run: the layout must be ready as soon as the text is set.
  ASSERT_NE(text.layout(), nullptr);
  const float used = text.fontSizeUsed();
  EXPECT_LT(used, 200);
  EXPECT_GE(used, 10);
  const Vector2 p = text.layout()->preferredSize();
  EXPECT_LE(p.x, 300.01f);
  EXPECT_LE(p.y, 60.01f);
  // Coming within 10 units of the width or 1 of the height shows that the search did not stop
  // early.
  EXPECT_TRUE(p.x > 290 || p.y > 59) << "a larger size would have fitted";
}

TEST_F(WidgetsTest, UiTweensDriveWidgets) {
  engine::Image& image = w.MakeImage("Fade", canvas->transform(), {540, 960}, {100, 100});
  auto& group = image.gameObject().AddComponent<engine::CanvasGroup>();
  // Linear easing makes the value at half the duration the midpoint, so after 0.5 of 1 second the
  // group's alpha, going from 1 to 0.5, is 0.75.
  engine::DOFade(image, 0, 1).SetEase(engine::Ease::Linear);
  engine::DOFade(group, 0.5f, 1).SetEase(engine::Ease::Linear);
  image.type = engine::Image::Type::Filled;
  image.fillAmount = 0;
  engine::DOFillAmount(image, 1, 1).SetEase(engine::Ease::Linear);
  engine::DOSizeDelta(*image.gameObject().rectTransform(), {300, 100}, 1).SetEase(engine::Ease::Linear);
  w.world.Step(0.5);
  EXPECT_NEAR(image.color.a, 0.5f, 0.02f);
  EXPECT_NEAR(group.alpha, 0.75f, 0.02f);
  EXPECT_NEAR(image.fillAmount, 0.5f, 0.02f);
  // The width goes from 100 to 300, so a tolerance of 4 is 0.02 of the distance, the same share of
  // the duration as the image's alpha and fill are allowed.
  EXPECT_NEAR(image.gameObject().rectTransform()->sizeDelta().x, 200, 4);
  // They die with the widget.
  engine::Destroy(image.gameObject());
  w.world.Step(1.0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

// Layers is static and needs no world, so this is a plain test without the fixture.
TEST(LayersTest, NamesAndIndices) {
  engine::LogCapture log;
  EXPECT_EQ(engine::Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(engine::Layers::NameToLayer("UpgradeButton"), -1);
  EXPECT_TRUE(engine::Layers::Define("UpgradeButton", 8));
  EXPECT_EQ(engine::Layers::NameToLayer("UpgradeButton"), 8);
  EXPECT_EQ(engine::Layers::LayerToName(8), "UpgradeButton");
  EXPECT_FALSE(engine::Layers::Define("UpgradeButton", 9));  // a name names one layer
  EXPECT_FALSE(engine::Layers::Define("Far", 32));
  // Both refusals, the name already on layer 8 and the index 32, must be logged.
  EXPECT_EQ(log.Count("Layers::Define"), 2u);
  // A name without a layer adds no bit, so the mask is 32 + 256 = 288.
  EXPECT_EQ(engine::Layers::GetMask({"UI", "UpgradeButton", "Nothing"}), (1u << 5) | (1u << 8));
  // Removes the layer defined here so that it does not carry over into other tests in the same
  // process.
  engine::Layers::Reset();
  EXPECT_EQ(engine::Layers::NameToLayer("UpgradeButton"), -1);
}

}  // namespace
