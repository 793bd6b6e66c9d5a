#pragma once
// A sound emitter on a GameObject: its own clip (Play, optionally looping) plus any number of
// fire-and-forget one-shots, all through the current audio device. Disabling or destroying the
// source stops everything it plays; with playOnAwake it starts its clip each time it is enabled
// (so the clip must be set before the source wakes: build it inside a ConstructionScope, as
// templates and scenes are built).
#include <array>
#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
 public:
  static constexpr int kTrackedOneShots = 8;  // one-shots past this keep playing but are no longer adjusted

  ~AudioSource() override;

  [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return _clip; }
  // Takes effect with the next Play; a clip already playing goes on.
  void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }

  [[nodiscard]] float volume() const { return _volume; }
  void SetVolume(float volume);  // 0 to 1, applied to what is playing too
  [[nodiscard]] float pitch() const { return _pitch; }
  void SetPitch(float pitch);  // playback speed: 2 is an octave up and twice as fast
  [[nodiscard]] bool loop() const { return _loop; }
  void SetLoop(bool loop);
  [[nodiscard]] bool mute() const { return _mute; }
  void SetMute(bool mute);  // silent but still advancing

  bool playOnAwake = true;  // play the clip whenever the source is enabled

  // Starts the clip from the beginning (again, if it was playing or paused).
  void Play();
  // Plays `clip` once on top of anything else, at volume × volumeScale; stolen first when
  // voices run out.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  void Stop();   // the clip and the one-shots
  void Pause();  // the clip and the one-shots hold their place
  void UnPause();
  // The clip or a one-shot is sounding (a global pause does not change this; Pause does).
  [[nodiscard]] bool isPlaying() const;
  // Seconds into the clip of Play; 0 when it is not playing.
  [[nodiscard]] float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    VoiceId voice;
    float scale = 1;
  };
  [[nodiscard]] float EffectiveVolume(float scale) const { return _mute ? 0.0f : _volume * scale; }
  template <class Fn>
  void ForEachVoice(Fn&& fn);
  void ApplyVolume();

  std::shared_ptr<const AudioClip> _clip;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _mute = false;
  bool _paused = false;
  VoiceId _main;
  std::array<OneShot, kTrackedOneShots> _oneShots{};
  size_t _nextOneShot = 0;
};

}  // namespace engine
