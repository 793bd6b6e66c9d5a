/*
 * Works out how large a canvas is in its own units and where it lands in the window; scale is
 * window pixels per canvas unit. Enabling or disabling the scaler makes the Canvas on the same
 * object recompute its mapping at once.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

CanvasScaler::Mapping CanvasScaler::Compute(Vector2 screen) const {
  Mapping m;
  // At least 1 on each side, so the divisions below never divide by zero.
  const Vector2 ref = {std::max(referenceResolution.x, 1.0f), std::max(referenceResolution.y, 1.0f)};
  if (screen.x <= 0 || screen.y <= 0) {
    m.canvasSize = ref;  // no window yet: keep the reference size so layout still works
    return m;
  }
  const float sx = screen.x / ref.x, sy = screen.y / ref.y;
  if (screenMatchMode == ScreenMatchMode::Letterbox) {
    // The smaller ratio fits the whole reference. For 1080x1920 in a 1080x2400 window the scale is
    // 1 and the offset (0, 240), half the spare height.
    m.scale = std::min(sx, sy);
    m.canvasSize = ref;
    m.offset = (screen - ref * m.scale) * 0.5f;
    return m;
  }
  if (screenMatchMode == ScreenMatchMode::Expand) {
    // Here the spare room goes to the canvas: the same 1080x2400 window gives a canvas of
    // 1080x2400 instead of bars.
    m.scale = std::min(sx, sy);
    // The matched side is the reference's exactly (no rounding drift on a 9:16 window).
    m.canvasSize = sx <= sy ? Vector2(ref.x, screen.y / m.scale) : Vector2(screen.x / m.scale, ref.y);
    return m;
  }
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at t = 0.5
  // give scale 1, where a plain average would give 1.25.
  m.scale = std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
  m.canvasSize = screen / m.scale;
  return m;
}

void CanvasScaler::OnEnable() {
  if (Canvas* c = GetComponent<Canvas>()) c->UpdateMapping(Input::screenSize());
}

void CanvasScaler::OnDisable() {
  if (Canvas* c = GetComponent<Canvas>()) c->UpdateMapping(Input::screenSize());
}

}  // namespace engine
