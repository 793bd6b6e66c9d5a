#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/NullAudioDevice.h"

namespace engine {
namespace {

AudioDevice* gCurrent = nullptr;

AudioDevice& Fallback() {
  // Never destroyed: sources torn down during static destruction may still ask for it.
  static auto* device = new NullAudioDevice();
  return *device;
}

void ApplyListener(AudioDevice& device) {
  device.mixer().SetGlobalVolume(AudioListener::volume());
  device.mixer().SetGlobalPause(AudioListener::pause());
}

}  // namespace

AudioDevice& AudioDevice::Current() { return gCurrent ? *gCurrent : Fallback(); }

void AudioDevice::SetCurrent(AudioDevice* device) {
  gCurrent = device;
  ApplyListener(Current());
}

}  // namespace engine
