/*
 * Turns text with inline tags into positioned glyph and sprite quads. Build runs three passes over
 * shared member lists, and their order matters: Parse emits items with size, colour and advance,
 * BreakLines gives each item a line and an x, and Place measures the lines, aligns them in the box
 * and emits the quads. Each Build clears the earlier results first. The y axis points up from the
 * top of the text, so lines move towards negative y.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>

#include "engine/ui/Font.h"

namespace engine {
namespace {

// Decodes one UTF-8 sequence at text[i]; a broken sequence reads as U+FFFD, one byte long.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // Returns the low six bits of the byte k places ahead, or -1 when the text ends there or the
  // byte is not a continuation byte, so truncated and malformed sequences take the same path.
  auto cont = [&](size_t k) -> int {
    if (i + k >= text.size()) return -1;
    const auto b = static_cast<unsigned char>(text[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const int c = cont(static_cast<size_t>(k));
    if (c < 0) {
      // Only the lead byte is consumed, so decoding resumes at the very next byte and a valid
      // character after a broken sequence survives: 0xE2 followed by 'A' reads as U+FFFD, then
      // 'A'.
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte appends six bits: 0xC3 0xA9 starts as 0x03 and becomes 0xE9.
    cp = (cp << 6) | static_cast<uint32_t>(c);
  }
  i += static_cast<size_t>(len);
  return cp;
}

std::string_view Unquote(std::string_view v) {
  // Quotes are removed only as a pair; a lone quote stays in the value and makes the number or
  // colour parse fail.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

bool ParseFloat(std::string_view v, float& out) {
  if (v.empty()) return false;
  const char* end = v.data() + v.size();
  auto [p, ec] = std::from_chars(v.data(), end, out);
  // The whole view must be consumed, so a value with trailing text such as 12px is refused.
  return ec == std::errc() && p == end;
}

bool ParseHexColor(std::string_view v, Color& out) {
  // The two lengths are a hash sign with six digits, or with eight when alpha is included.
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  uint32_t value = 0;
  const char* end = v.data() + v.size();
  auto [p, ec] = std::from_chars(v.data() + 1, end, value, 16);
  if (ec != std::errc() || p != end) return false;
  if (v.size() == 7) {
    out = Color::FromHex(value);
  } else {
    // With eight digits the low byte is alpha: #FF000080 gives the colour FF0000 with alpha 128 /
    // 255, about 0.5.
    out = Color::FromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
  }
  return true;
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0; }

}  // namespace

void TextLayout::Build(std::string_view text, const Font& font, const TextLayoutSettings& settings) {
  _items.clear();
  _glyphs.clear();
  _lines.clear();
  _lineStart.clear();
  _badSprites = 0;
  Parse(text, font, settings);
  BreakLines(font, settings);
  Place(font, settings);
}

void TextLayout::Parse(std::string_view text, const Font& font, const TextLayoutSettings& settings) {
  _sizeStack.clear();
  _colorStack.clear();
  // The bottom entry of each stack is the base setting. Closing tags pop only entries above it, so
  // surplus closing tags are harmless and back() is valid throughout the pass.
  _sizeStack.push_back(settings.fontSize);
  _colorStack.push_back(settings.color);
  const float baseAlpha = settings.color.a;
  const float toUnits = 1.0f / Font::kBakeSize;

  auto pushBreak = [&] {
    Item it;
    it.kind = Item::Kind::Break;
    // A break carries the size in force so that a line holding nothing else still gets a height.
    it.size = _sizeStack.back();
    _items.push_back(it);
  };

  // Returns whether `tag` (between < and >) is one of ours; applies it if so.
  auto handleTag = [&](std::string_view tag) -> bool {
    if (tag == "br") {
      pushBreak();
      return true;
    }
    if (tag == "/size") {
      if (_sizeStack.size() > 1) _sizeStack.pop_back();
      return true;
    }
    if (tag == "/color") {
      if (_colorStack.size() > 1) _colorStack.pop_back();
      return true;
    }
    if (tag.starts_with("sprite=")) {
      const std::string_view v = Unquote(tag.substr(7));
      int index = -1;
      const char* end = v.data() + v.size();
      auto [p, ec] = std::from_chars(v.data(), end, index);
      // The index must be a complete, non-negative number inside the sprite list. A refused tag is
      // counted, and returning false leaves it in the output as ordinary text.
      if (v.empty() || ec != std::errc() || p != end || index < 0 || !settings.sprites ||
          static_cast<size_t>(index) >= settings.sprites->sprites.size()) {
        ++_badSprites;
        return false;
      }
      const Sprite& s = settings.sprites->sprites[static_cast<size_t>(index)];
      Item it;
      it.kind = Item::Kind::Sprite;
      it.sprite = index;
      it.size = _sizeStack.back();
      // A sprite is as tall as the current text size, with its width following from its aspect.
      it.advance = it.size * s.aspect();
      // Sprites ignore colour tags and take only the base alpha, so they keep their own colours
      // but fade with the text.
      it.color = Color{1, 1, 1, baseAlpha};
      _items.push_back(it);
      return true;
    }
    if (tag.starts_with("size=")) {
      std::string_view v = Unquote(tag.substr(5));
      const bool percent = !v.empty() && v.back() == '%';
      if (percent) v.remove_suffix(1);
      float value = 0;
      if (!ParseFloat(v, value) || value <= 0) return false;
      // A percentage refers to the base font size, not to the enclosing tag: at base size 20, 50%
      // inside 200% gives 10, not 20.
      _sizeStack.push_back(percent ? settings.fontSize * value / 100.0f : value);
      return true;
    }
    if (tag.starts_with("color=")) {
      Color c;
      if (!ParseHexColor(Unquote(tag.substr(6)), c)) return false;
      // Tag alpha is multiplied by the base alpha, so 0.5 inside text at 0.5 gives 0.25 and fading
      // the text fades its tagged parts too.
      c.a *= baseAlpha;
      _colorStack.push_back(c);
      return true;
    }
    return false;
  };

  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (settings.richText && c == '<') {
      const size_t close = text.find('>', i + 1);
      // An unknown or malformed tag, or a '<' with no '>' after it, falls through and is laid out
      // character by character.
      if (close != std::string_view::npos && handleTag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    if (c == '\n') {
      pushBreak();
      ++i;
      continue;
    }
    // A backslash followed by the letter n, as two separate characters, also counts as a line
    // break.
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      pushBreak();
      i += 2;
      continue;
    }
    // Carriage returns are dropped, so a CR LF pair makes one break.
    if (c == '\r') {
      ++i;
      continue;
    }
    const uint32_t cp = DecodeUtf8(text, i);
    Item it;
    it.kind = Item::Kind::Char;
    it.codepoint = cp;
    it.size = _sizeStack.back();
    it.color = _colorStack.back();
    // True only while no colour tag is open, which tells glyphs in the base colour from tagged
    // ones.
    it.baseColor = _colorStack.size() == 1;
    const float scale = it.size * toUnits;
    it.advance = font.Find(cp).advance * scale;
    // Kerning depends on the pair, so it is added to the previous character's advance once its
    // follower is known. A break or sprite in between, or a change of size, suppresses it.
    if (!_items.empty() && _items.back().kind == Item::Kind::Char && _items.back().size == it.size)
      _items.back().advance += font.Kerning(_items.back().codepoint, cp) * scale;
    _items.push_back(it);
  }
}

void TextLayout::BreakLines(const Font& /*font*/, const TextLayoutSettings& settings) {
  const bool wrap = settings.wordWrap && settings.width > 0;
  constexpr float kSlack = 0.01f;  // a line that fits exactly must not wrap on rounding
  size_t start = 0;
  float x = 0;
  ptrdiff_t lastSpace = -1;
  int line = 0;
  _lineStart.push_back(0);
  for (size_t k = 0; k < _items.size(); ++k) {
    Item& it = _items[k];
    if (it.kind == Item::Kind::Break) {
      it.x = x;
      // The break belongs to the line it ends, and the next line starts after it. A final break
      // therefore leaves an empty last line.
      it.line = line++;
      _lineStart.push_back(k + 1);
      start = k + 1;
      x = 0;
      lastSpace = -1;
      continue;
    }
    const bool space = it.kind == Item::Kind::Char && IsSpace(it.codepoint);
    // Spaces do not trigger a wrap and may hang past the edge. Requiring k > start leaves at least
    // one item on every wrapped line, so an item wider than the box gets a line to itself instead
    // of producing empty ones.
    if (wrap && !space && k > start && x + it.advance > settings.width + kSlack) {
      // The break goes after the last space on the line, or right before this item when the line
      // is a single long word.
      const size_t newStart = lastSpace >= 0 ? static_cast<size_t>(lastSpace) + 1 : k;
      ++line;
      _lineStart.push_back(newStart);
      start = newStart;
      lastSpace = -1;
      x = 0;
      // Items after the space already had places on the old line and must move down. With advances
      // of 10 and width 40, the d of "ab cd" would end at 50, so c moves to x 0 on the new line
      // and d follows at 10.
      for (size_t j = newStart; j < k; ++j) {
        _items[j].x = x;
        _items[j].line = line;
        x += _items[j].advance;
      }
    }
    it.x = x;
    it.line = line;
    x += it.advance;
    if (space) lastSpace = static_cast<ptrdiff_t>(k);
  }
}

void TextLayout::Place(const Font& font, const TextLayoutSettings& settings) {
  const float toUnits = 1.0f / Font::kBakeSize;
  const size_t lineCount = _lineStart.size();
  _lines.resize(lineCount);
  // Line metrics from the largest size on each line; an empty line takes the size in force.
  float top = 0;
  size_t k = 0;
  for (size_t l = 0; l < lineCount; ++l) {
    const size_t end = l + 1 < lineCount ? _lineStart[l + 1] : _items.size();
    float maxSize = 0, width = 0;
    for (k = _lineStart[l]; k < end; ++k) {
      const Item& it = _items[k];
      maxSize = std::max(maxSize, it.size);
      const bool space = it.kind == Item::Kind::Char && IsSpace(it.codepoint);
      // Spaces do not widen the line by themselves, so trailing ones do not disturb alignment;
      // inner ones count through the x of the item after them.
      if (it.kind != Item::Kind::Break && !space) width = std::max(width, it.x + it.advance);
    }
    // A line without items is either empty text or what follows a final break, and that break, one
    // index before the line start, holds the size to use.
    if (maxSize <= 0)
      maxSize = _items.empty() || _lineStart[l] == 0 ? settings.fontSize : _items[_lineStart[l] - 1].size;
    const float scale = maxSize * toUnits;
    LaidLine& line = _lines[l];
    line.width = width;
    line.height = (font.ascent() - font.descent() + font.lineGap()) * scale * settings.lineSpacing;
    // The baseline lies one ascent below the line's top. Line spacing scales only the step to the
    // next line, so it does not move the first baseline.
    line.baseline = top - font.ascent() * scale;
    top -= line.height;
  }
  const float totalHeight = -top;
  float maxWidth = 0;
  for (const LaidLine& l : _lines) maxWidth = std::max(maxWidth, l.width);
  _preferred = {maxWidth, totalHeight};

  const float hFrac = HorizontalFraction(settings.alignment);
  const float vFrac = VerticalFraction(settings.alignment);
  const float boxWidth = std::max(settings.width, 0.0f);
  // Spare height is shared by the vertical fraction: a box of 100 with 60 of text at 0.5 shifts
  // all lines down by 20.
  const float offsetY = -(std::max(settings.height, 0.0f) - totalHeight) * vFrac;
  for (LaidLine& l : _lines) l.baseline += offsetY;

  for (const Item& it : _items) {
    if (it.kind == Item::Kind::Break) continue;
    const LaidLine& line = _lines[static_cast<size_t>(it.line)];
    // Each line is aligned by its own width, not by the widest line.
    const float x0 = (boxWidth - line.width) * hFrac + it.x;
    const float scale = it.size * toUnits;
    LaidGlyph g;
    g.line = it.line;
    g.color = it.color;
    g.baseColor = it.baseColor;
    if (it.kind == Item::Kind::Sprite) {
      const Sprite& s = settings.sprites->sprites[static_cast<size_t>(it.sprite)];
      g.isSprite = true;
      g.spriteIndex = it.sprite;
      // The sprite's lower edge sits on the descent line, level with the bottom of letters such as
      // g.
      g.position = {x0, line.baseline + font.descent() * scale};
      g.size = {it.advance, it.size};
      g.uvMin = s.uvMin;
      g.uvMax = s.uvMax;
      _glyphs.push_back(g);
      continue;
    }
    const Font::Glyph& fg = font.Find(it.codepoint);
    if (fg.size.x <= 0 || fg.size.y <= 0) continue;  // spaces
    g.codepoint = it.codepoint;
    g.position = {x0 + fg.offset.x * scale, line.baseline + fg.offset.y * scale};
    g.size = fg.size * scale;
    g.uvMin = fg.uvMin;
    g.uvMax = fg.uvMax;
    _glyphs.push_back(g);
  }
}

}  // namespace engine
