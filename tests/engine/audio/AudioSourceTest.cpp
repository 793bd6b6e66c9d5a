/*
 * Plays constant-level clips through audio sources into a null device, so the peak of a mixed
 * frame equals the clip level times the volumes in force. The fixture connects an audio system to
 * a test world, and stepping that world moves the sound on. Tests then read the peak, the count of
 * active voices and the play position. Pause and volume of the listener are global, so the fixture
 * resets them after each test.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/audio/AudioTestHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AudioSource;
using pitmaw::testing::DcClip;

using pitmaw::testing::kRate;

// A headless world whose frames drive a null device, as `pitmaw --headless` does.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    // The system takes ownership of the device, so the raw pointer is taken before the move; it
    // stays valid as long as audio lives.
    auto owned = std::make_unique<engine::NullAudioDevice>(kRate, 1);
    device = owned.get();
    audio = std::make_unique<engine::AudioSystem>(std::move(owned));
    world.engine.AddSystem(*audio);
  }
  ~AudioSourceTest() override {
    // Members are destroyed in reverse order, audio before world, so the system must leave the
    // engine here or the engine would keep a pointer to a destroyed system.
    world.engine.RemoveSystem(*audio);
    engine::AudioListener::SetPause(false);
    engine::AudioListener::SetVolume(1);
  }

  // Built as a template is: wired completely before it wakes, so playOnAwake sees the clip.
  AudioSource& MakeSource(std::shared_ptr<const engine::AudioClip> clip, bool playOnAwake,
                          bool loop = false) {
    // The scope closes when this function returns, so a source with playOnAwake is already playing
    // when the caller gets it.
    engine::ConstructionScope scope;
    engine::GameObject& go = engine::CreateGameObject("speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    source.SetLoop(loop);
    source.playOnAwake = playOnAwake;
    return source;
  }

  pitmaw::testing::TestWorld world;
  engine::NullAudioDevice* device = nullptr;
  std::unique_ptr<engine::AudioSystem> audio;
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndTheClipEndsInRealTime) {
  AudioSource& quiet = MakeSource(DcClip(0.5f, 500), false);
  EXPECT_FALSE(quiet.isPlaying());

  AudioSource& source = MakeSource(DcClip(0.5f, 500), true);  // half a second
  EXPECT_TRUE(source.isPlaying());
  // Sound runs on real time: a stopped game clock does not hold it.
  engine::Time::SetTimeScale(0);
  world.Step(0.25);
  EXPECT_NEAR(source.time(), 0.25f, 0.02f);
  EXPECT_FLOAT_EQ(device->lastPeak(), 0.5f);
  // 0.25 s and 0.3 s together pass the end of the 0.5 s clip, which must also free its voice.
  world.Step(0.3);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(device->mixer().activeVoices(), 0);
}

TEST_F(AudioSourceTest, DisableStopsAndReEnableReplaysFromTheStart) {
  AudioSource& source = MakeSource(DcClip(0.5f, 2000), true, true);
  world.Step(0.5);
  ASSERT_TRUE(source.isPlaying());
  EXPECT_GT(source.time(), 0.4f);

  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(device->mixer().activeVoices(), 0);

  source.gameObject().SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  // The position was about 0.5 s before the object was hidden, so a value near zero tells a
  // restart from a resume.
  EXPECT_LT(source.time(), 0.01f);

  source.SetEnabled(false);
  EXPECT_EQ(device->mixer().activeVoices(), 0);

  // Playing a disabled source is refused with a log line.
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(world.log.Contains("cannot play while the source is disabled"));
}

TEST_F(AudioSourceTest, DestroyStopsTheClipAndItsOneShots) {
  AudioSource& source = MakeSource(DcClip(0.5f, 2000), true, true);
  source.PlayOneShot(DcClip(0.1f, 2000));
  EXPECT_EQ(device->mixer().activeVoices(), 2);
  engine::Destroy(source.gameObject());
  // Checked before another frame runs: Destroy must free both voices at once, not at the end of
  // the frame.
  EXPECT_EQ(device->mixer().activeVoices(), 0);
  world.Frames(1);
  EXPECT_FLOAT_EQ(device->lastPeak(), 0.0f);
}

TEST_F(AudioSourceTest, VolumePitchAndMuteApplyToTheClipAndOneShots) {
  AudioSource& source = MakeSource(DcClip(0.4f, 5000), false);
  source.SetVolume(0.5f);
  source.Play();
  source.PlayOneShot(DcClip(0.4f, 5000), 0.5f);  // 0.4 × 0.5 × 0.5
  world.Frames(1);
  // The clip gives 0.4 × 0.5 = 0.2 and the one-shot 0.1; constant levels simply add up.
  EXPECT_NEAR(device->lastPeak(), 0.2f + 0.1f, 1e-6f);

  source.SetVolume(1);
  world.Frames(1);
  // The source's volume also reaches a one-shot already playing, which keeps its own factor: 0.4 ×
  // 1 × 0.5 = 0.2.
  EXPECT_NEAR(device->lastPeak(), 0.4f + 0.2f, 1e-6f);

  // Muted: silent, yet the clip moves on.
  const float before = source.time();
  source.SetMute(true);
  world.Step(0.1);
  EXPECT_FLOAT_EQ(device->lastPeak(), 0.0f);
  EXPECT_GT(source.time(), before + 0.09f);
  source.SetMute(false);

  // Pitch 2 plays the clip twice as fast.
  const float t0 = source.time();
  source.SetPitch(2);
  world.Step(0.1);
  // 0.1 s of real time at pitch 2 moves the position by 0.2 s.
  EXPECT_NEAR(source.time() - t0, 0.2f, 0.02f);
}

TEST_F(AudioSourceTest, PauseResumesWhereItStoppedAndGlobalPauseHoldsEverything) {
  AudioSource& music = MakeSource(DcClip(0.3f, 4000), true, true);
  world.Step(0.5);
  music.Pause();
  EXPECT_FALSE(music.isPlaying());
  const float paused = music.time();
  world.Step(0.5);
  EXPECT_FLOAT_EQ(music.time(), paused);
  music.UnPause();
  world.Step(0.1);
  EXPECT_NEAR(music.time(), paused + 0.1f, 0.02f);

  // A rewarded video: everything is silent and holds its place, and resumes after.
  engine::AudioListener::SetPause(true);
  const float held = music.time();
  world.Step(1);
  EXPECT_FLOAT_EQ(music.time(), held);
  EXPECT_FLOAT_EQ(device->lastPeak(), 0.0f);
  // Unlike Pause on the source itself, the global pause leaves isPlaying true although the
  // position stands still.
  EXPECT_TRUE(music.isPlaying());
  engine::AudioListener::SetPause(false);
  world.Step(0.1);
  EXPECT_GT(music.time(), held);

  // Global volume 0 mutes without pausing.
  engine::AudioListener::SetVolume(0);
  world.Frames(1);
  EXPECT_FLOAT_EQ(device->lastPeak(), 0.0f);
  engine::AudioListener::SetVolume(1);
  world.Frames(1);
  EXPECT_FLOAT_EQ(device->lastPeak(), 0.3f);
}

TEST_F(AudioSourceTest, TheListenerCarriesOverToANewDevice) {
  // Both values differ from what the fixture resets to and are set before the second device
  // exists, so finding them there shows they were handed over.
  engine::AudioListener::SetVolume(0.25f);
  engine::AudioListener::SetPause(true);
  engine::NullAudioDevice other(kRate, 1);
  engine::AudioDevice::SetCurrent(&other);
  EXPECT_FLOAT_EQ(other.mixer().globalVolume(), 0.25f);
  EXPECT_TRUE(other.mixer().globalPaused());
  // The second device is a local that ends with this test, so the fixture's device becomes current
  // again first.
  engine::AudioDevice::SetCurrent(device);
}

}  // namespace
