#pragma once
// The audio output through SDL: the device's callback pulls frames from the mixer (the mixer
// takes its own lock), so the main thread never waits for the hardware. In a browser the output
// is the page's audio context, which the browser keeps silent until the player first touches the
// page (or clicks, or presses a key): the device starts it then.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int kWantedRate = 44100;
  static constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz: low latency, few underruns

  // Null (with a log line naming SDL's reason) when no output device can be opened.
  [[nodiscard]] static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;

  [[nodiscard]] std::string_view name() const override { return _name; }
  void SetSuspended(bool suspended) override;

 private:
  // What the callback reads: set before the device is unpaused, so it never sees null while running.
  struct Bridge {
    Mixer* mixer = nullptr;
    int channels = 2;
  };
  SdlAudioDevice(uint32_t deviceId, std::unique_ptr<Bridge> bridge, int rate, int channels, std::string name);
  static void Callback(void* bridge, uint8_t* stream, int bytes);

  uint32_t _deviceId = 0;
  std::unique_ptr<Bridge> _bridge;
  std::string _name;
};

}  // namespace engine
