/*
 * Appends events as compact JSON lines and limits the file by moving a full one aside. Open,
 * Append and Close share one process-wide state, whose running byte count decides when to rotate.
 * Append does nothing until Open has succeeded.
 */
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
  uint64_t size = 0;  // bytes in the current file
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
  std::error_code ec;
  // Events from earlier runs count towards the limit; an unreadable size counts as 0.
  const auto size = std::filesystem::file_size(s.path, ec);
  s.size = ec ? 0 : static_cast<uint64_t>(size);
}

void AnalyticsFile::Close() {
  FileState& s = State();
  if (s.file.is_open()) s.file.close();
  s.path.clear();
}

void AnalyticsFile::Append(const AnalyticsEvent& event) {
  FileState& s = State();
  std::ofstream& file = s.file;
  if (!file.is_open()) return;
  // Checked before writing, so the last event can pass the limit: at 1,048,570 bytes a 100-byte
  // line still goes in, and the next event rotates.
  if (s.size >= kRotateBytes) {
    file.close();
    std::error_code ec;
    std::filesystem::rename(s.path, s.path.parent_path() / kPreviousFileName, ec);
    if (ec) LogWarning("Analytics: cannot rotate {} ({}); starting it over", s.path.string(), ec.message());
    // Truncating also covers a failed rename, where the full file still has this name.
    file.open(s.path, std::ios::trunc);
    s.size = 0;
    if (!file) return;
  }
  nlohmann::json line = {
      {"t", DateTime{Clock::Now()}.Microseconds() / 1000}, {"kind", event.kind}, {"name", event.name}};
  if (event.hasValue) line["value"] = event.value;
  if (!event.detail.empty()) line["detail"] = event.detail;
  // Invalid UTF-8 is replaced, as dump would otherwise throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  file << text << '\n';
  s.size += text.size() + 1;
  file.flush();  // a crash must not lose what was already reported
}

}  // namespace engine
