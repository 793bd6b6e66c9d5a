#pragma once
// Calendar time. The game reads UTC dates (first launch, 24-hour timers) through Clock so tests
// can move the calendar; the frame loop never depends on it.
#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar date and time of day with its kind, as the save store keeps it.
struct DateTime {
  SystemTime time{};
  DateTimeKind kind = DateTimeKind::Utc;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  [[nodiscard]] int64_t Microseconds() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
  }
  [[nodiscard]] static DateTime FromMicroseconds(int64_t us, DateTimeKind kind = DateTimeKind::Utc) {
    return {SystemTime(std::chrono::duration_cast<SystemTime::duration>(std::chrono::microseconds(us))),
            kind};
  }
};

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  [[nodiscard]] virtual SystemTime Now() const = 0;
};

class SystemUtcClock final : public UtcClock {
 public:
  [[nodiscard]] SystemTime Now() const override { return std::chrono::system_clock::now(); }
};

class FakeUtcClock final : public UtcClock {
 public:
  explicit FakeUtcClock(SystemTime start = SystemTime(std::chrono::hours(24 * 20000))) : _now(start) {}
  [[nodiscard]] SystemTime Now() const override { return _now; }
  void Set(SystemTime t) { _now = t; }
  void Advance(std::chrono::microseconds d) { _now += d; }

 private:
  SystemTime _now;
};

class Clock {
 public:
  [[nodiscard]] static SystemTime Now() { return Get().Now(); }
  [[nodiscard]] static DateTime UtcNow() { return {Now(), DateTimeKind::Utc}; }
  [[nodiscard]] static const UtcClock& Get();
  // Installs a clock (a fake one in tests); null restores the system clock.
  static void Set(std::shared_ptr<UtcClock> clock);
};

}  // namespace engine
