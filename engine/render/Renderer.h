#pragma once
// The renderer interface. One renderer is current at a time: the GL backend in the window, the
// null backend in headless runs and tests. Systems draw through it; nothing outside
// engine/render/gl sees a GL type.
#include <cstdint>
#include <string>

#include "engine/render/UiDrawList.h"

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int uiCommands = 0;
  int triangles = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // The renderer every system uses; the null renderer until a backend installs itself.
  [[nodiscard]] static Renderer& Current();
  static void SetCurrent(Renderer* renderer);  // null: back to the null renderer

  // Textures: RGBA8 rows from the bottom up. `linear` filtering, otherwise nearest.
  virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool linear = true) = 0;
  virtual void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) = 0;
  virtual void DestroyTexture(TextureId id) = 0;

  // The interface of this frame, drawn over the 3D scene.
  virtual void SubmitUi(const UiDrawList& list) = 0;

  // Drawable size in pixels.
  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  [[nodiscard]] virtual const RenderStats& stats() const = 0;
};

}  // namespace engine
