#pragma once
// What the fuzz targets share: one engine for the whole run (the loaders log and read the data
// root through it) and a private data folder the targets write their inputs into, so each
// input goes through the game's own loaders exactly as a file in data/ would.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pitmaw::fuzz {

// Starts the engine (once) with a quiet log and a fresh data folder as the resource root.
void Setup();
// The fuzz run's data folder.
[[nodiscard]] const std::filesystem::path& DataRoot();
// Writes `bytes` to `resourcePath` + ".json" under the data folder and drops every cached document.
void WriteDataFile(std::string_view resourcePath, std::string_view bytes);

[[nodiscard]] inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pitmaw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
