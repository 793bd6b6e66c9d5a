#pragma once
// What the player hears, as a whole: the global volume and the global pause (held while a
// rewarded video plays). Both apply to the current device and carry over when it changes.
// Main thread only.
namespace engine {

class AudioListener {
 public:
  [[nodiscard]] static float volume() { return _volume; }
  // 0 (silent) to 1; other values are clamped.
  static void SetVolume(float volume);
  [[nodiscard]] static bool pause() { return _paused; }
  // While paused nothing sounds and every voice holds its place; sources still read as playing.
  static void SetPause(bool paused);

 private:
  static inline float _volume = 1;
  static inline bool _paused = false;
};

}  // namespace engine
