/*
 * Appends vertices, indices and draw commands to the list; the setters only record the wanted
 * state, which is compared with the last command when a triangle arrives, so a change that no
 * triangle follows adds no command.
 */
#include "UiMesh.h"

namespace engine {
namespace {
bool SameClip(const UiClipRect& a, const UiClipRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void UiMesh::SetTexture(TextureId texture, bool sdf, float outlineWidth, uint32_t outlineColor) {
  _state.texture = texture;
  _state.sdf = sdf;
  _state.outlineWidth = sdf ? outlineWidth : 0;
  _state.outlineColor = outlineColor;
}

// Only the last command can grow, because its indices must stay one unbroken run from firstIndex.
// Outline colours are compared only when there is an outline to draw.
void UiMesh::EnsureCommand() {
  auto& cmds = _list.commands;
  if (!cmds.empty()) {
    const UiDrawCommand& last = cmds.back();
    if (last.texture == _state.texture && SameClip(last.clip, _state.clip) && last.sdf == _state.sdf &&
        last.outlineWidth == _state.outlineWidth &&
        (_state.outlineWidth == 0 || last.outlineColor == _state.outlineColor))
      return;
  }
  UiDrawCommand cmd;
  cmd.texture = _state.texture;
  cmd.clip = _state.clip;
  cmd.sdf = _state.sdf;
  cmd.outlineWidth = _state.outlineWidth;
  cmd.outlineColor = _state.outlineColor;
  cmd.firstIndex = static_cast<uint32_t>(_list.indices.size());
  cmd.indexCount = 0;
  cmds.push_back(cmd);
}

uint32_t UiMesh::AddVertex(Vector2 local, Vector2 uv, uint32_t color) {
  // The w of 1 lets the matrix's translation take effect.
  const Vector4 p = _m * Vector4(local.x, local.y, 0, 1);
  _list.vertices.push_back({Vector2(p.x, p.y), uv, color});
  return static_cast<uint32_t>(_list.vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  EnsureCommand();
  _list.indices.push_back(a);
  _list.indices.push_back(b);
  _list.indices.push_back(c);
  _list.commands.back().indexCount += 3;
}

void UiMesh::AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, uint32_t color) {
  // An empty or inverted rectangle adds nothing, not even vertices.
  if (p1.x <= p0.x || p1.y <= p0.y) return;
  const uint32_t a = AddVertex(p0, uv0, color);
  const uint32_t b = AddVertex({p0.x, p1.y}, {uv0.x, uv1.y}, color);
  const uint32_t c = AddVertex(p1, uv1, color);
  const uint32_t d = AddVertex({p1.x, p0.y}, {uv1.x, uv0.y}, color);
  // Both triangles share the diagonal from lower-left to upper-right.
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

}  // namespace engine
