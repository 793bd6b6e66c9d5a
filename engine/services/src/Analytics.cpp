/*
 * Turns each kind of game event into one common record and keeps it twice: a line in the event
 * file, when one is open, and an entry in memory. The event methods differ only in how they fill
 * the record; all of them end in Record. Count searches the list in memory.
 */
#include "engine/services/Analytics.h"

#include <algorithm>

#include "AnalyticsFile.h"

namespace engine {

void Analytics::Record(AnalyticsEvent event) {
  // The file write comes first, since the next line moves the event away.
  AnalyticsFile::Append(event);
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
  // A Source of type "shop" and item "pack1" gives "source:shop:pack1"; the currency becomes the
  // event's name.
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

// Matches on the name alone, so events of different kinds can add up.
size_t Analytics::Count(std::string_view name) {
  return static_cast<size_t>(
      std::count_if(_events.begin(), _events.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

}  // namespace engine
