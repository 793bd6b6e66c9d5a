#pragma once
// Counts of what the economy reported to analytics.
#include <cstddef>

#include "engine/services/Analytics.h"

namespace pitmaw::testing {

// The resource events (currency gained or spent) recorded so far.
inline size_t ResourceEvents() {
  size_t n = 0;
  for (const auto& e : engine::Analytics::Events()) n += e.kind == "resource";
  return n;
}

}  // namespace pitmaw::testing
