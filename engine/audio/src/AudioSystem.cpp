/*
 * Makes the given device, and the haptics backend if there is one, current for its own lifetime,
 * and advances both once per Render.
 */
#include "engine/audio/AudioSystem.h"

#include <cassert>

#include "engine/core/Time.h"
#include "engine/services/Haptics.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, std::unique_ptr<HapticsBackend> haptics)
    : _device(std::move(device)), _haptics(std::move(haptics)) {
  assert(_device && "AudioSystem needs a device (a NullAudioDevice when there is no output)");
  AudioDevice::SetCurrent(_device.get());
  if (_haptics) Haptics::SetBackend(_haptics.get());
}

AudioSystem::~AudioSystem() {
  // A device installed by someone else in the meantime stays current.
  if (&AudioDevice::Current() == _device.get()) AudioDevice::SetCurrent(nullptr);
  if (_haptics) Haptics::SetBackend(nullptr);
}

void AudioSystem::Render() {
  // Sound runs on real time: a paused or slowed game does not stretch it.
  const float real = Time::unscaledDeltaTime();
  _device->Update(real);
  // Runs after the device update, so voices that ended in this frame's mixing can be freed at
  // once.
  _device->mixer().Update();
  Haptics::Update(real);
}

}  // namespace engine
