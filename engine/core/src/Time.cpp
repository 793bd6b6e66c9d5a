#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double realDelta) {
  detail::TimeState& s = state();
  realDelta = std::max(realDelta, 0.0);
  s.unscaledDeltaTime = static_cast<float>(realDelta);
  s.deltaTime = std::min(static_cast<float>(realDelta), kMaxDelta) * s.timeScale;
  s.unscaledTime += realDelta;
  s.time += s.deltaTime;
  s.accumulator += s.deltaTime;
  ++s.frameCount;
}

bool Time::ConsumeFixedStep() {
  detail::TimeState& s = state();
  // A small tolerance keeps 0.02 s frames from drifting into a skipped step through rounding.
  if (s.accumulator + 1e-7 < s.fixedDeltaTime) return false;
  s.accumulator -= s.fixedDeltaTime;
  return true;
}

}  // namespace engine
