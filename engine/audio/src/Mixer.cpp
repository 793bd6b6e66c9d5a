/*
 * Mixes a fixed pool of voices into interleaved float output. Start claims a slot and returns an
 * id, which later calls resolve through Find; a stale id makes them do nothing. Mix advances the
 * playing voices and only marks finished ones Ended, leaving their clips in place, so that Update
 * or a new Start lets go of the clip instead of the mixing pass. One mutex guards the voices, the
 * global settings and the counters.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Gives each mixer its own serial, so an id from one mixer is not found in another even if index
// and generation match.
std::atomic<uint32_t> gNextSerial{1};

// A non-finite volume turns into silence, while a non-finite pitch falls back to normal speed.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, Mixer::kMaxVolume) : 0.0f; }
float ClampPitch(float p) {
  return std::isfinite(p) ? std::clamp(p, Mixer::kMinPitch, Mixer::kMaxPitch) : 1.0f;
}

}  // namespace

Mixer::Mixer(int sampleRate, int channels, int maxVoices)
    : _sampleRate(sampleRate), _channels(channels), _serial(gNextSerial.fetch_add(1)) {
  assert(sampleRate > 0 && "a mixer needs a positive sample rate");
  assert((channels == 1 || channels == 2) && "a mixer outputs mono or stereo");
  assert(maxVoices > 0 && "a mixer needs at least one voice");
  _voices.resize(static_cast<size_t>(maxVoices));
}

VoiceId Mixer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
  return Start(std::move(clip), volume, pitch, false, true);
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
  return Start(std::move(clip), volume, pitch, loop, false);
}

// Takes a free slot first, then an ended one, then steals the one-shot with the lowest start
// order. With one-shots of orders 4 and 7 in a full pool, 4 is cut off. Voices started by Play are
// not stolen while playing, so a pool full of them drops the new sound and returns an empty id.
VoiceId Mixer::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                     bool oneShot) {
  // MixVoice needs at least one frame: wrapping a loop of length 0 would take fmod by zero.
  if (!clip || clip->empty()) return {};
  std::shared_ptr<const AudioClip> released;  // let go of after the lock
  VoiceId id;
  {
    std::lock_guard lock(_mutex);
    Voice* slot = nullptr;
    for (Voice& v : _voices)
      if (v.state == State::Free) {
        slot = &v;
        break;
      }
    if (!slot)
      for (Voice& v : _voices)
        if (v.state == State::Ended) {
          slot = &v;
          break;
        }
    if (!slot) {
      for (Voice& v : _voices)
        if (v.oneShot && (!slot || v.startOrder < slot->startOrder)) slot = &v;
      if (slot) ++_stolen;
    }
    if (!slot) {
      ++_dropped;
      if (!_reportedFull) {
        _reportedFull = true;
        LogWarning(
            "Audio: all {} voices are held by loops or sources; '{}' is not played "
            "(further drops are counted, not logged)",
            _voices.size(), clip->name());
      }
      return {};
    }
    // Must come before the id is built: Free raises the generation, so the previous owner's id
    // cannot control the new sound.
    if (slot->state != State::Free) released = Free(*slot);
    slot->clip = std::move(clip);
    slot->position = 0;
    slot->volume = ClampVolume(volume);
    slot->pitch = ClampPitch(pitch);
    slot->startOrder = _nextOrder++;
    slot->state = State::Playing;
    slot->loop = loop;
    slot->oneShot = oneShot;
    slot->paused = false;
    id = VoiceId{_serial, static_cast<uint32_t>(slot - _voices.data()), slot->generation};
  }
  return id;
}

// The caller must hold the mutex, and the pointer is good only while it does. Ended voices are
// still found until their slot is freed.
Mixer::Voice* Mixer::Find(VoiceId id) {
  if (id.mixer != _serial || id.index >= _voices.size()) return nullptr;
  Voice& v = _voices[id.index];
  return (v.generation == id.generation && v.state != State::Free) ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// Hands the clip reference to the caller, who holds the mutex, so that a last reference can be
// dropped after unlocking.
std::shared_ptr<const AudioClip> Mixer::Free(Voice& voice) {
  voice.state = State::Free;
  ++voice.generation;  // old ids of this slot go stale
  return std::move(voice.clip);
}

void Mixer::Stop(VoiceId voice) {
  // Declared before the lock so that it is destroyed after it; destroying a clip then does not
  // keep the mutex held.
  std::shared_ptr<const AudioClip> released;
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) released = Free(*v);
}

void Mixer::Pause(VoiceId voice) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) v->paused = true;
}

void Mixer::Resume(VoiceId voice) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) v->paused = false;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) v->volume = ClampVolume(volume);
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) v->pitch = ClampPitch(pitch);
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) v->loop = loop;
}

bool Mixer::IsPlaying(VoiceId voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  return v && v->state == State::Playing && !v->paused;
}

bool Mixer::IsPaused(VoiceId voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  return v && v->state == State::Playing && v->paused;
}

double Mixer::Time(VoiceId voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  if (!v || v->state != State::Playing) return 0;
  // Position counts clip frames, so this is time within the clip whatever the pitch: frame 22050
  // at 44100 Hz gives 0.5 seconds.
  return v->position / v->clip->frequency();
}

void Mixer::StopAll() {
  std::vector<std::shared_ptr<const AudioClip>> released;  // main thread; allocation is fine here
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices)
    if (v.state != State::Free) released.push_back(Free(v));
}

void Mixer::SetGlobalVolume(float volume) {
  std::lock_guard lock(_mutex);
  _globalVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float Mixer::globalVolume() const {
  std::lock_guard lock(_mutex);
  return _globalVolume;
}

void Mixer::SetGlobalPause(bool paused) {
  std::lock_guard lock(_mutex);
  _globalPaused = paused;
}

bool Mixer::globalPaused() const {
  std::lock_guard lock(_mutex);
  return _globalPaused;
}

// Needs room for frames times channels floats and a frame count that is not negative. The lock is
// held for the whole block, so setters wait for it.
void Mixer::Mix(float* out, int frames) {
  std::lock_guard lock(_mutex);
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(_channels);
  std::fill(out, out + count, 0.0f);
  // The output is already silent, and voice positions stay put, so sound continues from the same
  // place afterwards.
  if (_globalPaused) return;
  for (Voice& v : _voices)
    if (v.state == State::Playing && !v.paused) MixVoice(v, out, frames);
  const float gain = _globalVolume;
  // Gain is applied to the sum before clamping: two voices at 0.8 add up to 1.6, which a gain of
  // 0.5 brings to 0.8 without clipping.
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
}

void Mixer::MixVoice(Voice& v, float* out, int frames) const {
  const AudioClip& clip = *v.clip;
  const float* s = clip.data().data();
  const size_t n = clip.samples();
  const int inChannels = clip.channels();
  const auto length = static_cast<double>(n);
  // Clip frames to advance per output frame. A 22050 Hz clip at pitch 2 on a 44100 Hz mixer steps
  // by exactly 1.
  const double step = static_cast<double>(v.pitch) * clip.frequency() / _sampleRate;
  const float volume = v.volume;

  for (int f = 0; f < frames; ++f) {
    if (v.position >= length) {
      if (!v.loop) break;
      // Keeps the fraction past the end so the loop does not drift: with length 100, position
      // 100.5 becomes 0.5. It also copes with a step longer than the clip.
      v.position = std::fmod(v.position, length);
    }
    const auto i = static_cast<size_t>(v.position);
    // Weight of the next frame in the linear interpolation: position 2.25 blends 75% of frame 2
    // with 25% of frame 3.
    const auto t = static_cast<float>(v.position - static_cast<double>(i));
    // The frame after the last is the first for a loop (a seamless wrap), itself otherwise.
    const size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
    float* o = out + static_cast<size_t>(f) * _channels;
    if (inChannels == 1) {
      const float x = (s[i] + (s[j] - s[i]) * t) * volume;
      for (int c = 0; c < _channels; ++c) o[c] += x;
    } else {
      const float l = (s[2 * i] + (s[2 * j] - s[2 * i]) * t) * volume;
      const float r = (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * t) * volume;
      if (_channels == 2) {
        o[0] += l;
        o[1] += r;
      } else {
        // Averaging keeps a stereo clip from doubling in level when both sides carry the same
        // signal.
        o[0] += 0.5f * (l + r);
      }
    }
    v.position += step;
  }
  // Tested after the loop so that a voice using up its last frame exactly at the block's end is
  // marked now, not one block later.
  if (!v.loop && v.position >= length) v.state = State::Ended;
}

void Mixer::Update() {
  std::shared_ptr<const AudioClip> released[8];  // frees clips outside the lock, a few per pass
  size_t count = 0;
  {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
      if (v.state != State::Ended) continue;
      if (count == std::size(released)) break;  // the rest go on the next frame
      released[count++] = Free(v);
    }
  }
}

// Paused voices count too, since pausing does not change their state.
int Mixer::activeVoices() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                        [](const Voice& v) { return v.state == State::Playing; }));
}

uint64_t Mixer::stolenCount() const {
  std::lock_guard lock(_mutex);
  return _stolen;
}

uint64_t Mixer::droppedCount() const {
  std::lock_guard lock(_mutex);
  return _dropped;
}

}  // namespace engine
