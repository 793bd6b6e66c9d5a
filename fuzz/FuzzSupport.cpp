/*
 * Holds the one engine and temporary data folder that a fuzz run shares; Setup must come before
 * DataRoot or WriteDataFile, since the root path is empty until then.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"

namespace pitmaw::fuzz {
namespace {

struct World {
  std::filesystem::path root;
  std::unique_ptr<engine::Engine> engine;
};

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace

void Setup() {
  World& world = TheWorld();
  if (world.engine) return;
  // Every bad input logs a line or more; millions of them would drown the fuzzer's own output.
  engine::SetConsoleLogLevel(engine::LogLevel::Off);
  std::string pattern = (std::filesystem::temp_directory_path() / "pitmaw-fuzz-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the path is valid only after this call.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  world.root = pattern;
  // TheWorld's static was constructed before this registration, so the handler runs before it is
  // destroyed and can still read the root.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(TheWorld().root, ec);
  });
  world.engine = std::make_unique<engine::Engine>();
  engine::Resources::SetDataRoot(world.root);
}

const std::filesystem::path& DataRoot() { return TheWorld().root; }

void WriteDataFile(std::string_view resourcePath, std::string_view bytes) {
  const std::filesystem::path file = DataRoot() / (std::string(resourcePath) + ".json");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  engine::Resources::SetDataRoot(DataRoot());  // drops the cached documents
}

}  // namespace pitmaw::fuzz
