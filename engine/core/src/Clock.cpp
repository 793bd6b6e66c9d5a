#include "engine/core/Clock.h"

namespace engine {
namespace {
std::shared_ptr<UtcClock>& Installed() {
  static std::shared_ptr<UtcClock> clock = std::make_shared<SystemUtcClock>();
  return clock;
}
}  // namespace

const UtcClock& Clock::Get() { return *Installed(); }

void Clock::Set(std::shared_ptr<UtcClock> clock) {
  Installed() = clock ? std::move(clock) : std::make_shared<SystemUtcClock>();
}

}  // namespace engine
