#include "AnalyticsFile.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct FileState {
  std::ofstream file;
  std::filesystem::path path;
};

FileState& State() {
  static FileState state;
  return state;
}

}  // namespace

void AnalyticsFile::Open(const std::filesystem::path& saveDir) {
  Close();
  if (saveDir.empty()) return;
  FileState& s = State();
  s.path = saveDir / kFileName;
  s.file.open(s.path, std::ios::app);
  if (!s.file) LogWarning("Analytics: cannot open {} for writing; events stay in memory", s.path.string());
}

void AnalyticsFile::Close() {
  FileState& s = State();
  if (s.file.is_open()) s.file.close();
  s.path.clear();
}

void AnalyticsFile::Append(const AnalyticsEvent& event) {
  std::ofstream& file = State().file;
  if (!file.is_open()) return;
  nlohmann::json line = {
      {"t", DateTime{Clock::Now()}.Microseconds() / 1000}, {"kind", event.kind}, {"name", event.name}};
  if (event.hasValue) line["value"] = event.value;
  if (!event.detail.empty()) line["detail"] = event.detail;
  file << line.dump() << '\n';
  file.flush();  // a crash must not lose what was already reported
}

}  // namespace engine
