#include "game/rewards/RewardCoins.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitmaw::rewards {

namespace {

// A product of a whole base and a decimal multiplier is off by at most about one unit in the
// last place; four of them cover it. Never less than this (small amounts) nor more than a
// thousandth of a coin, so the epsilon alone never makes a coin.
constexpr double kUlps = 4 * std::numeric_limits<double>::epsilon();
constexpr double kMinEpsilon = 1e-9;
constexpr double kMaxEpsilon = 1e-3;
constexpr double kTwoTo63 = 9223372036854775808.0;  // the first double past INT64_MAX

}  // namespace

int64_t WholeCoins(double amount) {
  if (std::isnan(amount)) return 0;
  const double epsilon = std::clamp(std::abs(amount) * kUlps, kMinEpsilon, kMaxEpsilon);
  const double floored = std::floor(amount + epsilon);
  if (floored >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (floored < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(floored);
}

int64_t CoinsFor(int64_t base, double multiplier) {
  return WholeCoins(static_cast<double>(base) * multiplier);
}

}  // namespace pitmaw::rewards
