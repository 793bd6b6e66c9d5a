#pragma once
// Owns the audio device for the run and makes it current; once per frame (step 9, after the
// renderer) it lets the device catch up, releases ended voices and sends due haptic pulses.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/FrameSystem.h"
#include "engine/services/Haptics.h"

namespace engine {

class AudioSystem final : public FrameSystem {
 public:
  // Headless: the null device and no rumble. In the window: the SDL device (or, when no output
  // can be opened, a logged fall-back to the null device: the game goes on silent) and
  // controller rumble for haptics. Defined in engine_audio_sdl; link that library to use it.
  [[nodiscard]] static std::unique_ptr<AudioSystem> Create(bool headless);

  explicit AudioSystem(std::unique_ptr<AudioDevice> device,
                       std::unique_ptr<HapticsBackend> haptics = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  [[nodiscard]] AudioDevice& device() { return *_device; }
  // Silences the output while the game is hidden, and lets it sound again (AudioDevice).
  void SetSuspended(bool suspended) { _device->SetSuspended(suspended); }

  void Render() override;
  [[nodiscard]] int order() const override { return 1000; }

 private:
  std::unique_ptr<AudioDevice> _device;
  std::unique_ptr<HapticsBackend> _haptics;
};

}  // namespace engine
