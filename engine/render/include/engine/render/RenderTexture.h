#pragma once
// A colour target a Camera can draw into (the shop's 3D previews); the interface shows it
// through texture(). Release() frees the GPU memory; the next draw into it creates it again.
#include <memory>

#include "engine/render/UiDrawList.h"

namespace engine {

class RenderTexture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  [[nodiscard]] int width() const { return _width; }
  [[nodiscard]] int height() const { return _height; }
  // The texture to show; 0 while released.
  [[nodiscard]] TextureId texture() const { return _texture; }
  [[nodiscard]] bool IsCreated() const { return _texture != 0; }
  void Create();
  void Release();

 private:
  int _width, _height;
  TextureId _texture = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
