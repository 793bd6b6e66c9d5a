/*
 * Lays out a string as glyphs and draws them as quads. layout() gathers everything that affects
 * the result into a Snapshot and calls Rebuild only when it differs from the last one, so size
 * queries and drawing share one layout. The string itself is represented there by a version number
 * that SetText raises. Colours and outline stay out of the snapshot because Populate applies them.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "UiMesh.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {
std::shared_ptr<const TextSpriteAsset>& DefaultSprites() {
  static std::shared_ptr<const TextSpriteAsset> asset = std::make_shared<TextSpriteAsset>();
  return asset;
}
}  // namespace

void Text::SetDefaultSpriteAsset(std::shared_ptr<const TextSpriteAsset> asset) {
  // Null restores an empty asset, so the default is never null.
  DefaultSprites() = asset ? std::move(asset) : std::make_shared<TextSpriteAsset>();
}
const std::shared_ptr<const TextSpriteAsset>& Text::DefaultSpriteAsset() { return DefaultSprites(); }

void Text::SetText(std::string_view text) {
  // Setting the same text again leaves the version alone and so costs no new layout.
  if (text == _text) return;
  _text.assign(text);
  ++_textVersion;
}

const TextLayout* Text::layout() {
  if (!font) font = Font::Default();
  if (!font) return nullptr;
  const RectTransform::Rect r = rectTransform().rect();
  const TextSpriteAsset* sprites = spriteAsset ? spriteAsset.get() : DefaultSprites().get();
  const Snapshot snap{font.get(),  sprites,   fontSize, r.width,  r.height, lineSpacing, fontSizeMin,
                      fontSizeMax, alignment, wordWrap, richText, autoSize, _textVersion};
  if (!_hasLayout || !(snap == _built)) Rebuild(snap);
  return &_layout;
}

void Text::Rebuild(const Snapshot& snap) {
  _built = snap;
  _hasLayout = true;
  TextLayoutSettings s;
  s.width = snap.width;
  s.height = snap.height;
  s.wordWrap = snap.wordWrap;
  s.richText = snap.richText;
  s.alignment = snap.alignment;
  s.lineSpacing = snap.lineSpacing;
  s.sprites = snap.sprites;
  s.color = {1, 1, 1, 1};  // the text's colour is applied when drawing, so a fade needs no re-layout
  // Each try overwrites _layout, so after the search it holds the last size tried, not the chosen
  // one; the Build at the end puts that right. With word wrap only the height is tested, since the
  // width is the wrapping limit.
  auto fits = [&](float size) {
    s.fontSize = size;
    _layout.Build(_text, *font, s);
    const Vector2 p = _layout.preferredSize();
    return p.y <= snap.height + 0.01f && (snap.wordWrap || p.x <= snap.width + 0.01f);
  };
  if (snap.autoSize && snap.width > 0 && snap.height > 0) {
    // The largest size that fits, to a tenth of a unit; the minimum if even that overflows.
    float lo = std::max(snap.sizeMin, 1.0f), hi = std::max(snap.sizeMax, lo);
    if (fits(hi)) {
      lo = hi;
    } else {
      // Bisection: hi is known to overflow, lo is the minimum or a size that fitted. A range of 10
      // to 40 narrows below 0.1 in nine steps.
      for (int i = 0; i < 14 && hi - lo > 0.1f; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
      }
    }
    _usedSize = lo;
  } else {
    _usedSize = snap.fontSize;
  }
  s.fontSize = _usedSize;
  _layout.Build(_text, *font, s);
  if (_layout.malformedSprites() > 0)
    LogWarning("Text '{}': a <sprite=N> tag names no sprite of its sprite asset ({} sprites); shown as text",
               gameObject().name(), snap.sprites ? snap.sprites->sprites.size() : 0);
}

bool Text::PreferredSize(Vector2& out) {
  const TextLayout* l = layout();
  if (!l) return false;
  out = l->preferredSize();
  return true;
}

void Text::Populate(UiMesh& mesh, float alpha) {
  if (_text.empty()) return;
  const TextLayout* l = layout();
  if (!l) return;
  const RectTransform::Rect r = rectTransform().rect();
  const Vector2 origin{r.x, r.y + r.height};  // the layout's upper-left corner
  mesh.SetTexture(font->texture(), true, outlineWidth,
                  PackColor(outlineColor.WithAlpha(outlineColor.a * color.a * alpha)));
  bool anySprite = false;
  for (const LaidGlyph& g : l->glyphs()) {
    if (g.isSprite) {
      anySprite = true;
      continue;
    }
    // A glyph with its own colour still follows the text's alpha: 0.5 in the glyph and 0.5 in the
    // text give 0.25.
    const Color c = g.baseColor ? color : Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a};
    mesh.AddQuad(origin + g.position, origin + g.position + g.size, g.uvMin, g.uvMax, VertexColor(c, alpha));
  }
  if (!anySprite) return;
  // Sprites come after all the letters, so their texture changes do not split the letters into
  // several draw commands. The asset is the one the layout was built with, to which spriteIndex
  // refers.
  const TextSpriteAsset* sprites = _built.sprites;
  for (const LaidGlyph& g : l->glyphs()) {
    if (!g.isSprite || !sprites || static_cast<size_t>(g.spriteIndex) >= sprites->sprites.size()) continue;
    mesh.SetTexture(sprites->sprites[static_cast<size_t>(g.spriteIndex)].texture);
    mesh.AddQuad(origin + g.position, origin + g.position + g.size, g.uvMin, g.uvMax,
                 VertexColor({1, 1, 1, color.a}, alpha));
  }
}

}  // namespace engine
