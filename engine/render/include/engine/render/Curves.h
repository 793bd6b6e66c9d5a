#pragma once
// Piecewise-linear curves over a normalised time 0..1: a float curve (trail width, particle size)
// and a colour gradient (colour over lifetime). Keys must be given in increasing time.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Curve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;  // empty: the constant 1

  [[nodiscard]] float Evaluate(float t) const;
  [[nodiscard]] static Curve Linear(float from, float to) { return {{{0, from}, {1, to}}}; }
};

struct Gradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;  // empty: opaque white

  [[nodiscard]] Color Evaluate(float t) const;
  [[nodiscard]] static Gradient Between(const Color& from, const Color& to) { return {{{0, from}, {1, to}}}; }
};

}  // namespace engine
