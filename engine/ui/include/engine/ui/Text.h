#pragma once
// A text drawn from the font's distance-field atlas, with the rich-text subset of RichText.h
// (inline sprites, sizes, colours, line breaks), word wrap, alignment in its rectangle, an
// optional outline and optional auto-size (the largest size in [fontSizeMin, fontSizeMax]
// that fits the rectangle). The layout is rebuilt only when the text, a setting or the rect
// size changes.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

class Font;

class Text final : public Graphic {
 public:
  std::shared_ptr<Font> font;  // null: the game's default font
  float fontSize = 36;         // canvas units from the lowest descender to the highest ascender
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
  bool richText = true;
  float lineSpacing = 1;
  bool autoSize = false;
  float fontSizeMin = 10;
  float fontSizeMax = 72;
  float outlineWidth = 0;  // 0..0.5 of the distance range; 0.2 is a bold outline
  Color outlineColor{0, 0, 0, 1};
  std::shared_ptr<const TextSpriteAsset> spriteAsset;  // null: the default sprite asset

  // The icons "<sprite=N>" shows in texts without a sprite asset of their own.
  static void SetDefaultSpriteAsset(std::shared_ptr<const TextSpriteAsset> asset);
  [[nodiscard]] static const std::shared_ptr<const TextSpriteAsset>& DefaultSpriteAsset();

  void SetText(std::string_view text);
  [[nodiscard]] const std::string& text() const { return _text; }

  // The current layout (rebuilt first if anything changed). Null without a font.
  const TextLayout* layout();
  // The size used after auto-size.
  [[nodiscard]] float fontSizeUsed() const { return _usedSize; }

  void Populate(UiMesh& mesh, float alpha) override;
  [[nodiscard]] bool PreferredSize(Vector2& out) override;

 private:
  struct Snapshot {
    const Font* font = nullptr;
    const TextSpriteAsset* sprites = nullptr;
    float fontSize = 0, width = 0, height = 0, lineSpacing = 0, sizeMin = 0, sizeMax = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false, richText = false, autoSize = false;
    uint64_t textVersion = 0;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };
  void Rebuild(const Snapshot& snap);

  std::string _text;
  uint64_t _textVersion = 1;
  Snapshot _built;
  bool _hasLayout = false;
  TextLayout _layout;
  float _usedSize = 0;
};

}  // namespace engine
