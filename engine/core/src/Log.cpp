#include "engine/core/Log.h"

#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
    case LogLevel::Off:
      return spdlog::level::off;
  }
  return spdlog::level::off;
}

// Counts lines by level, for the summary a run prints at its end.
struct CountingSink final : spdlog::sinks::base_sink<std::mutex> {
  size_t Count(spdlog::level::level_enum level) {
    std::lock_guard lock(mutex_);
    return counts[static_cast<size_t>(level)];
  }

 protected:
  std::array<size_t, spdlog::level::n_levels> counts{};

  void sink_it_(const spdlog::details::log_msg& msg) override { ++counts[static_cast<size_t>(msg.level)]; }
  void flush_() override {}
};

struct LogState {
  std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
      std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<CountingSink> counter = std::make_shared<CountingSink>();
  std::shared_ptr<spdlog::logger> logger;

  LogState() {
    console->set_pattern("[%l] %v");
    dist->add_sink(console);
    dist->add_sink(counter);
    logger = std::make_shared<spdlog::logger>("pitmaw", dist);
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

// A line that repeats word for word (a broken asset reported every frame) is written the first
// kRepeatsShown times, then only at its 10th, 100th, 1000th ... repeat, with the count.
class RepeatFilter {
 public:
  static constexpr uint64_t kRepeatsShown = 5;
  static constexpr size_t kLinesRemembered = 4096;  // then the count starts over

  // 0: write the line as it is; 1: drop it; otherwise write it with this count.
  uint64_t Check(std::string_view line) {
    std::lock_guard lock(_mutex);
    if (_seen.size() >= kLinesRemembered) _seen.clear();
    const uint64_t count = ++_seen[std::string(line)];
    if (count <= kRepeatsShown) return 0;
    uint64_t power = 10;
    while (power < count) power *= 10;
    return power == count ? count : 1;
  }

 private:
  std::mutex _mutex;
  std::unordered_map<std::string, uint64_t> _seen;
};

RepeatFilter& Repeats() {
  static RepeatFilter filter;
  return filter;
}

}  // namespace

struct LogCapture::Sink final : spdlog::sinks::base_sink<std::mutex> {
  mutable std::mutex linesMutex;
  std::vector<std::string> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(linesMutex);
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

void LogV(LogLevel level, fmt::string_view format, fmt::format_args args) {
  // Lines are short; the inline buffer keeps nearly all of them off the heap.
  fmt::memory_buffer line;
  try {
    fmt::vformat_to(std::back_inserter(line), format, args);
  } catch (const fmt::format_error& e) {
    // Only what the compile-time check cannot see fails here (a negative dynamic width, say);
    // the line is still written, as its format string, instead of throwing out of a log call.
    line.clear();
    fmt::format_to(std::back_inserter(line), "{} [log line not formatted: {}]", format, e.what());
  }
  const uint64_t repeat = Repeats().Check(std::string_view(line.data(), line.size()));
  if (repeat == 1) return;
  if (repeat > 1) fmt::format_to(std::back_inserter(line), " (repeated {} times)", repeat);
  State().logger->log(ToSpdlog(level), spdlog::string_view_t(line.data(), line.size()));
}

LogCapture::LogCapture() : _sink(std::make_shared<Sink>()) { State().dist->add_sink(_sink); }

LogCapture::~LogCapture() { State().dist->remove_sink(_sink); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(_sink->linesMutex);
  return _sink->lines;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(_sink->linesMutex);
  return static_cast<size_t>(
      std::count_if(_sink->lines.begin(), _sink->lines.end(),
                    [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(_sink->linesMutex);
  _sink->lines.clear();
}

size_t LoggedCount(LogLevel level) {
  if (level == LogLevel::Off) return 0;
  return State().counter->Count(ToSpdlog(level));
}

void SetConsoleLogLevel(LogLevel level) { State().console->set_level(ToSpdlog(level)); }

}  // namespace engine
