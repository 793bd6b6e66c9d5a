/*
 * Logs an exception that escapes a timed routine and tells the scheduler that its task failed.
 */
#include "engine/routine/Routine.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"

namespace engine::detail {

void RoutinePromise::unhandled_exception() noexcept {
  try {
    // Rethrows the exception being handled so that the handlers below can tell its type; nothing
    // gets past them.
    throw;
  } catch (const std::exception& e) {
    LogError("A timed routine threw '{}'; it stops, with the routines awaiting it", e.what());
  } catch (...) {
    LogError("A timed routine threw a non-standard exception; it stops, with the routines awaiting it");
  }
  SchedulerAccess::Failed(*scheduler, task);
}

float SanitizeSeconds(float seconds) {
  if (std::isnan(seconds)) LogWarning("A routine waited NaN seconds; it waits one frame instead");
  return 0;
}

}  // namespace engine::detail
