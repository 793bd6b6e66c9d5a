#pragma once
// Numeric, random and scene helpers shared by the game. Draws come from the engine's shared
// generator: integer draws exclude the upper bound, float draws include both ends.
#include <ranges>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/foundation/DebugText.h"

namespace engine {
class GameObject;
}

namespace pitmaw {

class Utils {
 public:
  Utils() = delete;

  // Maps `value` from [inputFrom, inputTo] onto [outputFrom, outputTo], without clamping.
  [[nodiscard]] static float ReMap(float value, float inputFrom, float inputTo, float outputFrom,
                                   float outputTo);

  // True with about `percentChance` percent: a draw in [1, 101] is at most percentChance, so 0 or
  // less never holds and 101 or more always does.
  [[nodiscard]] static bool HasPercentChance(float percentChance);

  // For every index, exchanges the element with one at a draw in [0, length); returns `array`.
  // (Not an even shuffle; CollectionsExtensions::Shuffle is.)
  template <std::ranges::random_access_range R>
  static R& ShuffleArray(R& array) {
    const int length = static_cast<int>(std::ranges::size(array));
    auto first = std::ranges::begin(array);
    for (int i = 0; i < length; ++i)
      std::ranges::iter_swap(first + i, first + engine::Random::Range(0, length));
    return array;
  }

  // Logs "-- Debugging Array --", then one line with every element followed by ",".
  template <std::ranges::input_range R>
  static void PrintArray(const R& array) {
    engine::LogInfo("-- Debugging Array --");
    std::string line;
    for (const auto& item : array) line += ToDebugText(item) + ",";
    engine::LogInfo("{}", line);
  }

  // Clamps an angle in degrees to [minAngle, maxAngle] across the 0/360 seam: near 0 (below 90 or
  // above 270) the angles above 180 are taken as negative first. A negative result wraps to [0, 360).
  [[nodiscard]] static float ClampAngle(float value, float minAngle, float maxAngle);

  [[nodiscard]] static bool IsInRange(float a, float b, float range);

  // (sin r1, 0, sin r2) for two angles in degrees drawn in [min, max], r1 first.
  [[nodiscard]] static engine::Vector3 AddNoiseOnAngle(float min, float max);

  [[nodiscard]] static std::string ReplaceFirstOccurance(std::string text, std::string_view search,
                                                         std::string_view replace);

  // The tween last started by ChangeTimeScale; inactive until then.
  static inline engine::TweenHandle timeScaleTween;

  // After `delay` real seconds, moves the time scale linearly from its value then to
  // `targetTimeScale` over `duration` real seconds; the physics step follows as scale * 0.02 s.
  static void ChangeTimeScale(float targetTimeScale, float duration, float delay);

  // Sets the layer of `obj` and of every descendant, active or not; nothing for null.
  static void ChangeLayerRecursively(engine::GameObject* obj, int targetLayer);
};

}  // namespace pitmaw
