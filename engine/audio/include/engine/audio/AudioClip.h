#pragma once
// A sound held in memory: interleaved float samples in [-1, 1] at the rate it was recorded. The
// mixer resamples it to the device's rate as it plays, so one clip serves any device.
// Clips are shared and immutable; a clip that could not be loaded is silent (no frames).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;

  // `samples` holds frames * channels values, channel by channel within each frame.
  [[nodiscard]] static std::shared_ptr<const AudioClip> FromSamples(std::string name,
                                                                    std::vector<float> samples, int channels,
                                                                    int frequency);
  [[nodiscard]] static std::shared_ptr<const AudioClip> Silent(std::string name);

  // Reads a 16-bit PCM WAV file (mono or stereo, any rate). A missing or malformed file is
  // logged with its path and the reason and gives a silent clip; the game goes on.
  [[nodiscard]] static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file);
  // By resource path under the data root: "audio/Coin" reads data/audio/Coin.wav. The clip is
  // shared with every other holder of the same path while one holds it.
  [[nodiscard]] static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);

  [[nodiscard]] const std::string& name() const { return _name; }
  [[nodiscard]] int channels() const { return _channels; }
  [[nodiscard]] int frequency() const { return _frequency; }
  // Frames (one sample per channel each).
  [[nodiscard]] size_t samples() const { return _frames; }
  // Seconds at the clip's own rate (pitch 1).
  [[nodiscard]] float length() const { return static_cast<float>(static_cast<double>(_frames) / _frequency); }
  [[nodiscard]] bool empty() const { return _frames == 0; }
  [[nodiscard]] std::span<const float> data() const { return _data; }

  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

 private:
  std::string _name;
  std::vector<float> _data;
  int _channels = 1;
  int _frequency = 44100;
  size_t _frames = 0;
};

}  // namespace engine
