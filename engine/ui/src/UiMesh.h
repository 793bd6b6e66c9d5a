#pragma once
// Writes a graphic's triangles into the frame's draw list: local rectangle coordinates go
// through the graphic's transform and the canvas mapping into window pixels, and consecutive
// triangles that share a texture, clip rectangle and text settings extend one draw command.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

struct UiDrawState {
  TextureId texture = 0;
  UiClipRect clip;
  bool sdf = false;
  float outlineWidth = 0;
  uint32_t outlineColor = 0xFF000000u;
};

class UiMesh {
 public:
  explicit UiMesh(UiDrawList& list) : _list(list) {}

  // Local space of the graphic → window pixels.
  void SetTransform(const Matrix4& localToScreen) { _m = localToScreen; }
  void SetClip(const UiClipRect& clip) { _state.clip = clip; }
  [[nodiscard]] const UiClipRect& clip() const { return _state.clip; }
  // Texture and text settings of the triangles that follow.
  void SetTexture(TextureId texture, bool sdf = false, float outlineWidth = 0,
                  uint32_t outlineColor = 0xFF000000u);

  uint32_t AddVertex(Vector2 local, Vector2 uv, uint32_t color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // An axis-aligned rectangle of local space, (x0, y0) lower-left.
  void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, uint32_t color);

  [[nodiscard]] UiDrawList& list() { return _list; }

 private:
  void EnsureCommand();
  UiDrawList& _list;
  Matrix4 _m{1};
  UiDrawState _state;
};

}  // namespace engine
