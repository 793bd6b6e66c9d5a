#pragma once
// Frame time, read once per frame by the engine loop. Game code reads it through the static
// accessors; only the loop and the time-scale helpers write it. The state belongs to the running
// engine::Engine, which starts it from zero.
#include <cstddef>
#include <cstdint>

#include "engine/core/Installed.h"

namespace engine {
namespace detail {
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // seconds of one physics step
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  double levelLoadTime = 0;
  double accumulator = 0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};
}  // namespace detail

class Time {
 public:
  static constexpr float kMaxDelta = 1.0f / 3.0f;  // a long stall never advances the game more than this
  static constexpr float kDefaultFixedDelta = 0.02f;

  [[nodiscard]] static float deltaTime() { return state().deltaTime; }
  [[nodiscard]] static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  [[nodiscard]] static float timeScale() { return state().timeScale; }
  [[nodiscard]] static float fixedDeltaTime() { return state().fixedDeltaTime; }
  [[nodiscard]] static double time() { return state().time; }
  [[nodiscard]] static double unscaledTime() { return state().unscaledTime; }
  [[nodiscard]] static double fixedTime() { return state().fixedTime; }
  [[nodiscard]] static double timeSinceLevelLoad() {
    const detail::TimeState& s = state();
    return s.time - s.levelLoadTime;
  }
  [[nodiscard]] static int64_t frameCount() { return state().frameCount; }
  [[nodiscard]] static bool inFixedStep() { return state().inFixedStep; }

  static void SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
  static void SetFixedDeltaTime(float step) { state().fixedDeltaTime = step > 1e-4f ? step : 1e-4f; }

  // Engine side: one call per frame with the real seconds since the last frame.
  static void BeginFrame(double realDelta);
  static void BeginFixedStep() { state().inFixedStep = true; }
  static void EndFixedStep() {
    detail::TimeState& s = state();
    s.inFixedStep = false;
    s.fixedTime += s.fixedDeltaTime;
  }
  // Returns true while another fixed step is due this frame, and consumes it.
  [[nodiscard]] static bool ConsumeFixedStep();
  static void MarkLevelLoaded() {
    detail::TimeState& s = state();
    s.levelLoadTime = s.time;
  }
  // Back to zero, as a new engine starts (tests that run several cases on one engine).
  static void Reset() { state() = detail::TimeState{}; }

 private:
  [[nodiscard]] static detail::TimeState& state() { return Installed<detail::TimeState>::Get(); }
};

}  // namespace engine
