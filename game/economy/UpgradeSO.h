#pragma once
// The table of one upgrade track: for every level, the coin cost of reaching it and the value the
// game uses at that level (hole scale, seconds or fuel, power percent). Entry L - 1 belongs to
// level L; entry 0's cost is never charged.
//
// The tables live in data/scene/Upgrades.json, one object per track:
//   { "Size": { "upgradeInfo": [ { "cost": 0, "value": 0.1 }, { "cost": 40, "value": 0.105 } ... ] },
//     "Time": { ... }, "Power": { ... } }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitmaw {

struct UpgradeInfo {
  float cost = 0;   // coins
  float value = 0;  // what the game uses at this level
};

struct UpgradeSO {
  std::vector<UpgradeInfo> upgradeInfo;

  static constexpr std::string_view kResourcePath = "scene/Upgrades";

  // The table of `track` ("Size", "Time", "Power") from data/scene/Upgrades.json. A missing file,
  // track or bad entry is logged; without a usable entry the track gets the single level
  // {0, fallbackValue}, which plays as an upgrade already at its maximum.
  [[nodiscard]] static std::shared_ptr<const UpgradeSO> Load(std::string_view track, float fallbackValue);
  // The same from any resource path (tests).
  [[nodiscard]] static std::shared_ptr<const UpgradeSO> LoadFrom(std::string_view resourcePath,
                                                                 std::string_view track, float fallbackValue);
};

}  // namespace pitmaw
