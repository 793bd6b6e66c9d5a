#pragma once
// Command-line options of the one executable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pitmaw::app {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;           // stop after this many frames
  std::filesystem::path saveDir;           // empty: the user's data folder
  std::filesystem::path remoteConfig;      // empty: nothing is delivered, defaults apply
  std::optional<uint32_t> seed;
  std::filesystem::path screenshot;        // write the frame shown at `screenshotAt` seconds
  double screenshotAt = 0;
};

}  // namespace pitmaw::app
