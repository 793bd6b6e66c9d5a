/*
 * Tests the conversion between engine::DateTime and month/day/year text in both directions. Good
 * text must survive the round trip; bad text must fall back to the current time with one log line,
 * which a fake clock makes exact.
 */
#include "game/foundation/DateTimeUtils.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.h"

namespace {

using namespace std::chrono;
using pitmaw::DateTimeUtils;

// Adds the time of day to midnight of the date, then casts to the engine's tick so that results
// compare exactly.
engine::DateTime Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  const auto t = sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
  return {time_point_cast<engine::SystemTime::duration>(t), engine::DateTimeKind::Utc};
}

TEST(DateTimeUtils, WritesTheShortDateAndReadsItBack) {
  EXPECT_EQ(DateTimeUtils::ConvertDateToString(Utc(2025, 7, 4, 23, 59, 59)), "07/04/2025");
  EXPECT_EQ(DateTimeUtils::ConvertDateToString(Utc(1999, 12, 31)), "12/31/1999");

  const auto parsed = DateTimeUtils::ConvertFromString("07/04/2025");
  EXPECT_EQ(parsed.time, Utc(2025, 7, 4).time);
  EXPECT_EQ(parsed.kind, engine::DateTimeKind::Unspecified);
  // Covers a leap day and dates on both sides of 1970, where the time since the epoch changes
  // sign.
  for (const char* text : {"02/29/2024", "01/01/1700", "12/31/2200", "01/01/1970"})
    EXPECT_EQ(DateTimeUtils::ConvertDateToString(DateTimeUtils::ConvertFromString(text)), text);

  EXPECT_EQ(DateTimeUtils::ConvertFromString("7/4/2025 13:05").time, Utc(2025, 7, 4, 13, 5).time);
  EXPECT_EQ(DateTimeUtils::ConvertFromString(" 07/04/2025 13:05:09 ").time, Utc(2025, 7, 4, 13, 5, 9).time);
}

TEST(DateTimeUtils, MalformedTextIsLoggedAndYieldsNow) {
  auto clock = std::make_shared<engine::FakeUtcClock>(Utc(2030, 1, 2, 3).time);
  engine::Clock::Set(clock);
  // Some entries have the right shape but no valid meaning: February 30 does not exist, and
  // neither does month 13.
  for (const char* text :
       {"", "garbage", "2025-07-04", "13/01/2025", "02/30/2024", "07/04/25", "07/04/2025 24:00",
        "07/04/2025 10:61", "07/04/2025x", "01/01/0001", "12/31/9999", "07/04/2025 10:00:00 PM"}) {
    SCOPED_TRACE(text);
    engine::LogCapture log;
    const auto value = DateTimeUtils::ConvertFromString(text);
    EXPECT_EQ(value.time, clock->Now());
    EXPECT_EQ(value.kind, engine::DateTimeKind::Utc);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // The clock is set globally, so the fake one must not stay behind for later tests.
  engine::Clock::Set(nullptr);
}

}  // namespace
