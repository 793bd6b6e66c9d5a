/*
 * Builds clips from samples or WAV files and shares loaded ones by path. Load tries its cache,
 * resolves the path and calls LoadWav, which decodes the bytes and hands the samples to
 * FromSamples. Failures on the way end in Silent, so callers get a clip without frames rather than
 * null.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Clip rate of a silent clip; it has no frames, so the value only keeps length() finite.
constexpr int kSilentFrequency = 44100;

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(samples)), _channels(channels), _frequency(frequency) {
  assert(channels >= 1 && channels <= kMaxChannels && "an AudioClip is mono or stereo");
  assert(frequency > 0 && "an AudioClip needs a positive sample rate");
  // Counted from _data, since samples has already been moved from. Five stereo values make 5 / 2 =
  // 2 frames, and the resize then drops the fifth.
  _frames = _data.size() / static_cast<size_t>(_channels);
  _data.resize(_frames * static_cast<size_t>(_channels));  // no partial frame
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int frequency) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name) {
  return FromSamples(std::move(name), {}, 1, kSilentFrequency);
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
  const std::string name = file.stem().string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogError("Audio clip {}: cannot open the file; the sound stays silent", file.string());
    return Silent(name);
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    LogError("Audio clip {}: read error; the sound stays silent", file.string());
    return Silent(name);
  }
  WavDecodeResult decoded = DecodeWav(bytes);
  if (!decoded.data) {
    LogError("Audio clip {}: {}; the sound stays silent", file.string(), decoded.error);
    return Silent(name);
  }
  if (!decoded.warning.empty()) LogWarning("Audio clip {}: {}", file.string(), decoded.warning);
  WavData& wav = *decoded.data;
  return FromSamples(name, std::move(wav.samples), wav.channels, wav.frequency);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
  // Weak entries: a clip is read once while anyone holds it and freed when the last holder lets go.
  static std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> cache;
  // std::less<> lets find take the string_view without building a string. An expired entry fails
  // lock() and falls through to a fresh load that overwrites it.
  if (auto it = cache.find(resourcePath); it != cache.end())
    if (auto clip = it->second.lock()) return clip;

  auto file = Resources::Resolve(resourcePath, ".wav");
  if (!file) {
    LogError("Audio clip '{}': not a usable resource path; the sound stays silent", resourcePath);
    return Silent(std::string(resourcePath));
  }
  auto clip = LoadWav(*file);
  // A silent clip from a failed LoadWav is stored too, so the file is not tried again until its
  // last holder lets go.
  cache[std::string(resourcePath)] = clip;
  return clip;
}

}  // namespace engine
