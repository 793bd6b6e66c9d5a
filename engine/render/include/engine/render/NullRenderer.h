#pragma once
// A renderer without pixels, for headless runs and tests: it hands out texture ids, counts the
// draws a GPU backend would make for each frame (one per batch, one per UI command) and keeps the
// last interface draw list.
#include <unordered_map>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(int width = 540, int height = 960) : _width(width), _height(height) {}

  TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool linear = true) override;
  void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) override;
  void DestroyTexture(TextureId id) override;
  TextureId CreateRenderTexture(int width, int height) override;
  void SubmitUi(const UiDrawList& list) override;
  void DrawFrame(const RenderFrame& frame) override;
  void Present() override;
  [[nodiscard]] bool ReadPixels(std::vector<uint8_t>&, int& width, int& height) override {
    width = height = 0;
    return false;
  }

  [[nodiscard]] int width() const override { return _width; }
  [[nodiscard]] int height() const override { return _height; }
  [[nodiscard]] const RenderStats& stats() const override { return _stats; }
  void SetSize(int width, int height) {
    _width = width;
    _height = height;
  }

  // Tests.
  [[nodiscard]] const UiDrawList& lastUi() const { return _ui; }
  [[nodiscard]] int framesPresented() const { return _presented; }
  [[nodiscard]] bool HasTexture(TextureId id) const { return _textures.contains(id); }
  [[nodiscard]] size_t textureCount() const { return _textures.size(); }

 private:
  struct TextureInfo {
    int width, height;
    bool target;
  };
  int _width, _height;
  RenderStats _stats, _building;
  UiDrawList _ui;
  std::unordered_map<TextureId, TextureInfo> _textures;
  TextureId _next = 1;
  int _presented = 0;
};

}  // namespace engine
