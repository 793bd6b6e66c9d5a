#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include "engine/ui/Font.h"

namespace {

using engine::Font;
using engine::LaidGlyph;
using engine::TextLayout;
using engine::TextLayoutSettings;

class RichTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    ASSERT_NE(font, nullptr) << "data/fonts/DejaVuSans-Bold.ttf must load";
    // One sprite twice as wide as tall, one square.
    engine::Sprite wide;
    wide.valid = true;
    wide.size = {64, 32};
    engine::Sprite square;
    square.valid = true;
    square.size = {32, 32};
    sprites.sprites = {wide, square};
    settings.fontSize = 40;
    settings.sprites = &sprites;
  }
  const TextLayout& Lay(std::string_view text) {
    layout.Build(text, *font, settings);
    return layout;
  }
  float Advance(uint32_t cp, float size) const { return font->Find(cp).advance * size / Font::kBakeSize; }

  std::shared_ptr<Font> font;
  engine::TextSpriteAsset sprites;
  TextLayoutSettings settings;
  TextLayout layout;
};

TEST_F(RichTextTest, SpriteTagIsAsTallAsTheFontAndAsWideAsItsAspect) {
  const auto& l = Lay("I<sprite=0>I");
  ASSERT_EQ(l.glyphs().size(), 3u);
  const LaidGlyph& icon = l.glyphs()[1];
  EXPECT_TRUE(icon.isSprite);
  EXPECT_EQ(icon.spriteIndex, 0);
  EXPECT_FLOAT_EQ(icon.size.x, 80);  // 40 tall × aspect 2
  EXPECT_FLOAT_EQ(icon.size.y, 40);
  // The second letter starts one sprite width after the first letter's advance.
  const float firstPen = l.glyphs()[0].position.x - font->Find('I').offset.x * 40 / Font::kBakeSize;
  const float secondPen = l.glyphs()[2].position.x - font->Find('I').offset.x * 40 / Font::kBakeSize;
  EXPECT_NEAR(secondPen - firstPen, Advance('I', 40) + 80, 0.01);
  EXPECT_NEAR(l.preferredSize().x, 2 * Advance('I', 40) + 80, 0.5);
}

TEST_F(RichTextTest, SizeTagsScaleGlyphsAndNest) {
  const auto& l = Lay("H<size=80>H<size=50%>H</size>H</size>H");
  ASSERT_EQ(l.glyphs().size(), 5u);
  const float h = l.glyphs()[0].size.y;
  EXPECT_NEAR(l.glyphs()[1].size.y, 2 * h, 0.01);
  EXPECT_NEAR(l.glyphs()[2].size.y, 0.5f * h, 0.01);  // a percentage of the text's own size
  EXPECT_NEAR(l.glyphs()[3].size.y, 2 * h, 0.01);     // back to the outer <size=80>
  EXPECT_NEAR(l.glyphs()[4].size.y, h, 0.01);
  // The line is as tall as its largest size.
  EXPECT_NEAR(l.lines()[0].height,
              (font->ascent() - font->descent() + font->lineGap()) * 80 / Font::kBakeSize, 0.01);
}

TEST_F(RichTextTest, ColourRunsApplyUntilClosed) {
  settings.color = {0.5f, 0.5f, 0.5f, 0.5f};
  const auto& l = Lay("ab<color=#FF0000>cd<color=#00FF0080>e</color>f</color>g");
  ASSERT_EQ(l.glyphs().size(), 7u);
  const engine::Color grey = settings.color, red{1, 0, 0, 0.5f};
  const engine::Color expected[] = {grey, grey, red, red, {0, 1, 0, 0.5f * 128 / 255.0f}, red, grey};
  for (size_t i = 0; i < 7; ++i) {
    const engine::Color& c = l.glyphs()[i].color;
    EXPECT_NEAR(c.r, expected[i].r, 1e-3) << i;
    EXPECT_NEAR(c.g, expected[i].g, 1e-3) << i;
    EXPECT_NEAR(c.a, expected[i].a, 1e-3) << i;  // a tag's alpha is multiplied by the text's
    EXPECT_EQ(l.glyphs()[i].baseColor, i < 2 || i == 6) << i;
  }
}

TEST_F(RichTextTest, LineBreaksStartNewLines) {
  for (const char* text : {"A\nB", "A<br>B", "A\\nB"}) {
    const auto& l = Lay(text);
    ASSERT_EQ(l.lines().size(), 2u) << text;
    ASSERT_EQ(l.glyphs().size(), 2u) << text;
    EXPECT_EQ(l.glyphs()[1].line, 1) << text;
    const float scale = 40 / Font::kBakeSize;  // both pens start at the left edge
    EXPECT_NEAR(l.glyphs()[0].position.x - font->Find('A').offset.x * scale, 0, 1e-3) << text;
    EXPECT_NEAR(l.glyphs()[1].position.x - font->Find('B').offset.x * scale, 0, 1e-3) << text;
    EXPECT_NEAR(l.lines()[0].baseline - l.lines()[1].baseline, l.lines()[0].height, 1e-3) << text;
  }
  // An empty line keeps its height.
  EXPECT_EQ(Lay("A\n\nB").lines().size(), 3u);
  EXPECT_EQ(layout.glyphs()[1].line, 2);
}

TEST_F(RichTextTest, WrapsAtSpacesAndBreaksLongWords) {
  const float word = 3 * Advance('a', 40);
  settings.width = word + Advance(' ', 40) + word - 1;  // just too narrow for both words
  const auto& l = Lay("aaa aaa");
  ASSERT_EQ(l.lines().size(), 2u);
  EXPECT_EQ(l.glyphs()[3].line, 1);
  EXPECT_NEAR(l.lines()[0].width, word, 0.5);  // the space at the break is not counted
  EXPECT_NEAR(l.lines()[1].width, word, 0.5);

  settings.width = word + Advance(' ', 40) + word + 1;  // now it fits
  EXPECT_EQ(Lay("aaa aaa").lines().size(), 1u);

  settings.width = 2.5f * Advance('a', 40);
  const auto& broken = Lay("aaaaa");  // no space: breaks between letters, two per line
  EXPECT_EQ(broken.lines().size(), 3u);

  settings.wordWrap = false;
  EXPECT_EQ(Lay("aaa aaa aaa").lines().size(), 1u);
}

TEST_F(RichTextTest, UnknownOrMalformedTagsAreShownAsText) {
  struct Case {
    const char* text;
    size_t glyphs;
    int badSprites;
  };
  const Case cases[] = {
      {"<b>x</b>", 8, 0},                               // < b > x < / b >
      {"<size=abc>x", 11, 0},                           // the whole tag shows
      {"<color=red>x", 12, 0}, {"<sprite=7>x", 11, 1},  // the asset has two sprites
      {"a < b", 3, 0},                                  // a lone '<' is a character
      {"</size>x", 1, 0},                               // a closing tag with nothing to close is swallowed
  };
  for (const Case& c : cases) {
    const auto& l = Lay(c.text);
    EXPECT_EQ(l.glyphs().size(), c.glyphs) << c.text;
    EXPECT_EQ(l.malformedSprites(), c.badSprites) << c.text;
  }
  settings.richText = false;
  EXPECT_EQ(Lay("<br>").glyphs().size(), 4u);
}

TEST_F(RichTextTest, AlignmentPlacesLinesInTheBox) {
  settings.width = 400;
  settings.height = 300;
  const float w = Lay("Hi").lines()[0].width;
  const float left = layout.glyphs()[0].position.x;
  settings.alignment = engine::TextAnchor::MiddleCenter;
  const auto& centred = Lay("Hi");
  EXPECT_NEAR(centred.glyphs()[0].position.x - left, (400 - w) / 2, 0.01);
  const float ascent = font->ascent() * 40 / Font::kBakeSize;
  EXPECT_NEAR(centred.lines()[0].baseline + ascent - centred.lines()[0].height / 2, -150,
              0.01);  // line centre
  settings.alignment = engine::TextAnchor::LowerRight;
  const auto& corner = Lay("Hi");
  EXPECT_NEAR(corner.glyphs()[0].position.x - left, 400 - w, 0.01);
  EXPECT_NEAR(corner.lines()[0].baseline + ascent - corner.lines()[0].height, -300, 0.01);  // line bottom
}

TEST_F(RichTextTest, Utf8AndMissingGlyphs) {
  const auto& l = Lay("é×\xff");
  ASSERT_EQ(l.glyphs().size(), 3u);
  EXPECT_EQ(l.glyphs()[0].codepoint, 0xE9u);
  EXPECT_EQ(l.glyphs()[1].codepoint, 0xD7u);
  EXPECT_EQ(l.glyphs()[2].codepoint, 0xFFFDu);  // a broken byte draws as the fallback glyph
}

}  // namespace
