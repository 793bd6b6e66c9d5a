#pragma once
// The engine's debug log. Everything the game reports (authoring errors, bad data, a damaged
// save) goes through here, so tests can read it with a LogCapture.
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

spdlog::logger& Log();

template <class... Args>
void LogInfo(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Log().info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogWarning(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Log().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Log().error(fmt, std::forward<Args>(args)...);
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

// How many lines at `level` the log has seen since the start of the process.
[[nodiscard]] size_t LoggedCount(spdlog::level::level_enum level);

// Silences the console sink (tests and benchmarks keep their output readable); captures still work.
void SetConsoleLogLevel(spdlog::level::level_enum level);

}  // namespace engine
