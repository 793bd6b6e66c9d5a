#pragma once
// Lays out a text with the rich-text subset the game writes:
//   <sprite=N>            inline icon N of the text's sprite asset, as tall as the font size
//   <size=N> <size=N%>    font size in canvas units, or a percentage of the text's size; </size>
//   <color=#RRGGBB>       also #RRGGBBAA; </color>
//   <br>, a newline, or the two characters "\n"   line break
// A tag that is not one of these (or is malformed) is shown as text. Lines wrap at spaces when
// the box has a width; a word longer than the line breaks between characters.
//
// Positions are in canvas units relative to the box's upper-left corner, y up (so lines go to
// negative y). The layout object keeps its buffers, so laying out again allocates nothing once
// they have grown.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

// The icons a text's <sprite=N> tags index.
struct TextSpriteAsset {
  std::vector<Sprite> sprites;
};

struct TextLayoutSettings {
  float fontSize = 36;
  float width = 0;   // box width; 0 or less: no wrapping, lines as long as they are
  float height = 0;  // box height, for vertical alignment
  bool wordWrap = true;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;  // multiple of the font's line height
  Color color{1, 1, 1, 1};
  const TextSpriteAsset* sprites = nullptr;
};

struct LaidGlyph {
  Vector2 position;  // lower-left of the quad
  Vector2 size;
  Vector2 uvMin, uvMax;
  Color color;
  bool isSprite = false;
  bool baseColor = true;  // no <color> tag applies: the text's own colour
  int spriteIndex = -1;
  uint32_t codepoint = 0;
  int line = 0;
};

struct LaidLine {
  float width = 0;     // without trailing spaces
  float baseline = 0;  // y of the baseline
  float height = 0;
};

class TextLayout {
 public:
  void Build(std::string_view text, const Font& font, const TextLayoutSettings& settings);

  // Visible quads (spaces produce none).
  [[nodiscard]] const std::vector<LaidGlyph>& glyphs() const { return _glyphs; }
  [[nodiscard]] const std::vector<LaidLine>& lines() const { return _lines; }
  // Width of the longest line and the height of all lines: the size the text wants.
  [[nodiscard]] Vector2 preferredSize() const { return _preferred; }
  // Tags that could not be read, kept as text; the owner logs them.
  [[nodiscard]] int malformedSprites() const { return _badSprites; }

 private:
  struct Item {
    enum class Kind : uint8_t { Char, Sprite, Break } kind = Kind::Char;
    uint32_t codepoint = 0;
    int sprite = -1;
    float size = 0;
    float advance = 0;
    Color color;
    bool baseColor = true;
    float x = 0;  // pen position within its line
    int line = 0;
  };
  void Parse(std::string_view text, const Font& font, const TextLayoutSettings& settings);
  void BreakLines(const Font& font, const TextLayoutSettings& settings);
  void Place(const Font& font, const TextLayoutSettings& settings);

  std::vector<Item> _items;
  std::vector<float> _sizeStack;
  std::vector<Color> _colorStack;
  std::vector<LaidGlyph> _glyphs;
  std::vector<LaidLine> _lines;
  std::vector<size_t> _lineStart;  // first item of each line
  Vector2 _preferred{0, 0};
  int _badSprites = 0;
};

}  // namespace engine
