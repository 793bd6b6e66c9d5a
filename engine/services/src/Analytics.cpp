#include "engine/services/Analytics.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {

void Analytics::Open(const std::filesystem::path& saveDir) {
  Close();
  if (saveDir.empty()) return;
  _path = saveDir / kFileName;
  _file.open(_path, std::ios::app);
  if (!_file) LogWarning("Analytics: cannot open {} for writing; events stay in memory", _path.string());
}

void Analytics::Close() {
  if (_file.is_open()) _file.close();
  _path.clear();
}

void Analytics::Record(AnalyticsEvent event) {
  if (_file.is_open()) {
    nlohmann::json line = {
        {"t", DateTime{Clock::Now()}.Microseconds() / 1000}, {"kind", event.kind}, {"name", event.name}};
    if (event.hasValue) line["value"] = event.value;
    if (!event.detail.empty()) line["detail"] = event.detail;
    _file << line.dump() << '\n';
    _file.flush();  // a crash must not lose what was already reported
  }
  _events.push_back(std::move(event));
}

void Analytics::DesignEvent(std::string_view eventId) {
  Record({"design", std::string(eventId), 0, false, {}});
}

void Analytics::DesignEvent(std::string_view eventId, double value) {
  Record({"design", std::string(eventId), value, true, {}});
}

void Analytics::ResourceEvent(ResourceFlow flow, std::string_view currency, double amount,
                              std::string_view itemType, std::string_view itemId) {
  std::string detail = std::string(flow == ResourceFlow::Source ? "source:" : "sink:") +
                       std::string(itemType) + ":" + std::string(itemId);
  Record({"resource", std::string(currency), amount, true, std::move(detail)});
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view progression, int score) {
  const char* name = status == ProgressionStatus::Start      ? "start"
                     : status == ProgressionStatus::Complete ? "complete"
                                                             : "fail";
  Record({"progression", std::string(progression), static_cast<double>(score), true, name});
}

void Analytics::AdEvent(std::string_view action, std::string_view placement) {
  Record({"ad", std::string(action), 0, false, std::string(placement)});
}

size_t Analytics::Count(std::string_view name) {
  return static_cast<size_t>(
      std::count_if(_events.begin(), _events.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

}  // namespace engine
