/*
 * Takes the place of a drawing backend without producing pixels: it remembers texture sizes,
 * copies the submitted interface and counts what a frame would draw. DrawFrame counts into a
 * working set; Present adds the interface and publishes the total, so the statistics change only
 * when a frame is presented.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Screenshot.h"

namespace engine {

TextureId NullRenderer::CreateTexture(int width, int height, const uint8_t*, bool) {
  const TextureId id = _next++;
  _textures[id] = {width, height, false};
  return id;
}

void NullRenderer::UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t*) {
  const auto it = _textures.find(id);
  if (it == _textures.end()) {
    LogWarning("UpdateTexture: no texture {}; nothing updated", id);
    return;
  }
  // Only reports the bad rectangle; there are no texels here to write.
  if (x < 0 || y < 0 || x + width > it->second.width || y + height > it->second.height)
    LogWarning("UpdateTexture: rectangle {},{} {}x{} is outside texture {} ({}x{})", x, y, width, height, id,
               it->second.width, it->second.height);
}

void NullRenderer::DestroyTexture(TextureId id) { _textures.erase(id); }

TextureId NullRenderer::CreateRenderTexture(int width, int height) {
  const TextureId id = _next++;
  _textures[id] = {width, height, true};
  return id;
}

void NullRenderer::SubmitUi(const UiDrawList& list) {
  // Copied so the caller may clear or refill its list; assign reuses the storage already held.
  _ui.vertices.assign(list.vertices.begin(), list.vertices.end());
  _ui.indices.assign(list.indices.begin(), list.indices.end());
  _ui.commands.assign(list.commands.begin(), list.commands.end());
}

void NullRenderer::DrawFrame(const RenderFrame& frame) {
  // Starting from zero means a second DrawFrame before Present replaces the counts of the first.
  _building = {};
  _building.views = static_cast<int>(frame.viewCount);
  for (size_t v = 0; v < frame.viewCount; ++v) {
    for (const DrawBatch& b : frame.views[v].batches) {
      ++_building.drawCalls;
      switch (b.kind) {
        case BatchKind::HoleMask:
        case BatchKind::Pit:
        case BatchKind::Mesh:
          _building.instances += static_cast<int>(b.count);
          _building.triangles += b.mesh->triangleCount() * static_cast<int>(b.count);
          break;
        case BatchKind::Particles:
          _building.instances += static_cast<int>(b.count);
          // A particle is a quad of two triangles.
          _building.triangles += 2 * static_cast<int>(b.count);
          break;
        case BatchKind::Trails:
          // For trails count is a number of vertices, so 24 make 8 triangles and no instances are
          // added.
          _building.triangles += static_cast<int>(b.count / 3);
          break;
      }
    }
  }
}

void NullRenderer::Present() {
  Screenshot::WritePending();  // fails with a log line: no pixels here
  // The list stays until the next SubmitUi, so a frame that submits nothing counts the previous
  // interface again.
  _building.uiCommands = static_cast<int>(_ui.commands.size());
  _building.drawCalls += _building.uiCommands;
  _stats = _building;
  // Without a DrawFrame before the next Present, the 3D counts are then zero rather than stale.
  _building = {};
  ++_presented;
}

}  // namespace engine
