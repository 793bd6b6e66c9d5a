/*
 * Plays clips through the current device's mixer, tracking one main voice and a fixed set of
 * one-shot voices by id. Play and PlayOneShot start voices, and later volume, pitch, pause and
 * stop calls reach the tracked ids through ForEachVoice. The mixer is looked up again on each
 * call, and ids issued by another mixer are ignored there. Disabling, destroying or deleting the
 * source stops the voices it still tracks.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

Mixer& CurrentMixer() { return AudioDevice::Current().mixer(); }

}  // namespace

AudioSource::~AudioSource() {
  // Covers sources deleted without the lifecycle (never woken, or torn down with their scene).
  Stop();
}

template <class Fn>
void AudioSource::ForEachVoice(Fn&& fn) {
  if (_main) fn(_main, 1.0f);
  for (OneShot& s : _oneShots)
    if (s.voice) fn(s.voice, s.scale);
}

void AudioSource::SetVolume(float volume) {
  _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  ApplyVolume();
}

void AudioSource::SetPitch(float pitch) {
  _pitch = std::isfinite(pitch) ? std::clamp(pitch, Mixer::kMinPitch, Mixer::kMaxPitch) : 1.0f;
  Mixer& mixer = CurrentMixer();
  ForEachVoice([&](VoiceId v, float) { mixer.SetPitch(v, _pitch); });
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  if (_main) CurrentMixer().SetLoop(_main, loop);
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  Mixer& mixer = CurrentMixer();
  ForEachVoice([&](VoiceId v, float scale) { mixer.SetVolume(v, EffectiveVolume(scale)); });
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    LogWarning("AudioSource on '{}': cannot play while the source is disabled or its object inactive",
               gameObject().name());
    return;
  }
  Mixer& mixer = CurrentMixer();
  // Stopping comes before the clip check, so Play without a clip still ends the previous main
  // voice. One-shots keep sounding.
  mixer.Stop(_main);
  _main = {};
  _paused = false;
  if (!_clip) return;
  _main = mixer.Play(_clip, EffectiveVolume(1), _pitch, _loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    LogWarning(
        "AudioSource on '{}': cannot play a one-shot while the source is disabled or its object inactive",
        gameObject().name());
    return;
  }
  if (!clip) return;
  // A negative scale becomes 0 and a non-finite one 1. There is no upper bound here; the mixer
  // clamps the final volume.
  const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
  Mixer& mixer = CurrentMixer();
  const VoiceId voice = mixer.PlayOneShot(std::move(clip), EffectiveVolume(scale), _pitch);
  if (!voice) return;
  if (_paused) mixer.Pause(voice);  // joins the rest of the paused source
  // Reuse an ended slot; otherwise the oldest tracked one-shot is let go.
  size_t slot = _nextOneShot;
  // Neither playing nor paused means the voice has ended or its id is stale, so the slot can be
  // taken.
  for (size_t i = 0; i < _oneShots.size(); ++i)
    if (!_oneShots[i].voice ||
        (!mixer.IsPlaying(_oneShots[i].voice) && !mixer.IsPaused(_oneShots[i].voice))) {
      slot = i;
      break;
    }
  // A one-shot replaced while still sounding is not stopped: it plays out, but later calls on this
  // source no longer reach it.
  _oneShots[slot] = OneShot{voice, scale};
  _nextOneShot = (slot + 1) % _oneShots.size();
}

void AudioSource::Stop() {
  Mixer& mixer = CurrentMixer();
  ForEachVoice([&](VoiceId v, float) { mixer.Stop(v); });
  _main = {};
  _oneShots.fill(OneShot{});
  _paused = false;
}

void AudioSource::Pause() {
  // Set even when no voice is running, so that a one-shot started later begins paused too.
  _paused = true;
  Mixer& mixer = CurrentMixer();
  ForEachVoice([&](VoiceId v, float) { mixer.Pause(v); });
}

void AudioSource::UnPause() {
  _paused = false;
  Mixer& mixer = CurrentMixer();
  ForEachVoice([&](VoiceId v, float) { mixer.Resume(v); });
}

bool AudioSource::isPlaying() const {
  const Mixer& mixer = AudioDevice::Current().mixer();
  if (mixer.IsPlaying(_main)) return true;
  return std::any_of(_oneShots.begin(), _oneShots.end(),
                     [&](const OneShot& s) { return s.voice && mixer.IsPlaying(s.voice); });
}

float AudioSource::time() const { return static_cast<float>(AudioDevice::Current().mixer().Time(_main)); }

// Enabling again after a disable starts the clip from its beginning, because OnDisable drops the
// voice and its position.
void AudioSource::OnEnable() {
  if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
