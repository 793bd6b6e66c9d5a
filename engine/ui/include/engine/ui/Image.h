#pragma once
// A sprite drawn in its rectangle:
//   Simple  the whole sprite stretched over the rect (or fitted, keeping its aspect).
//   Sliced  nine-slice: the sprite's borders keep their size (one sprite pixel per canvas unit
//           divided by pixelsPerUnitMultiplier), the edges and centre stretch; borders that do
//           not fit shrink in proportion.
//   Filled  a part of the sprite by fillAmount in [0, 1]: horizontal (origin 0 left, 1 right),
//           vertical (0 bottom, 1 top), or radial 360 (origin 0 bottom, 1 right, 2 top, 3 left;
//           clockwise or not). A radial fill covers the angle fillAmount × 360° seen from the
//           centre, so 0.25 of a square is exactly a quarter of it.
// Without a sprite an image is a plain coloured rectangle.
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Sprite sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float pixelsPerUnitMultiplier = 1;

  // The sprite of that name from the loaded atlases (Sprites::Get).
  void SetSprite(std::string_view name);
  void SetSprite(const Sprite& s) { sprite = s; }
  void SetFillAmount(float amount);
  // Sizes the rect to the sprite's pixel size.
  void SetNativeSize();

  void Populate(UiMesh& mesh, float alpha) override;
  [[nodiscard]] bool PreferredSize(Vector2& out) override;

 private:
  void AddSimple(UiMesh& mesh, Vector2 p0, Vector2 p1, uint32_t c) const;
  void AddSliced(UiMesh& mesh, Vector2 p0, Vector2 p1, uint32_t c) const;
  void AddFilled(UiMesh& mesh, Vector2 p0, Vector2 p1, uint32_t c) const;
  [[nodiscard]] Vector2 uv0() const { return sprite.valid ? sprite.uvMin : Vector2(0, 0); }
  [[nodiscard]] Vector2 uv1() const { return sprite.valid ? sprite.uvMax : Vector2(1, 1); }
};

}  // namespace engine
