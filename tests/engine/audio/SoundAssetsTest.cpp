// The committed sounds in data/audio: exactly what the generator makes, loadable by the engine,
// one for every cue the game plays, and a music loop without a seam.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tools/sounds/Music.h"
#include "tools/sounds/SoundBank.h"
#include "tools/sounds/Synth.h"

namespace {

namespace sounds = pitmaw::sounds;

std::filesystem::path AudioDir() { return engine::Resources::DataRoot() / "audio"; }

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundAssets, CommittedFilesMatchTheGeneratorByteForByte) {
  for (const auto& info : sounds::AllSounds()) {
    const auto file = AudioDir() / (std::string(info.name) + ".wav");
    const auto committed = ReadFile(file);
    const auto rendered = sounds::EncodeWav(sounds::Render(info.name), sounds::kRate);
    ASSERT_FALSE(committed.empty()) << file << " is missing; run the regenerate_sounds target";
    EXPECT_TRUE(committed == rendered)
        << file << " differs from the generator; run the regenerate_sounds target";
  }
}

TEST(SoundAssets, EverySoundLoadsAndIsDistinct) {
  engine::LogCapture log;
  std::set<std::vector<float>> seen;
  for (const auto& info : sounds::AllSounds()) {
    const auto clip = engine::AudioClip::LoadWav(AudioDir() / (std::string(info.name) + ".wav"));
    EXPECT_FALSE(clip->empty()) << info.name;
    EXPECT_EQ(clip->frequency(), sounds::kRate) << info.name;
    EXPECT_EQ(clip->channels(), 1) << info.name;
    EXPECT_LT(clip->length(), info.loop ? 10.0f : 1.6f) << info.name << " is long for an effect";
    const auto data = clip->data();
    float peak = 0;
    for (float v : data) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f) << info.name << " is nearly silent";
    EXPECT_LT(peak, 0.99f) << info.name << " clips";
    EXPECT_TRUE(seen.insert({data.begin(), data.end()}).second) << info.name << " duplicates another sound";
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SoundAssets, TheCueTableNamesExistingClipsForEveryCueAndWeapon) {
  // The cue names the game plays, in the order of their enumeration.
  const std::vector<std::string> cues = {
      "ItemCollect",   "BonusItemCollect", "Coin",   "Upgrade_Timer", "Upgrade_Power", "Upgrade_Size",
      "Powerup_Timer", "Powerup_Magnet",   "Unlock", "Success",       "SizeUp"};
  const auto table = nlohmann::json::parse(ReadFile(AudioDir() / "AudioData.json"));
  auto exists = [](const nlohmann::json& clip) {
    return std::filesystem::exists(engine::Resources::DataRoot() / (clip.get<std::string>() + ".wav"));
  };
  std::vector<std::string> listed;
  for (const auto& entry : table.at("audioData")) {
    listed.push_back(entry.at("type").get<std::string>());
    EXPECT_TRUE(exists(entry.at("clip"))) << entry;
  }
  EXPECT_EQ(listed, cues);
  ASSERT_EQ(table.at("weaponAudioData").size(), 11u);  // one group per weapon kind
  for (const auto& group : table.at("weaponAudioData")) {
    EXPECT_GT(group.at("playDelay").get<double>(), 0) << group;
    for (const auto& clip : group.at("clips")) EXPECT_TRUE(exists(clip.at("clip"))) << clip;
  }
  EXPECT_TRUE(exists(table.at("music").at("clip")));
  for (const auto& [name, clip] : table.at("effects").items()) EXPECT_TRUE(exists(clip)) << name;
}

TEST(SoundAssets, TheMusicLoopsWithoutASeam) {
  const auto clip = engine::AudioClip::LoadWav(AudioDir() / "Music.wav");
  // Four bars of four beats at 120 beats a minute.
  EXPECT_EQ(clip->samples(), static_cast<size_t>(8 * sounds::kRate));

  // Looping the file must sound like the music played on without a break: the second time
  // through a continuous performance (which carries the first pass's tails) is the loop itself.
  const sounds::Buffer loop = sounds::RenderMusic();
  const sounds::Buffer played = sounds::RenderMusicPlayedThrough(2);
  ASSERT_EQ(played.size(), 2 * loop.size());
  double worst = 0;
  for (size_t i = 0; i < loop.size(); ++i)
    worst = std::max(worst, std::abs(played.samples()[loop.size() + i] - loop.samples()[i]));
  EXPECT_LT(worst, 1e-9);
}

TEST(SoundAssets, SineIsAccurate) {
  for (double t = -2; t <= 2; t += 0.0137)
    EXPECT_NEAR(sounds::SinTurns(t), std::sin(t * 6.283185307179586), 1e-8) << t;
}

}  // namespace
