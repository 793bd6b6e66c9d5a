#pragma once
// The game's sound cues, played through AudioManager::PlayAudio. The value is the cue's index in
// the audio manager's table; the name is how data files (data/audio/AudioData.json) and the
// hole's links name it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pitmaw {

enum class AudioType : int32_t {
  ItemCollect = 0,       // the hole swallows a level-0 object
  BonusItemCollect = 1,  // ... a level-0 bonus object
  Coin = 2,              // a coin reaches the coin counter
  Upgrade_Timer = 3,     // the timer powerup is applied, the timer upgrade bought
  Upgrade_Power = 4,     // the power upgrade is bought
  Upgrade_Size = 5,      // the size upgrade is bought
  Powerup_Timer = 6,     // no caller plays it
  Powerup_Magnet = 7,    // the magnet powerup is applied
  Unlock = 8,            // the end-of-level progress unlocks an item
  Success = 9,           // the end screen opens
  SizeUp = 10,           // the hole grows a size step
};

inline constexpr int kAudioTypeCount = 11;

inline constexpr std::array<std::string_view, kAudioTypeCount> kAudioTypeNames{
    "ItemCollect",   "BonusItemCollect", "Coin",   "Upgrade_Timer", "Upgrade_Power", "Upgrade_Size",
    "Powerup_Timer", "Powerup_Magnet",   "Unlock", "Success",       "SizeUp"};

[[nodiscard]] constexpr bool IsValidAudioType(AudioType type) {
  return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < kAudioTypeCount;
}

// "?" for a value outside the enumeration.
[[nodiscard]] constexpr std::string_view AudioTypeName(AudioType type) {
  return IsValidAudioType(type) ? kAudioTypeNames[static_cast<size_t>(type)] : std::string_view("?");
}

// The cue of that name, or none.
[[nodiscard]] constexpr std::optional<AudioType> ParseAudioType(std::string_view name) {
  for (size_t i = 0; i < kAudioTypeNames.size(); ++i)
    if (kAudioTypeNames[i] == name) return static_cast<AudioType>(i);
  return std::nullopt;
}

}  // namespace pitmaw
