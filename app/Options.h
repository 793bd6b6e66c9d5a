#pragma once
// Command-line options of the one executable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pitmaw::app {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;       // stop after this many frames
  std::filesystem::path saveDir;       // empty: the user's data folder
  std::filesystem::path remoteConfig;  // empty: nothing is delivered, defaults apply
  std::optional<uint32_t> seed;
  std::filesystem::path screenshot;  // write the frame shown at `screenshotAt` seconds
  double screenshotAt = 0;
  bool bot = false;                // the game plays itself
  std::optional<int> attempts;     // stop after this many attempts (one summary line each)
  std::filesystem::path script;    // timed input (see Script.h for the format)
  std::optional<int> levelEditor;  // edit level pattern N instead of playing
  std::string ads;                 // simulated rewarded videos: always, never, delay:N, highvalue
  bool offline = false;            // the network reads as not reachable
  bool noConsentRegion = false;    // the player is outside every data-protection consent region
};

}  // namespace pitmaw::app
