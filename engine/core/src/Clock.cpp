/*
 * Keeps one replaceable UTC clock, created on first use.
 */
#include "engine/core/Clock.h"

namespace engine {
namespace {
std::shared_ptr<UtcClock>& InstalledClock() {
  static std::shared_ptr<UtcClock> clock = std::make_shared<SystemUtcClock>();
  return clock;
}
}  // namespace

const UtcClock& Clock::Get() { return *InstalledClock(); }

void Clock::Set(std::shared_ptr<UtcClock> clock) {
  // Null restores the system clock, so Get can always dereference.
  InstalledClock() = clock ? std::move(clock) : std::make_shared<SystemUtcClock>();
}

}  // namespace engine
