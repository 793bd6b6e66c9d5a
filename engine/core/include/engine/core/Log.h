#pragma once
// The engine's debug log. Everything the game reports (authoring errors, bad data, a damaged
// save) goes through here, so tests can read it with a LogCapture.
//
// The format string is checked where the call is written; the arguments then travel type-erased
// to one out-of-line sink, so the logging library stays out of every file that logs.
#include <fmt/core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : uint8_t {
  Info,
  Warning,
  Error,
  Off,  // only as a threshold: SetConsoleLogLevel(LogLevel::Off) silences the console
};

// Formats and writes one line at `level`. The typed calls below are the usual way in. A line
// that repeats word for word is written its first 5 times, then only at its 10th, 100th, 1000th
// ... repeat (with the count), so a fault met every frame cannot flood the log.
void LogV(LogLevel level, fmt::string_view format, fmt::format_args args);

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
  LogV(LogLevel::Info, format, fmt::make_format_args(args...));
}
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
  LogV(LogLevel::Warning, format, fmt::make_format_args(args...));
}
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  LogV(LogLevel::Error, format, fmt::make_format_args(args...));
}

// Records every line written to the engine's log while it lives. Used by tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] std::vector<std::string> Lines() const;
  [[nodiscard]] bool Contains(std::string_view text) const;
  [[nodiscard]] size_t Count(std::string_view text) const;
  void Clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> _sink;
};

// How many lines at `level` the log has seen since the start of the process (0 for Off).
[[nodiscard]] size_t LoggedCount(LogLevel level);

// Writes to the console only lines at `level` or above (tests and benchmarks keep their output
// readable with Warning or Off); captures and counts still see every line.
void SetConsoleLogLevel(LogLevel level);

}  // namespace engine
