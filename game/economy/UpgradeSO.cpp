/*
 * Turns one track of the upgrade JSON into a shared read-only table. Every failure on the way,
 * from an unloadable document to an empty array, falls through to the same last check, so callers
 * get a table with at least one level.
 */
#include "game/economy/UpgradeSO.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"

namespace pitmaw {

std::shared_ptr<const UpgradeSO> UpgradeSO::Load(std::string_view track, float fallbackValue) {
  return LoadFrom(kResourcePath, track, fallbackValue);
}

std::shared_ptr<const UpgradeSO> UpgradeSO::LoadFrom(std::string_view resourcePath, std::string_view track,
                                                     float fallbackValue) {
  auto table = std::make_shared<UpgradeSO>();
  const std::string source(resourcePath);
  auto doc = engine::Resources::LoadJson(resourcePath);
  if (doc) {
    engine::JsonReader root(doc.get(), source);
    engine::JsonReader trackReader = root.Object(track);
    if (trackReader.valid()) {
      // Largest finite float: cost is bounded below by 0, while value may also be negative.
      constexpr float kMax = std::numeric_limits<float>::max();
      for (const engine::JsonReader& entry : trackReader.Array("upgradeInfo")) {
        if (!entry.IsObject()) {
          entry.ReportField("", "is not an object; entry skipped");
          continue;
        }
        UpgradeInfo info;
        info.cost = entry.Float("cost", 0.0f, 0.0f, kMax);
        info.value = entry.Float("value", fallbackValue, -kMax, kMax);
        table->upgradeInfo.push_back(info);
      }
    }
  }
  // Reached with an empty list when the document, the track or its usable entries are absent. The
  // single entry keeps index 0 valid for readers.
  if (table->upgradeInfo.empty()) {
    engine::LogError("{}: track \"{}\" has no usable upgradeInfo; it stays at one level of value {}", source,
                     track, fallbackValue);
    table->upgradeInfo.push_back({0.0f, fallbackValue});
  }
  return table;
}

}  // namespace pitmaw
