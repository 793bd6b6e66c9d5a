#pragma once
// Frame time, read once per frame by the engine loop. Game code reads it through the static
// accessors; only the loop and the time-scale helpers write it.
#include <cstddef>
#include <cstdint>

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

  [[nodiscard]] static float deltaTime() { return s.deltaTime; }
  [[nodiscard]] static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  [[nodiscard]] static float timeScale() { return s.timeScale; }
  [[nodiscard]] static float fixedDeltaTime() { return s.fixedDeltaTime; }
  [[nodiscard]] static double time() { return s.time; }
  [[nodiscard]] static double unscaledTime() { return s.unscaledTime; }
  [[nodiscard]] static double fixedTime() { return s.fixedTime; }
  [[nodiscard]] static double timeSinceLevelLoad() { return s.time - s.levelLoadTime; }
  [[nodiscard]] static int64_t frameCount() { return s.frameCount; }
  [[nodiscard]] static bool inFixedStep() { return s.inFixedStep; }

  static void SetTimeScale(float scale) { s.timeScale = scale < 0 ? 0 : scale; }
  static void SetFixedDeltaTime(float step) { s.fixedDeltaTime = step > 1e-4f ? step : 1e-4f; }

  // Engine side: one call per frame with the real seconds since the last frame.
  static void BeginFrame(double realDelta);
  static void BeginFixedStep() { s.inFixedStep = true; }
  static void EndFixedStep() {
    s.inFixedStep = false;
    s.fixedTime += s.fixedDeltaTime;
  }
  // Returns true while another fixed step is due this frame, and consumes it.
  [[nodiscard]] static bool ConsumeFixedStep();
  static void MarkLevelLoaded() { s.levelLoadTime = s.time; }
  static void Reset() { s = detail::TimeState{}; }

 private:
  static inline detail::TimeState s{};
};

}  // namespace engine
