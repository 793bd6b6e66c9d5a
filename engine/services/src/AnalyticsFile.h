#pragma once
// The analytics event file in the save folder: one JSON line appended per event, flushed at once.
// Publisher opens and closes it; Analytics writes every recorded event through it. Kept out of
// Analytics.h so the many files that report events do not compile the file streams.
#include <filesystem>

#include "engine/services/Analytics.h"

namespace engine {

class AnalyticsFile {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  AnalyticsFile() = delete;

  // Opens (appends to) the event file in `saveDir`; an empty path keeps events in memory only.
  static void Open(const std::filesystem::path& saveDir);
  static void Close();
  // Appends `event` when the file is open; otherwise does nothing.
  static void Append(const AnalyticsEvent& event);
};

}  // namespace engine
