/*
 * Limits the global volume to the range 0 to 1 (non-finite becomes 1), keeps it with the pause
 * flag and forwards each to the current mixer.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

void AudioListener::SetVolume(float volume) {
  _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  AudioDevice::Current().mixer().SetGlobalVolume(_volume);
}

void AudioListener::SetPause(bool paused) {
  _paused = paused;
  AudioDevice::Current().mixer().SetGlobalPause(_paused);
}

}  // namespace engine
