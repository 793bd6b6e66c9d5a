// The audio manager over the null device: every cue and weapon group of the game's sound table
// plays (a coin is heard in the mixed buffer), bad cues play nothing and are logged once, the
// weapon groups throttle themselves, the music pauses and resumes in place, and the resident
// instance (with the sounds it plays) outlives a scene load.
#include "game/services/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"
#include "game/run/WeaponType.h"
#include "game/services/SettingsPanel.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

// One channel at 1000 samples a second, so a frame lasts a millisecond: Tone(0.2f) has 200 frames.
// The level is constant, which makes the clip's peak equal to `level`.
std::shared_ptr<const engine::AudioClip> Tone(float seconds, float level = 0.5f) {
  const auto frames = static_cast<size_t>(seconds * 1000);
  return engine::AudioClip::FromSamples("tone", std::vector<float>(frames, level), 1, 1000);
}

// Takes absolute values so that a negative swing counts as much as a positive one. An empty span
// gives 0, the same as silence.
float Peak(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// Opens an empty "Game" scene in SetUp. A test then calls Make when it has fields to fill before
// the manager's first frame, or Started when the game's sound table is enough.
class AudioManagerTest : public ::testing::Test {
 protected:
  // Storage and the current device are in place before the scene loads, because a manager reads
  // stored switches and plays through the device from its first frame. LoadScene only asks for the
  // load, so one frame must run before objects can be created in the scene.
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    engine::AudioDevice::SetCurrent(&device);
    auto& scenes = engine::SceneManager::Get();
    // The callback reads `buildManager` and `bank` when the scene is built, not here, so a test
    // can set the flags and load the scene again.
    scenes.Register("Game", [this](engine::Scene&) {
      if (buildManager) Make(bank);
    });
    scenes.LoadScene("Game");
    world.Frames(1);
  }
  void TearDown() override {
    // The scenes go first, while the device and the storage that their objects use are still
    // there.
    engine::SceneManager::Get().Reset();
    engine::AudioDevice::SetCurrent(nullptr);
    engine::Storage::Close();
  }

  // A manager in the active scene; with `useBank` it reads the game's sound table.
  AudioManager& Make(bool useBank = true) {
    auto& manager = engine::CreateGameObject("AudioManager").AddComponent<AudioManager>();
    // Set after AddComponent but before a frame runs, so the manager's start in the next frame
    // finds the path. Without the bank the table stays as the test fills it.
    if (useBank) manager.bankPath = AudioManager::kBankPath;
    made = &manager;
    return manager;
  }
  // The single frame lets the manager start; clips, music and the stored switches can be checked
  // from then on.
  AudioManager& Started(bool useBank = true) {
    AudioManager& manager = Make(useBank);
    world.Frames(1);
    return manager;
  }
  // Counts every sounding voice of the mixer, the music's too. Tests therefore switch the music
  // off or compare with an earlier count.
  int Voices() const { return device.mixer().activeVoices(); }

  engine::NullAudioDevice device{engine::NullAudioDevice::kDefaultRate, 2, 64};  // outlives the scenes
  TestWorld world;
  // Stays false during the load in SetUp, so a test begins without a manager unless it makes one
  // itself.
  bool buildManager = false;
  bool bank = true;
  AudioManager* made = nullptr;
};

TEST_F(AudioManagerTest, EveryCueAndEveryWeaponGroupOfTheSoundTablePlays) {
  AudioManager& audio = Started();
  ASSERT_EQ(AudioManager::instance, &audio);
  audio.ToggleMusicStatus(false);
  // No frame passes between the calls, so no earlier clip ends and the count rises by exactly one
  // for each cue.
  for (int i = 0; i < kAudioTypeCount; ++i) {
    const auto type = static_cast<AudioType>(i);
    ASSERT_TRUE(audio.ClipOf(type)) << AudioTypeName(type);
    const int before = Voices();
    audio.PlayAudio(type, -1);
    EXPECT_EQ(Voices(), before + 1) << AudioTypeName(type);
  }
  ASSERT_EQ(audio.weaponAudioData.size(), static_cast<size_t>(kWeaponTypeCount));
  // A group index of 0 or more picks a weapon group, while -1 above picks the single cue of the
  // type. Each group is asked once here, so its own delay cannot hold it back.
  for (int group = 0; group < kWeaponTypeCount; ++group) {
    const int before = Voices();
    audio.PlayAudio(AudioType::ItemCollect, group);
    EXPECT_EQ(Voices(), before + static_cast<int>(
                                     audio.weaponAudioData[static_cast<size_t>(group)].audioClipData.size()))
        << "group " << group << " plays all its clips at once";
    // An empty group would pass the check above by adding 0 voices, so it is ruled out separately.
    EXPECT_FALSE(audio.weaponAudioData[static_cast<size_t>(group)].audioClipData.empty());
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(world.log.Lines().empty()) << world.log.Lines().front();
}

TEST_F(AudioManagerTest, ACoinCueIsAudibleInTheMixedBufferAndSilentWithSoundOff) {
  AudioManager& audio = Started();
  audio.ToggleMusicStatus(false);
  EXPECT_EQ(Peak(device.Render(4096)), 0.0f) << "nothing plays yet";
  audio.PlayAudio(AudioType::Coin, -1);
  EXPECT_GT(Peak(device.Render(4096)), 0.2f);

  audio.ToggleStatus(false);
  (void)device.Render(44100);  // the first coin ends
  audio.PlayAudio(AudioType::Coin, -1);
  // Both paths are tried while muted, the single cue and the weapon group, because only the group
  // has a turn that could be used up.
  audio.PlayAudio(AudioType::ItemCollect, 3);
  EXPECT_EQ(Peak(device.Render(4096)), 0.0f);
  EXPECT_TRUE(audio.weaponAudioData[3].canPlay) << "a muted call does not use up the group's turn";
}

TEST_F(AudioManagerTest, ACueWithoutAClipOrAGroupOutsideTheTablePlaysNothingLoggedOnce) {
  AudioManager& audio = Make(false);
  // Two entries for one cue make the start log the duplicate. With a single weapon group, 0 is the
  // only valid group index.
  audio.audioData = {{AudioType::Coin, Tone(0.2f)}, {AudioType::Coin, Tone(0.3f)}};
  audio.weaponAudioData = {WeaponAudioData{{{Tone(0.2f), 1}}}};
  world.Frames(1);
  audio.ToggleMusicStatus(false);
  EXPECT_EQ(world.log.Count("lists the cue Coin twice"), 1u);

  struct Case {
    AudioType type;
    int group;
    const char* logged;
  } cases[] = {{AudioType::Success, -1, "the cue Success has no clip"},
               {AudioType::ItemCollect, 1, "weapon sound group 1"},
               {AudioType::ItemCollect, -2, "weapon sound group"},
               {static_cast<AudioType>(42), -1, "cue value 42 is outside"}};
  // Each bad cue is played twice to show that the second call logs nothing new. Group 1 is just
  // past the end of the table, and -2 is neither a group nor the -1 that means no group. The text
  // of the -2 case also matches the line logged for group 1, so a count of 1 means the two bad
  // groups share one line.
  for (const Case& c : cases) {
    audio.PlayAudio(c.type, c.group);
    audio.PlayAudio(c.type, c.group);
    EXPECT_EQ(Voices(), 0) << c.logged;
    EXPECT_EQ(world.log.Count(c.logged), 1u) << c.logged;
  }
  audio.PlayAudio(AudioType::Coin, -1);
  EXPECT_EQ(Voices(), 1) << "the cues that have clips still play";
}

TEST_F(AudioManagerTest, AWeaponGroupPlaysAtMostOncePerItsDelay) {
  AudioManager& audio = Make(false);
  // The clip lasts 2 s, longer than the whole test, so no voice ends and the voice count equals
  // the number of plays. The last value is the group's delay, 0.2 s.
  audio.weaponAudioData = {WeaponAudioData{{{Tone(2), 1}}, true, 0, 0.2f}};
  world.Frames(1);
  for (int i = 0; i < 5; ++i) {
    audio.PlayAudio(AudioType::ItemCollect, 0);
    world.Frames(1);  // five calls within 0.1 s
  }
  EXPECT_EQ(Voices(), 1);
  // These 0.15 s on top of the five frames take the time since the only play past the 0.2 s delay,
  // so the next call is heard beside the first clip.
  world.Step(0.15);
  audio.PlayAudio(AudioType::ItemCollect, 0);
  EXPECT_EQ(Voices(), 2);
}

TEST_F(AudioManagerTest, ThePitchResetsOnlyOnceTheLastCoinIsADelayOld) {
  AudioManager& audio = Started();
  audio.pitch = 1.5f;
  audio.PlayAudio(AudioType::Coin, -1);
  // The delay lies between 0.7 s and 1.1 s. After two such steps the first coin is 1.4 s old but
  // the second only 0.7 s, so the pitch must still stand; 0.4 s later the second is 1.1 s old and
  // the pitch is back to 1.
  world.Step(0.7);
  audio.PlayAudio(AudioType::Coin, -1);
  world.Step(0.7);
  EXPECT_FLOAT_EQ(audio.pitch, 1.5f) << "the second coin put the reset off";
  world.Step(0.4);
  EXPECT_FLOAT_EQ(audio.pitch, 1);
}

TEST_F(AudioManagerTest, TheMusicPausesAndResumesWhereItWas) {
  AudioManager& audio = Started();
  engine::AudioSource& music = *audio.bgMusicSource;
  ASSERT_TRUE(music.clip());
  EXPECT_TRUE(music.loop());
  EXPECT_TRUE(music.isPlaying());
  // Moves the device on by itself, with no scene frames. The tolerance below leaves room for the
  // frame that Started already ran.
  device.Update(1.5);
  const float at = music.time();
  EXPECT_NEAR(at, 1.5f, 0.05f);

  audio.ToggleMusicStatus(false);
  EXPECT_FALSE(music.isPlaying());
  // Two seconds pass while the music is paused; if its position still ran, the check after
  // resuming would find about 3.5 s.
  device.Update(2);
  audio.ToggleMusicStatus(true);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_NEAR(music.time(), at, 0.001f) << "it goes on from where it paused";
}

TEST_F(AudioManagerTest, StoredSwitchesHoldFromTheFirstFrame) {
  // Stored before the manager exists, because the switches are read when it starts.
  SaveManager::SaveInt(SettingsPanel::KEY_SOUND, 0);
  SaveManager::SaveInt(SettingsPanel::KEY_MUSIC, 0);
  AudioManager& audio = Started();
  EXPECT_FALSE(audio.isSoundEnabled());
  EXPECT_FALSE(audio.bgMusicSource->isPlaying()) << "no note of music for a player who turned it off";
  audio.PlayAudio(AudioType::Coin, -1);
  // Zero voices covers both switches at once: neither the muted coin nor the music is sounding.
  EXPECT_EQ(Voices(), 0);
  audio.ToggleMusicStatus(true);
  EXPECT_TRUE(audio.bgMusicSource->isPlaying());
}

TEST_F(AudioManagerTest, TheResidentInstanceAndItsSoundsOutliveASceneLoad) {
  // With the music off, the voice counts below see only the cue.
  SaveManager::SaveInt(SettingsPanel::KEY_MUSIC, 0);
  buildManager = true;
  // The load in SetUp built no manager, so this one makes the first, which becomes the resident
  // instance.
  engine::SceneManager::Get().LoadScene("Game");
  world.Frames(2);
  AudioManager* resident = AudioManager::instance;
  ASSERT_NE(resident, nullptr);
  resident->PlayAudio(AudioType::Success, -1);  // longer than the frames below
  ASSERT_EQ(Voices(), 1);

  // Builds a second manager while the resident one exists. The newcomer has to go, and the
  // resident must keep both its place and its playing voice.
  engine::SceneManager::Get().LoadScene("Game");
  world.Frames(2);
  EXPECT_EQ(AudioManager::instance, resident) << "the copy the new scene made removed itself";
  // The resident instance lives outside the active scene, so finding an object of that name here
  // would mean the copy had stayed.
  EXPECT_EQ(engine::SceneManager::Get().activeScene().Find("AudioManager"), nullptr);
  EXPECT_EQ(Voices(), 1) << "the cue goes on across the load";

  // Its source goes back to the pool once the clip is over, and is used again.
  const float length = resident->ClipOf(AudioType::Success)->length();
  world.Step(length + 0.2);
  EXPECT_EQ(Voices(), 0);
  // The one source the cue used is idle again. The coin below takes it, which brings the count
  // back to 0 instead of adding a second source.
  EXPECT_EQ(engine::ObjectPool::Get().IdleCount(AudioManager::kSourceTemplate), 1u);
  resident->PlayAudio(AudioType::Coin, -1);
  EXPECT_EQ(engine::ObjectPool::Get().IdleCount(AudioManager::kSourceTemplate), 0u);
}

}  // namespace
}  // namespace pitmaw::testing
