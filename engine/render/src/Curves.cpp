/*
 * Looks up keyed values and colours with linear blending, holding the first key before its time
 * and the last key after it. Keys must be in ascending time, because the search stops at the first
 * one at or after t.
 */
#include "engine/render/Curves.h"

namespace engine {
float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      // With keys at 0 and 2, t = 0.5 gives f = 0.25.
      const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return math::Lerp(keys[i - 1].value, keys[i].value, f);
    }
  }
  return keys.back().value;
}

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return Color::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

}  // namespace engine
