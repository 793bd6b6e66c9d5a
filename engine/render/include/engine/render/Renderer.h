#pragma once
// The renderer interface. One renderer is current at a time: the GL backend in the window, the
// null backend in headless runs and tests. Systems draw through it; nothing outside
// engine/render/gl sees a GL type.
//
// A frame: RenderSystem builds a RenderFrame from the scene and hands it to DrawFrame; the
// interface hands its draw list to SubmitUi (any time during step 9); Present draws that list
// over the 3D views, writes a requested screenshot and shows the frame.
//
// Pixels: every size and position here (width(), height(), UI vertices, Input's pointer) is in
// drawable pixels, origin lower-left, y up. On a high-density display the drawable is larger
// than the window; dpiScale() is drawable pixels per window unit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/UiDrawList.h"

namespace engine {

struct RenderFrame;

struct RenderStats {
  int drawCalls = 0;  // 3D draws plus UI commands of the last frame
  int instances = 0;  // mesh instances and particles drawn
  int uiCommands = 0;
  int triangles = 0;
  int views = 0;  // cameras drawn (render-to-texture previews included)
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
  // A texture a camera can draw into (colour with its own depth and stencil); the interface shows
  // it like any other texture. Released with DestroyTexture.
  virtual TextureId CreateRenderTexture(int width, int height) = 0;

  // The interface of this frame, drawn over the 3D scene.
  virtual void SubmitUi(const UiDrawList& list) = 0;

  // The 3D views of this frame, in order (render-to-texture cameras first).
  virtual void DrawFrame(const RenderFrame& frame) = 0;
  // Draws the submitted interface over the views, then shows the frame.
  virtual void Present() = 0;
  // Copies the frame drawn so far (before Present) as RGBA8 rows from the bottom up.
  // False when this renderer has no pixels (the null renderer).
  [[nodiscard]] virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

  // Drawable size in pixels.
  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  // Drawable pixels per window unit (2 on a typical high-density screen).
  [[nodiscard]] virtual float dpiScale() const { return 1.0f; }
  [[nodiscard]] virtual const RenderStats& stats() const = 0;
};

}  // namespace engine
