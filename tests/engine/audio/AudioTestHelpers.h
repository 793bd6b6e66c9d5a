#pragma once
// Small clips with known samples for the audio tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace pitmaw::testing {

// One output frame a millisecond keeps the arithmetic readable.
inline constexpr int kRate = 1000;

inline std::shared_ptr<const engine::AudioClip> MakeClip(std::vector<float> samples, int channels = 1,
                                                         int rate = kRate, std::string name = "test") {
  return engine::AudioClip::FromSamples(std::move(name), std::move(samples), channels, rate);
}

// A constant level, so a mixed sample shows the gain applied to it directly.
inline std::shared_ptr<const engine::AudioClip> DcClip(float level, int frames, int rate = kRate) {
  return MakeClip(std::vector<float>(static_cast<size_t>(frames), level), 1, rate, "dc");
}

}  // namespace pitmaw::testing
