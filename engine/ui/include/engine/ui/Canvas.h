#pragma once
// The root of an interface tree, drawn over the 3D scene (screen-space overlay). Its
// rectangle is the canvas in reference units; the CanvasScaler on the same object decides how
// those units map to window pixels. Canvases draw in sortOrder order (higher on top; equal
// orders in the order they were enabled). A Canvas below another canvas is drawn as part of
// its parent's tree.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Canvas final : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay };

  int sortOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

  // Window pixels (origin lower-left, y up) ↔ canvas units (origin at the canvas's lower-left).
  [[nodiscard]] Vector2 ScreenToCanvas(Vector2 screen) const;
  [[nodiscard]] Vector2 CanvasToScreen(Vector2 canvas) const;
  [[nodiscard]] float scaleFactor() const { return root()._scale; }
  [[nodiscard]] Vector2 screenOffset() const { return root()._offset; }
  [[nodiscard]] Vector2 size() const { return root()._size; }
  // Canvas units → window pixels as a matrix (applied after an element's world matrix).
  [[nodiscard]] Matrix4 canvasToScreenMatrix() const;

  [[nodiscard]] bool isRootCanvas() const;
  [[nodiscard]] const Canvas& root() const;
  [[nodiscard]] RectTransform& rectTransform() const;

  // Places the canvas for a window of `screen` pixels (the scaler's rule, or one unit per
  // pixel without a scaler). The interface system calls this before layout.
  void UpdateMapping(Vector2 screen);

  // Enabled root canvases, in draw order (lowest sortOrder first).
  [[nodiscard]] static const std::vector<Canvas*>& SortedRoots();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _scale = 1;
  Vector2 _offset{0, 0};
  Vector2 _size{0, 0};
  uint64_t _enableOrder = 0;
};

// Converts a window-pixel point into the local space of `rect` (relative to its pivot), through
// the rect's canvas. False when the rect is on no canvas.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local);
// The screen-pixel bounding box of a rect's four corners.
void ScreenRectOf(const RectTransform& rect, Vector2& min, Vector2& max);

}  // namespace engine
