#pragma once
// Decoding of RIFF/WAVE files holding 16-bit PCM, mono or stereo, at any sample rate.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  int channels = 0;
  int frequency = 0;
  std::vector<float> samples;  // interleaved, in [-1, 1)
};

struct WavDecodeResult {
  std::optional<WavData> data;  // empty when the file cannot be used
  std::string error;            // why, when `data` is empty
  std::string warning;          // something was off but the sound is usable
};

[[nodiscard]] WavDecodeResult DecodeWav(std::span<const uint8_t> bytes);

}  // namespace engine
