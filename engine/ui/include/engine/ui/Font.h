#pragma once
// A TrueType font baked once into a signed-distance-field glyph atlas (stb_truetype), so text of
// any size is drawn from one texture, scaled, with sharp edges and an optional outline.
//
// Atlas convention (what the renderer's distance-field shader reads): every channel of a texel
// holds the distance to the glyph edge; 0.5 is the edge, larger is inside, and one pixel of the
// bake size is kDistancePerPixel in those units. An outline of width w (the draw command's
// outlineWidth) covers distances from 0.5 - w up to the edge.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Font {
 public:
  static constexpr float kBakeSize = 48;  // pixel height (ascent - descent) the glyphs are baked at
  static constexpr int kSdfPadding = 6;   // pixels of distance field around each glyph
  static constexpr float kDistancePerPixel = (128.0f / kSdfPadding) / 255.0f;

  struct Glyph {
    Vector2 uvMin{0, 0}, uvMax{0, 0};  // lower-left and upper-right, v up
    Vector2 offset{0, 0};  // lower-left of the quad from the pen on the baseline, bake pixels, y up
    Vector2 size{0, 0};    // quad size in bake pixels (padding included)
    float advance = 0;     // bake pixels
  };

  // Reads and bakes a .ttf file; null (with a log line) when it is missing or not a font.
  [[nodiscard]] static std::shared_ptr<Font> Load(const std::filesystem::path& file);
  // The game's font, data/fonts/DejaVuSans-Bold.ttf, loaded on first use.
  [[nodiscard]] static std::shared_ptr<Font> Default();
  static void ClearDefault();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The glyph of a code point; '?' for one the font lacks.
  [[nodiscard]] const Glyph& Find(uint32_t codepoint) const;
  [[nodiscard]] bool Has(uint32_t codepoint) const;
  // Extra advance between two code points, bake pixels (usually negative or 0).
  [[nodiscard]] float Kerning(uint32_t a, uint32_t b) const;

  // Vertical metrics in bake pixels; descent is negative. ascent - descent == kBakeSize.
  [[nodiscard]] float ascent() const { return _ascent; }
  [[nodiscard]] float descent() const { return _descent; }
  [[nodiscard]] float lineGap() const { return _lineGap; }
  [[nodiscard]] TextureId texture() const { return _texture; }
  [[nodiscard]] int atlasWidth() const { return _atlasW; }
  [[nodiscard]] int atlasHeight() const { return _atlasH; }

 private:
  Font() = default;
  std::vector<uint8_t> _ttf;
  std::vector<uint8_t> _info;  // stbtt_fontinfo, kept opaque so the header needs no stb include
  float _scale = 1;
  float _ascent = 0, _descent = 0, _lineGap = 0;
  std::array<Glyph, 128> _ascii{};
  std::array<bool, 128> _hasAscii{};
  std::unordered_map<uint32_t, Glyph> _other;
  Glyph _fallback;
  TextureId _texture = 0;
  int _atlasW = 0, _atlasH = 0;
};

}  // namespace engine
