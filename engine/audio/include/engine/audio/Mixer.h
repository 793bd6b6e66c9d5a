#pragma once
// Mixes playing voices into an interleaved float buffer at the device's rate.
//
// The main thread starts, stops and adjusts voices; a device's audio thread calls Mix. Every
// call takes the mixer's lock. Mix neither allocates nor frees: a voice that ends keeps its clip
// until the main thread reaps it (Update, or the next Play that needs the slot).
//
// Arithmetic of one output sample: the sum over sounding voices of clip sample × voice volume,
// times the global volume, clamped to [-1, 1]. A voice reads its clip at
// pitch × clip rate / device rate frames per output frame, interpolating linearly.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

// Names a voice of one mixer. Reads as stopped once the voice ends or its slot is reused.
struct VoiceId {
  uint32_t mixer = 0;  // serial of the mixer that made it; zero is no voice
  uint32_t index = 0;
  uint32_t generation = 0;
  [[nodiscard]] explicit operator bool() const { return mixer != 0; }
  friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

class Mixer {
 public:
  static constexpr int kDefaultMaxVoices = 32;
  static constexpr float kMinPitch = 0.05f;  // below this a voice would all but freeze
  static constexpr float kMaxPitch = 8.0f;   // three octaves up
  static constexpr float kMaxVolume = 4.0f;  // gain of one voice; the sum is clamped anyway

  Mixer(int sampleRate, int channels, int maxVoices = kDefaultMaxVoices);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  [[nodiscard]] int sampleRate() const { return _sampleRate; }
  [[nodiscard]] int channels() const { return _channels; }
  [[nodiscard]] int maxVoices() const { return static_cast<int>(_voices.size()); }

  // A fire-and-forget voice. When every voice is busy, the oldest one-shot is stopped for it.
  // Empty for an empty clip, or when every voice is held (loops and sources): that is logged once.
  [[nodiscard]] VoiceId PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1, float pitch = 1);
  // A held voice (a source's own clip, music): never taken for another sound.
  [[nodiscard]] VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1, float pitch = 1,
                             bool loop = false);

  // Calls with an ended or foreign voice do nothing.
  void Stop(VoiceId voice);
  void Pause(VoiceId voice);
  void Resume(VoiceId voice);
  void SetVolume(VoiceId voice, float volume);
  void SetPitch(VoiceId voice, float pitch);
  void SetLoop(VoiceId voice, bool loop);
  // Started, not ended, and not paused by itself (a global pause leaves it playing).
  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  [[nodiscard]] bool IsPaused(VoiceId voice) const;
  // Seconds into its clip at the clip's own rate; 0 for an ended voice.
  [[nodiscard]] double Time(VoiceId voice) const;
  void StopAll();

  // The listener's volume and pause: every voice is scaled by the volume, and while paused the
  // mixer outputs silence and no voice moves on (each resumes where it was).
  void SetGlobalVolume(float volume);
  [[nodiscard]] float globalVolume() const;
  void SetGlobalPause(bool paused);
  [[nodiscard]] bool globalPaused() const;

  // Audio thread (or the null device): writes `frames` frames of `channels()` samples to `out`.
  void Mix(float* out, int frames);
  // Main thread, once per frame: releases the clips of voices that ended.
  void Update();

  [[nodiscard]] int activeVoices() const;       // playing or paused voices
  [[nodiscard]] uint64_t stolenCount() const;   // one-shots stopped to make room
  [[nodiscard]] uint64_t droppedCount() const;  // sounds refused for lack of a voice

 private:
  enum class State : uint8_t { Free, Playing, Ended };
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip frames
    float volume = 1;
    float pitch = 1;
    uint64_t startOrder = 0;
    uint32_t generation = 1;
    State state = State::Free;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
  };

  VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop, bool oneShot);
  [[nodiscard]] Voice* Find(VoiceId id);
  [[nodiscard]] const Voice* Find(VoiceId id) const;
  // Frees a slot and hands back its clip, so the caller can release it outside the lock.
  std::shared_ptr<const AudioClip> Free(Voice& voice);
  void MixVoice(Voice& voice, float* out, int frames) const;

  const int _sampleRate;
  const int _channels;
  const uint32_t _serial;
  mutable std::mutex _mutex;
  std::vector<Voice> _voices;
  uint64_t _nextOrder = 1;
  float _globalVolume = 1;
  bool _globalPaused = false;
  bool _reportedFull = false;
  uint64_t _stolen = 0;
  uint64_t _dropped = 0;
};

}  // namespace engine
