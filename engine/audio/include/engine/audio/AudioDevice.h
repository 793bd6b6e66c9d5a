#pragma once
// An audio output: owns the mixer that feeds it. One device is current at a time (the SDL device
// in the window, the null device headless); sources play through the current one.
#include <string_view>

#include "engine/audio/Mixer.h"

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The device sources play through: the installed one, or a silent null device until one is
  // installed (so nothing ever has to check).
  [[nodiscard]] static AudioDevice& Current();
  // Null: back to the built-in null device. The listener's volume and pause carry over.
  static void SetCurrent(AudioDevice* device);

  [[nodiscard]] Mixer& mixer() { return _mixer; }
  [[nodiscard]] const Mixer& mixer() const { return _mixer; }
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual bool isNull() const { return false; }
  // Main thread, once per frame with the real seconds since the last. A device with its own
  // audio thread has nothing to do; the null device mixes that much time here.
  virtual void Update(double /*realSeconds*/) {}
  // Stops the output while the game cannot be seen (a hidden browser tab) and starts it again:
  // voices hold their place meanwhile. Devices without an output of their own ignore it.
  virtual void SetSuspended(bool /*suspended*/) {}

 protected:
  AudioDevice(int sampleRate, int channels, int maxVoices) : _mixer(sampleRate, channels, maxVoices) {}

 private:
  Mixer _mixer;
};

}  // namespace engine
