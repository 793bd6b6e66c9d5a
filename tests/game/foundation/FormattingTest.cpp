/*
 * Tests how amounts are shortened for display, along with the small numeric, angle and text
 * helpers in Utils. The currency tests combine a table of chosen values with a sweep over nearly
 * the whole double range, since errors gather where one suffix gives way to the next. The Utils
 * tests probe limits, empty ranges and the 0/360 seam.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "game/foundation/CurrencyFormat.h"
#include "game/foundation/Utils.h"

namespace {

using pitmaw::CurrencyFormat;
using pitmaw::Utils;

TEST(CurrencyFormat, FormatNumberTable) {
  // Each group is a factor of 1000: K, M, B and T are groups 1 to 4, and letter pairs start at
  // group 5. Group 30 is pair 25, counted from 0, hence "az"; pair 26 rolls over to "ba". Decimals
  // are cut to two, not rounded, and trailing zeros are dropped.
  const std::vector<std::pair<double, const char*>> cases = {
      {-5, "0"},
      {0, "0"},
      {0.5, "0"},
      {std::nan(""), "0"},
      {1, "1"},
      {999.9, "999"},
      {1000, "1K"},
      {1150, "1.14K"},  // 1150 / 1000 * 100 is 114.99999999999999: the floor keeps 114
      {1234, "1.23K"},
      {1999, "1.99K"},
      {23400000, "23.4M"},
      {999999, "999.99K"},
      {1.5e6, "1.5M"},
      {2e9, "2B"},
      {1e12, "1T"},
      {1e15, "1aa"},
      {1e16, "10aa"},
      {1e18, "1ab"},
      {1e90, "1az"},                 // group 30
      {1e93, "1ba"},                 // group 31
      {999999999999999, "999.99T"},  // the logarithm ratio alone says group 5 here
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(CurrencyFormat::FormatNumber(value), expected) << "value " << value;
  }
}

TEST(CurrencyFormat, NeverShowsMoreThanTheAmountAndIgnoresTheLocale) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, if the machine has it
  EXPECT_EQ(CurrencyFormat::FormatNumber(1500), "1.5K");
  // Restored before the loop because std::stod follows the C locale and would stop at the dot
  // under a comma locale.
  std::setlocale(LC_ALL, "C");
  // Steps of about 1.37 put some 22 values into each factor of 1000. A leading 0 would mean a
  // suffix one group too high, and 1000 or more one too low.
  for (double v = 1; v < 1e300; v = v * 1.37 + 1) {
    const std::string text = CurrencyFormat::FormatNumber(v);
    ASSERT_FALSE(text.starts_with("0")) << v << " -> " << text;
    ASSERT_LT(std::stod(text), 1000.0) << v << " -> " << text;
    ASSERT_EQ(text.find(','), std::string::npos);
  }
  EXPECT_EQ(CurrencyFormat::units.size(), 5u);
  EXPECT_EQ(CurrencyFormat::charA, 'a');
}

TEST(Utils, ReMapIsLinearAndUnclamped) {
  EXPECT_FLOAT_EQ(Utils::ReMap(5, 0, 10, 0, 1), 0.5f);
  EXPECT_FLOAT_EQ(Utils::ReMap(15, 0, 10, 0, 1), 1.5f);
  // A reversed target range works too: 2 is a fifth of the way from 0 to 10, and a fifth of the
  // way from 100 to 0 is 80.
  EXPECT_FLOAT_EQ(Utils::ReMap(2, 0, 10, 100, 0), 80.0f);
  // An empty source range divides -2 by 0, which in floating point gives an infinity and no trap.
  EXPECT_TRUE(std::isinf(Utils::ReMap(1, 3, 3, 0, 1)));
}

TEST(Utils, ClampAngleAcrossTheSeam) {
  struct Case {
    float value, min, max, expected;
  };
  const std::vector<Case> cases = {
      {10, -30, 30, 10},                        // inside
      {350, -30, 30, 350},                      // -10 is inside, back to [0, 360)
      {300, -30, 30, 330},                      // -60 clamps to -30
      {45, -30, 30, 30},                        // above max
      {120, 100, 200, 120},                     // away from the seam, no shift
      {250, 100, 200, 200}, {80, 330, 30, 30},  // min 330 is taken as -30
      {340, 330, 350, 340},                     // -20 within [-30, -10]
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Utils::ClampAngle(c.value, c.min, c.max), c.expected)
        << c.value << " in [" << c.min << ", " << c.max << "]";
}

TEST(Utils, SmallHelpers) {
  EXPECT_TRUE(Utils::IsInRange(1.0f, 1.5f, 0.5f));
  // Both ends of the range, 1.5 plus or minus 0.5, count as inside.
  EXPECT_TRUE(Utils::IsInRange(2.0f, 1.5f, 0.5f));
  EXPECT_FALSE(Utils::IsInRange(2.1f, 1.5f, 0.5f));

  EXPECT_EQ(Utils::ReplaceFirstOccurance("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(Utils::ReplaceFirstOccurance("Level {0}", "{0}", "12"), "Level 12");
  EXPECT_EQ(Utils::ReplaceFirstOccurance("abc", "x", "y"), "abc");

  engine::Random::InitState(3);
  const engine::Vector3 noise = Utils::AddNoiseOnAngle(-10, 10);
  EXPECT_EQ(noise.y, 0.0f);
  // The factor 6.2831855 / 360 turns degrees into radians, so x and z may not exceed the sine of
  // 10 degrees; the small extra absorbs float rounding.
  EXPECT_LE(std::abs(noise.x), std::sin(10.0f * 6.2831855f / 360.0f) + 1e-6f);
  EXPECT_LE(std::abs(noise.z), std::sin(10.0f * 6.2831855f / 360.0f) + 1e-6f);
  // Equal limits leave a single possible angle, so the result is known despite the random draw:
  // the sine of 90 degrees is 1.
  const engine::Vector3 fixed = Utils::AddNoiseOnAngle(90, 90);
  EXPECT_FLOAT_EQ(fixed.x, 1.0f);
  EXPECT_FLOAT_EQ(fixed.z, 1.0f);
}

}  // namespace
