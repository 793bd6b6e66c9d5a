// A level pattern file, read by the level loader.
#include "fuzz/FuzzSupport.h"
#include "game/hole/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pitmaw::fuzz::Setup();
  pitmaw::fuzz::WriteDataFile("levelPatterns/Level_1", pitmaw::fuzz::AsText(data, size));
  const pitmaw::LevelPattern pattern = pitmaw::LoadLevelPattern(1);
  return pattern.weapons.size() > pitmaw::kMaxPatternEntries ? 1 : 0;
}
