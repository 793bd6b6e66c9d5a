/*
 * Builds the frame data on every Render, but draws and presents it only while `_drawing` is set.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Renderer.h"

namespace engine {

void RenderSystem::Render() {
  Renderer& renderer = Renderer::Current();
  _builder.Build(_frame);
  if (!_drawing) return;
  renderer.DrawFrame(_frame);
  renderer.Present();
}

}  // namespace engine
