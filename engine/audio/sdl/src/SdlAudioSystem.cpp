// AudioSystem::Create lives beside the SDL backend so that engine_audio itself never sees SDL.
#include "SdlRumble.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<AudioSystem> AudioSystem::Create(bool headless) {
  if (headless) return std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>());
  std::unique_ptr<AudioDevice> device = SdlAudioDevice::Open();
  if (!device) device = std::make_unique<NullAudioDevice>();
  return std::make_unique<AudioSystem>(std::move(device), std::make_unique<SdlRumble>());
}

}  // namespace engine
