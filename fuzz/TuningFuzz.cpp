// The tuning tables of the game scene: the first byte picks the table the rest replaces.
#include <array>

#include "fuzz/FuzzSupport.h"
#include "game/economy/UpgradeSO.h"
#include "game/hole/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pitmaw::fuzz::Setup();
  if (size == 0) return 0;
  static constexpr std::array<std::string_view, 4> kTables = {"scene/GameManager", "scene/LevelManager",
                                                              "scene/PlayerController", "scene/Upgrades"};
  for (std::string_view table : kTables) pitmaw::fuzz::WriteDataFile(table, "{}");
  pitmaw::fuzz::WriteDataFile(kTables[data[0] % kTables.size()], pitmaw::fuzz::AsText(data + 1, size - 1));
  (void)pitmaw::LoadSceneTuning();
  for (std::string_view track : {"Size", "Time", "Power"}) (void)pitmaw::UpgradeSO::Load(track, 1.0f);
  return 0;
}
