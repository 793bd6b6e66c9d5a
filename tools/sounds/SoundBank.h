#pragma once
// Every sound the game ships: effects named after the cue that plays them, the weapon clip
// groups, and the music loop. Rendering is deterministic: the committed files in data/audio are
// exactly what Render gives.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pitmaw::sounds {

struct SoundInfo {
  std::string_view name;  // file stem in data/audio
  std::string_view what;  // what it sounds like
  bool loop = false;      // renders as a seamless loop
};

[[nodiscard]] const std::vector<SoundInfo>& AllSounds();
// 16-bit mono samples at kRate; empty for an unknown name.
[[nodiscard]] std::vector<int16_t> Render(std::string_view name);

// A canonical 44-byte-header WAV file of 16-bit mono PCM.
[[nodiscard]] std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);
// Renders every sound into `folder` as NAME.wav; false (with a message on stderr) on a write error.
[[nodiscard]] bool WriteAll(const std::filesystem::path& folder);

}  // namespace pitmaw::sounds
