/*
 * Loads a TrueType file, renders a fixed set of characters as signed distance bitmaps and packs
 * them into one square atlas texture. Load does all of this once; Find and Has then only read the
 * glyph tables, while Kerning goes back to the font data. Metrics are in pixels at kBakeSize. A
 * current renderer is needed when a font is loaded and when one that has a texture is destroyed.
 */
#include "engine/ui/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

constexpr int kAtlasSide = 1024;

// Printable ASCII, Latin-1, and a few symbols the interface uses.
std::vector<uint32_t> BakedCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c :
       {0x2022u, 0x2026u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2713u, 0x20ACu, 0x2122u})
    cps.push_back(c);
  return cps;
}

// Never destroyed: the font outlives every renderer, and its texture goes with the process.
std::shared_ptr<Font>& DefaultSlot() {
  static auto* font = new std::shared_ptr<Font>();
  return *font;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogError("Font: cannot open {}", file.string());
    return nullptr;
  }
  auto font = std::shared_ptr<Font>(new Font());
  font->_ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // _info holds the stbtt_fontinfo as raw bytes, and Kerning casts it back in the same way. stb
  // keeps a pointer into _ttf, so that buffer must stay unchanged for as long as the font lives.
  font->_info.resize(sizeof(stbtt_fontinfo));
  auto* info = reinterpret_cast<stbtt_fontinfo*>(font->_info.data());
  // The -1 sends an empty file to the error branch before stb reads any bytes.
  const int offset = font->_ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->_ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(info, font->_ttf.data(), offset)) {
    LogError("Font: {} is not a TrueType font", file.string());
    return nullptr;
  }
  font->_scale = stbtt_ScaleForPixelHeight(info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
  font->_ascent = static_cast<float>(ascent) * font->_scale;
  font->_descent = static_cast<float>(descent) * font->_scale;
  font->_lineGap = static_cast<float>(gap) * font->_scale;

  struct Baked {
    uint32_t cp;
    int w, h, xoff, yoff;
    unsigned char* sdf;
    Glyph glyph;
  };
  std::vector<Baked> baked;
  for (uint32_t cp : BakedCodepoints()) {
    const int index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. It is left out, so Find returns the fallback;
    // the space is kept for its advance.
    if (index == 0 && cp != ' ') continue;
    Baked b{cp, 0, 0, 0, 0, nullptr, {}};
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &lsb);
    b.glyph.advance = static_cast<float>(advance) * font->_scale;
    // The outline has value 128, and the value drops by 128 / kSdfPadding per pixel outwards: with
    // a padding of 8, two pixels outside gives 96. The result is null for a glyph without a shape,
    // such as the space.
    b.sdf = stbtt_GetGlyphSDF(info, font->_scale, index, kSdfPadding, 128, 128.0f / kSdfPadding, &b.w, &b.h,
                              &b.xoff, &b.yoff);
    baked.push_back(b);
  }

  std::vector<stbrp_rect> rects;
  // Blank glyphs get no rectangle, so the id carries the index into baked. The extra pixel in each
  // direction keeps filtering from picking up a neighbour.
  for (size_t i = 0; i < baked.size(); ++i)
    if (baked[i].sdf) rects.push_back({static_cast<int>(i), baked[i].w + 1, baked[i].h + 1, 0, 0, 0});
  font->_atlasW = kAtlasSide;
  font->_atlasH = kAtlasSide;
  // One node per pixel of width lets stb pack without rounding widths.
  std::vector<stbrp_node> nodes(kAtlasSide);
  stbrp_context ctx;
  stbrp_init_target(&ctx, kAtlasSide, kAtlasSide, nodes.data(), kAtlasSide);
  if (!rects.empty() && stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) != 1)
    LogError("Font: {}: glyphs do not all fit a {}x{} atlas; some will be missing", file.string(), kAtlasSide,
             kAtlasSide);

  // Rows bottom-up, every channel the distance (see the header).
  std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasSide) * kAtlasSide * 4, 0);
  const float side = static_cast<float>(kAtlasSide);
  for (const stbrp_rect& r : rects) {
    Baked& b = baked[static_cast<size_t>(r.id)];
    // A glyph that found no room keeps its advance but gets no atlas area.
    if (!r.was_packed) continue;
    for (int y = 0; y < b.h; ++y) {
      // stb's first row is the top one, so rows are flipped. For a glyph 10 high placed at r.y =
      // 20, row 0 goes to atlas row 29 and row 9 to row 20.
      const int ay = r.y + (b.h - 1 - y);
      for (int x = 0; x < b.w; ++x) {
        const uint8_t d = b.sdf[y * b.w + x];
        uint8_t* p = &pixels[(static_cast<size_t>(ay) * kAtlasSide + static_cast<size_t>(r.x + x)) * 4];
        p[0] = p[1] = p[2] = p[3] = d;
      }
    }
    b.glyph.uvMin = {static_cast<float>(r.x) / side, static_cast<float>(r.y) / side};
    b.glyph.uvMax = {static_cast<float>(r.x + b.w) / side, static_cast<float>(r.y + b.h) / side};
    b.glyph.size = {static_cast<float>(b.w), static_cast<float>(b.h)};
    // stb gives the bitmap's top-left relative to the pen with y down.
    b.glyph.offset = {static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.h)};
  }
  for (Baked& b : baked) {
    if (b.cp < 128) {
      font->_ascii[b.cp] = b.glyph;
      font->_hasAscii[b.cp] = true;
    } else {
      font->_other[b.cp] = b.glyph;
    }
    if (b.sdf) stbtt_FreeSDF(b.sdf, nullptr);
  }
  // Stands in for characters that were not baked; a font without a question mark gets an empty
  // glyph.
  font->_fallback = font->_hasAscii['?'] ? font->_ascii['?'] : Glyph{};
  font->_texture = Renderer::Current().CreateTexture(kAtlasSide, kAtlasSide, pixels.data(), true);
  return font;
}

// Loads on the first call. A failed load leaves the slot empty, so the next call tries again.
std::shared_ptr<Font> Font::Default() {
  auto& font = DefaultSlot();
  if (!font) {
    font = Load(Resources::DataRoot() / "fonts" / "DejaVuSans-Bold.ttf");
    if (!font) LogError("Font: the default font is missing; texts are not drawn");
  }
  return font;
}

// Gives up only this reference; the font and its texture stay while others hold them.
void Font::ClearDefault() { DefaultSlot().reset(); }

Font::~Font() {
  if (_texture != 0) Renderer::Current().DestroyTexture(_texture);
}

const Font::Glyph& Font::Find(uint32_t codepoint) const {
  if (codepoint < 128) return _hasAscii[codepoint] ? _ascii[codepoint] : _fallback;
  auto it = _other.find(codepoint);
  return it == _other.end() ? _fallback : it->second;
}

bool Font::Has(uint32_t codepoint) const {
  return codepoint < 128 ? _hasAscii[codepoint] : _other.count(codepoint) > 0;
}

// Looks the pair up in the font on each call, so it does not depend on which characters were
// baked.
float Font::Kerning(uint32_t a, uint32_t b) const {
  const auto* info = reinterpret_cast<const stbtt_fontinfo*>(_info.data());
  return static_cast<float>(stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b))) *
         _scale;
}

}  // namespace engine
