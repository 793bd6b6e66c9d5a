#pragma once
// A rectangle of a texture atlas that an Image draws: its texture, texture coordinates, size in
// pixels and the nine-slice borders. Small and copied by value; an invalid sprite draws as a
// plain white rectangle.
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

struct Sprite {
  TextureId texture = 0;
  Vector2 uvMin{0, 0};  // lower-left, v up
  Vector2 uvMax{1, 1};
  Vector2 size{0, 0};          // pixels
  Vector4 border{0, 0, 0, 0};  // nine-slice borders in pixels: left, bottom, right, top
  bool valid = false;

  [[nodiscard]] bool HasBorder() const {
    return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
  }
  [[nodiscard]] float aspect() const { return size.y > 0 ? size.x / size.y : 1.0f; }
};

}  // namespace engine
