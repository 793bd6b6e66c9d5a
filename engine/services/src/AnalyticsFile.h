#pragma once
// The analytics event file in the save folder: one JSON line appended per event, flushed at once.
// Once it passes kRotateBytes it becomes "<name>.1" (replacing the previous one) and a new file
// starts, so the events never take more than twice that much room.
// Publisher opens and closes it; Analytics writes every recorded event through it. Kept out of
// Analytics.h so the many files that report events do not compile the file streams.
#include <cstdint>
#include <filesystem>

#include "engine/services/Analytics.h"

namespace engine {

class AnalyticsFile {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kPreviousFileName = "analytics.jsonl.1";
  static constexpr uint64_t kRotateBytes = 1024 * 1024;

  AnalyticsFile() = delete;

  // Opens (appends to) the event file in `saveDir`; an empty path keeps events in memory only.
  static void Open(const std::filesystem::path& saveDir);
  static void Close();
  // Appends `event` when the file is open; otherwise does nothing.
  static void Append(const AnalyticsEvent& event);
};

}  // namespace engine
