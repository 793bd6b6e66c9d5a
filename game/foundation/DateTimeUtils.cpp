/*
 * Turns date-times into MM/dd/yyyy text and back. Reading trims the text, then Parse walks it from
 * left to right with one shared position that ReadNumber and Expect move forward. Any mismatch
 * ends in nullopt, which ConvertFromString turns into a warning and the current time.
 */
#include "game/foundation/DateTimeUtils.h"

#include <chrono>
#include <ctime>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace pitmaw {
namespace {

using namespace std::chrono;

// Reads 1 to maxDigits decimal digits at `pos`, moving past them.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits) {
  // Stopping at maxDigits keeps the value small and leaves extra digits for the next check: "123/"
  // reads as 12, then Expect finds '3' instead of '/'.
  size_t digits = 0;
  int value = 0;
  while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits < minDigits) return std::nullopt;
  return value;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Returns a view into the caller's characters. Blank text becomes empty, and Parse then fails at
// the month.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<engine::DateTime> Parse(std::string_view text) {
  size_t pos = 0;
  const auto month = ReadNumber(text, pos, 1, 2);
  if (!month || !Expect(text, pos, '/')) return std::nullopt;
  const auto day = ReadNumber(text, pos, 1, 2);
  if (!day || !Expect(text, pos, '/')) return std::nullopt;
  const auto yearNumber = ReadNumber(text, pos, 4, 4);
  if (!yearNumber || *yearNumber < 1) return std::nullopt;
  const year_month_day ymd{year{*yearNumber}, std::chrono::month{static_cast<unsigned>(*month)},
                           std::chrono::day{static_cast<unsigned>(*day)}};
  // Rejects 13/01/2025 and 02/29/2023 before the conversion to sys_days, which needs a valid date
  // to give a meaningful day.
  if (!ymd.ok()) return std::nullopt;
  // The engine's date-time counts nanoseconds in 64 bits: about the years 1678 to 2262.
  const sys_days firstDay = ceil<days>(engine::SystemTime::min()) + days{1};
  const sys_days lastDay = floor<days>(engine::SystemTime::max()) - days{1};
  // Compared in whole days, because the nanosecond cast below would overflow for a year such as
  // 9999.
  if (sys_days{ymd} < firstDay || sys_days{ymd} > lastDay) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  if (pos < text.size()) {
    if (!Expect(text, pos, ' ')) return std::nullopt;
    const auto h = ReadNumber(text, pos, 1, 2);
    if (!h || !Expect(text, pos, ':')) return std::nullopt;
    const auto m = ReadNumber(text, pos, 2, 2);
    if (!m) return std::nullopt;
    // Seconds stay 0 when the text ends after the minutes, so "9:05" means 09:05:00.
    std::optional<int> s = 0;
    if (pos < text.size() && (!Expect(text, pos, ':') || !(s = ReadNumber(text, pos, 2, 2))))
      return std::nullopt;
    // Rejects trailing text, 24:00 and a leap second written as :60.
    if (pos != text.size() || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    hour = *h;
    minute = *m;
    second = *s;
  }
  const auto instant = sys_days{ymd} + hours{hour} + minutes{minute} + seconds{second};
  return engine::DateTime{time_point_cast<engine::SystemTime::duration>(instant),
                          engine::DateTimeKind::Unspecified};
}

}  // namespace

std::string DateTimeUtils::ConvertDateToString(const engine::DateTime& date) {
  if (date.kind == engine::DateTimeKind::Local) {
    const std::time_t t = system_clock::to_time_t(date.time);
    std::tm local{};
    // If the local conversion fails, the UTC day below is written instead.
    if (localtime_r(&t, &local) != nullptr)
      return fmt::format("{:02}/{:02}/{:04}", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  }
  // Rounds down, so one second before 1970 gives 12/31/1969 and not 01/01/1970.
  const year_month_day ymd{floor<days>(date.time)};
  return fmt::format("{:02}/{:02}/{:04}", static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
}

engine::DateTime DateTimeUtils::ConvertFromString(std::string_view date) {
  if (auto parsed = Parse(Trim(date))) return *parsed;
  engine::LogWarning("Date \"{}\" is not in the form MM/dd/yyyy; using the current date", date);
  return engine::Clock::UtcNow();
}

}  // namespace pitmaw
