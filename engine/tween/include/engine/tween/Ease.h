#pragma once
// Easing curves: map the linear progress t in [0, 1] of a tween onto the eased progress.
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1, so a finished tween lands on
// its end value; back and elastic curves leave [0, 1] in between.
#include <cstdint>
#include <string_view>

namespace engine {

// Linear first, then each family as In, Out, InOut, in that order.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;  // what "default ease" means in this game

[[nodiscard]] float EaseValue(Ease ease, float t);
[[nodiscard]] std::string_view EaseName(Ease ease);

}  // namespace engine
