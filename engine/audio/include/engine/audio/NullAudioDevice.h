#pragma once
// A device with no hardware: the mixer runs on the main thread and its output goes into a buffer
// nobody hears. Voices still advance and end in real time, so headless runs behave like the
// window, and tests read the mixed samples.
#include <span>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
 public:
  static constexpr int kDefaultRate = 44100;
  static constexpr int kChunkFrames = 1024;  // frames mixed per pass of Update

  explicit NullAudioDevice(int sampleRate = kDefaultRate, int channels = 2,
                           int maxVoices = Mixer::kDefaultMaxVoices);

  [[nodiscard]] std::string_view name() const override { return "null"; }
  [[nodiscard]] bool isNull() const override { return true; }
  // Mixes `realSeconds` of output (carrying the fraction of a frame to the next call).
  void Update(double realSeconds) override;

  // Mixes `frames` frames now; the span stays valid until the next Render.
  [[nodiscard]] std::span<const float> Render(int frames);
  // The largest magnitude of a sample mixed by the last Update (0 when all was silent).
  [[nodiscard]] float lastPeak() const { return _lastPeak; }
  [[nodiscard]] int64_t framesMixed() const { return _framesMixed; }

 private:
  std::vector<float> _scratch;
  std::vector<float> _rendered;
  double _pendingFrames = 0;
  int64_t _framesMixed = 0;
  float _lastPeak = 0;
};

}  // namespace engine
