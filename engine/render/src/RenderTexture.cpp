/*
 * Owns one renderer texture of at least 1x1, created on construction and destroyed with the
 * object.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)) {
  if (width < 1 || height < 1)
    LogWarning("RenderTexture: size {}x{} is empty; using {}x{}", width, height, _width, _height);
  Create();
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Create() {
  // Handle 0 means no texture, so a repeated Create keeps the existing one, and Create after
  // Release makes a new one.
  if (_texture == 0) _texture = Renderer::Current().CreateRenderTexture(_width, _height);
}

void RenderTexture::Release() {
  if (_texture != 0) Renderer::Current().DestroyTexture(_texture);
  _texture = 0;
}

}  // namespace engine
