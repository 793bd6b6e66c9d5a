#pragma once
// The one shared random generator (xoshiro128**). Integer draws exclude the upper bound, float
// draws include both ends. Levels seed it and restore the previous state when they are done.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  struct State {
    std::array<uint32_t, 4> s{};
    friend bool operator==(const State&, const State&) = default;
  };

  static void InitState(uint32_t seed);
  [[nodiscard]] static State GetState();
  static void SetState(const State& state);

  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max], both ends included.
  [[nodiscard]] static float Range(float min, float max);
  // Uniform float in [0, 1], both ends included.
  [[nodiscard]] static float Value();
  [[nodiscard]] static Vector2 InsideUnitCircle();
  [[nodiscard]] static Vector3 InsideUnitSphere();
  [[nodiscard]] static Vector3 OnUnitSphere();

  [[nodiscard]] static uint32_t NextU32();
};

}  // namespace engine
