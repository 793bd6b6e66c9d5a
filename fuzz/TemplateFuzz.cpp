// An object template file (first byte: 0 or 1) or a hole skin file (any other), read by their loaders.
#include "fuzz/FuzzSupport.h"
#include "game/hole/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pitmaw::fuzz::Setup();
  if (size == 0) return 0;
  const std::string_view text = pitmaw::fuzz::AsText(data + 1, size - 1);
  if (data[0] < 2) {
    pitmaw::fuzz::WriteDataFile("templates/Fuzz", text);
    const pitmaw::ObjectTemplate t = pitmaw::LoadTemplate("Fuzz");
    (void)t.FootprintHalfExtents();
  } else {
    pitmaw::fuzz::WriteDataFile("HoleSkins/Fuzz", text);
    (void)pitmaw::LoadHoleSkin("Fuzz");
  }
  return 0;
}
