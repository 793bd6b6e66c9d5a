/*
 * Runs the mixer without any output: Update mixes the elapsed time in chunks and records the peak,
 * while Render returns the mixed samples to the caller.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioDevice::NullAudioDevice(int sampleRate, int channels, int maxVoices)
    : AudioDevice(sampleRate, channels, maxVoices),
      _scratch(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(channels)) {}

void NullAudioDevice::Update(double realSeconds) {
  // Written as a negation so that NaN is rejected along with zero and negative times.
  if (!(realSeconds > 0)) return;
  _pendingFrames += realSeconds * mixer().sampleRate();
  auto frames = static_cast<int64_t>(_pendingFrames);
  // Carries the fraction over so no time is lost: 0.0125 s at 44100 Hz is 551.25 frames, so 551
  // are mixed and 0.25 waits.
  _pendingFrames -= static_cast<double>(frames);
  _lastPeak = 0;
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, kChunkFrames));
    mixer().Mix(_scratch.data(), n);
    for (size_t i = 0; i < static_cast<size_t>(n) * static_cast<size_t>(mixer().channels()); ++i)
      _lastPeak = std::max(_lastPeak, std::abs(_scratch[i]));
    frames -= n;
    _framesMixed += n;
  }
}

// The returned span views a member buffer, so the next call overwrites or invalidates it.
std::span<const float> NullAudioDevice::Render(int frames) {
  _rendered.resize(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(mixer().channels()));
  if (frames > 0) mixer().Mix(_rendered.data(), frames);
  _framesMixed += std::max(frames, 0);
  return _rendered;
}

}  // namespace engine
