#pragma once
// The publisher's analytics: design, resource, progression and ad events. Each event is kept in
// memory (tests read it) and appended as one JSON line to the event file in the save folder,
// which Publisher opens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ResourceFlow { Source, Sink };
enum class ProgressionStatus { Start, Complete, Fail };

struct AnalyticsEvent {
  std::string kind;  // "design", "resource", "progression", "ad"
  std::string name;  // the event id ("Levels:Attempts:3", "Coins", "Level_3" ...)
  double value = 0;
  bool hasValue = false;
  std::string detail;  // resource item type and id, progression status, ad placement
};

class Analytics {
 public:
  static void DesignEvent(std::string_view eventId);
  static void DesignEvent(std::string_view eventId, double value);
  static void ResourceEvent(ResourceFlow flow, std::string_view currency, double amount,
                            std::string_view itemType, std::string_view itemId);
  static void ProgressionEvent(ProgressionStatus status, std::string_view progression, int score = 0);
  static void AdEvent(std::string_view action, std::string_view placement);

  [[nodiscard]] static const std::vector<AnalyticsEvent>& Events() { return _events; }
  [[nodiscard]] static size_t Count(std::string_view name);
  static void ClearMemory() { _events.clear(); }

 private:
  static void Record(AnalyticsEvent event);
  static inline std::vector<AnalyticsEvent> _events;
};

}  // namespace engine
