#pragma once
// How a canvas's reference units map to window pixels. The interface is authored on a
// 1080 × 1920 portrait canvas.
//   Letterbox: the whole reference canvas is shown as large as the window allows, centred; the
//     window's spare width (a wide window) or height (a tall one) stays outside the canvas.
//   MatchWidthOrHeight: the scale is taken from the width (match 0), the height (match 1) or
//     between them (geometric blend), and the canvas grows or shrinks to fill the window, so
//     anchors reach the window's edges.
//   Expand: the scale of Letterbox (the reference canvas fits whole), but the canvas grows to the
//     whole window: a tall phone matches the reference width and gets a taller canvas, a wide
//     window matches the height and gets a wider one. The reference canvas sits centred inside
//     it, anchors reach the window's edges and nothing authored for the reference shrinks, so
//     what does not overlap on the reference canvas does not overlap on any window.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasScaler final : public Component {
 public:
  enum class ScreenMatchMode { Letterbox, MatchWidthOrHeight, Expand };

  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Letterbox;
  float matchWidthOrHeight = 0;  // 0: width, 1: height (MatchWidthOrHeight only)

  struct Mapping {
    float scale = 1;           // window pixels per canvas unit
    Vector2 offset{0, 0};      // window pixel of the canvas's lower-left corner
    Vector2 canvasSize{0, 0};  // canvas units
  };
  [[nodiscard]] Mapping Compute(Vector2 screen) const;

  // Re-places the canvas on the same object at once.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
