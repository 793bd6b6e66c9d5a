#pragma once
// Command-line options of the one executable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pitmaw::app {

// How the bot answers a revive offer.
enum class ReviveChoice { Half, Always, Never };

// The kind of player the bot is. The defaults are a varied player: a skill drawn per attempt,
// upgrades bought when the coins allow, a revive taken half of the time.
struct BotStyle {
  std::optional<float> skill;  // in 0 ... 1, fixed for every attempt; none: drawn per attempt
  bool sweep = false;          // sweeps the floor back and forth blind, ignoring the weapons
  bool buysUpgrades = true;
  bool takesOffers = true;  // powerups, gems for a video, the trial skin pick-up
  ReviveChoice revives = ReviveChoice::Half;
  std::optional<int> untilLevel;  // stops, done, before an attempt at a level above this
};

struct Options {
  bool headless = false;
  int width = 540;  // of the window, in window units (a phone's CSS pixels); portrait by default
  int height = 960;
  std::optional<int64_t> frames;       // stop after this many frames
  std::filesystem::path saveDir;       // empty: the user's data folder
  std::filesystem::path remoteConfig;  // empty: nothing is delivered, defaults apply
  std::optional<uint32_t> seed;
  std::filesystem::path screenshot;  // write the frame shown at `screenshotAt` seconds
  double screenshotAt = 0;
  bool bot = false;             // the game plays itself
  std::optional<int> attempts;  // stop after this many attempts (one summary line each)
  BotStyle botStyle;
  std::filesystem::path script;    // timed input (see Script.h for the format)
  std::optional<int> levelEditor;  // edit level pattern N instead of playing
  std::string ads;                 // simulated rewarded videos: always, never, delay:N, highvalue
  bool offline = false;            // the network reads as not reachable
  bool noConsentRegion = false;    // the player is outside every data-protection consent region
  bool devKeys = false;            // R, Space, X and the level editor's Z and S act
};

}  // namespace pitmaw::app
