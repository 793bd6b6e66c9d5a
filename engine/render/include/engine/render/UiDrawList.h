#pragma once
// What the user interface hands the renderer each frame: textured, coloured triangles in
// window pixels (origin lower-left, y up), in draw order, grouped into commands that share a
// texture and a clip rectangle. The interface batches by texture atlas, so a screen is a
// handful of commands.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A texture the renderer owns; 0 is "none" (a plain white texel).
using TextureId = uint32_t;

struct UiVertex {
  Vector2 position;  // window pixels
  Vector2 uv;
  uint32_t color;  // RGBA8, r in the lowest byte
};

struct UiClipRect {
  float x = 0, y = 0, width = 0, height = 0;  // window pixels; width <= 0: no clipping
};

struct UiDrawCommand {
  TextureId texture = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  UiClipRect clip;
  // Alpha-tested distance field text draws with the outline settings below.
  bool sdf = false;
  float outlineWidth = 0;  // in distance-field units, 0: no outline
  uint32_t outlineColor = 0xFF000000u;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

[[nodiscard]] inline uint32_t PackColor(const Color& c) {
  auto byte = [](float v) { return static_cast<uint32_t>((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f + 0.5f); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

}  // namespace engine
