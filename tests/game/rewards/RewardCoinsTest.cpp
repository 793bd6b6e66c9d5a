// The one place every coin amount of the end screen comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/rewards/RewardCoins.h"

namespace {

using pitmaw::rewards::CoinsFor;
using pitmaw::rewards::WholeCoins;

TEST(RewardCoins, ProductsOfDecimalMultipliersPayTheCoinsTheyRead) {
  struct Case {
    int64_t base;
    double multiplier;
    int64_t coins;
  } cases[] = {
      {100, 1.3, 130},  // 129.99999999999997 in binary: single-precision truncation paid 129
      {100, 1.1, 110},
      {250, 3, 750},
      {250, 1.5, 375},
      {29, 0.01 * 100, 29},
      {7, 0.29 * 100, 203},  // 28.999999999999996 x 7
      {3, 2.5, 7},           // a true fraction is still floored
      {0, 4, 0},
      {300, 1, 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CoinsFor(c.base, c.multiplier), c.coins) << c.base << " x " << c.multiplier;
}

TEST(RewardCoins, LargeBalancesStayExactAndBeyondSixtyFourBitsClamp) {
  // A 32-bit truncation overflows here (undefined behaviour); the product is exact in a double.
  EXPECT_EQ(CoinsFor(3'000'000'000, 2), 6'000'000'000);
  EXPECT_EQ(CoinsFor(int64_t{1} << 52, 1.5), (int64_t{1} << 52) + (int64_t{1} << 51));
  EXPECT_EQ(CoinsFor(std::numeric_limits<int64_t>::max(), 4), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(WholeCoins(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(WholeCoins(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(WholeCoins(std::nan("")), 0);
  EXPECT_EQ(WholeCoins(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
}

}  // namespace
