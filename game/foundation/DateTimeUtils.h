#pragma once
// Dates to and from text. The game uses one fixed form whatever the machine's locale: the
// invariant culture's short date "MM/dd/yyyy" (07/04/2025). A Local date is written by its local
// calendar day, a Utc or Unspecified one by its UTC day. Reading accepts that form, with one- or
// two-digit month and day, optionally followed by a time " HH:mm" or " HH:mm:ss"; the result is an
// Unspecified date-time taken as UTC, so ConvertDateToString(ConvertFromString(s)) gives s back.
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace pitmaw {

class DateTimeUtils {
 public:
  DateTimeUtils() = delete;

  [[nodiscard]] static std::string ConvertDateToString(const engine::DateTime& date);
  // A malformed or impossible date (02/30/2024), or one the engine's date-time cannot hold
  // (before 1678 or after 2262), is logged and yields the current UTC date-time,
  // so a timer started from it simply starts now.
  [[nodiscard]] static engine::DateTime ConvertFromString(std::string_view date);
};

}  // namespace pitmaw
