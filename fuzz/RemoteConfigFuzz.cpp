// The remote configuration file: parsed as LoadFile does, delivered, and copied into the
// tuned values the game reads.
#include <fstream>

#include "engine/services/RemoteValues.h"
#include "fuzz/FuzzSupport.h"
#include "game/foundation/ABTestValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pitmaw::fuzz::Setup();
  const std::filesystem::path file = pitmaw::fuzz::DataRoot() / "remote.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::RemoteValues& remote = engine::RemoteValues::Instance();
  remote.Reset();
  remote.LoadFile(file);
  pitmaw::ABTestValues values;
  values.CopyRemoteValues();
  return 0;
}
