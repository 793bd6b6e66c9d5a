#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestHelpers.h"

namespace {

using engine::Mixer;
using engine::VoiceId;
using pitmaw::testing::DcClip;
using pitmaw::testing::MakeClip;

using pitmaw::testing::kRate;

std::vector<float> Mix(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames * mixer.channels()), 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

void ExpectSamples(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "sample " << i;
}

TEST(Mixer, GainIsVoiceVolumeTimesGlobalVolume) {
  struct Case {
    float voice, global, expected;
  };
  for (const Case& c : {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{1, 0.5f, 0.25f}, Case{0, 1, 0},
                        Case{1, 0, 0}, Case{-3, 1, 0} /* clamped to silence */}) {
    Mixer mixer(kRate, 1);
    mixer.SetGlobalVolume(c.global);
    (void)mixer.Play(DcClip(0.5f, 8), c.voice);
    ExpectSamples(Mix(mixer, 2), {c.expected, c.expected});
  }
}

TEST(Mixer, VoicesSumThenGlobalVolumeThenClip) {
  Mixer mixer(kRate, 1);
  (void)mixer.Play(MakeClip({0.7f, -0.7f, 0.2f}));
  (void)mixer.Play(MakeClip({0.6f, -0.6f, 0.2f}));
  ExpectSamples(Mix(mixer, 3), {1.0f, -1.0f, 0.4f});

  // The clamp comes after the global volume: 0.8 + 0.8 at half volume is 0.8, not 0.5.
  Mixer halved(kRate, 1);
  halved.SetGlobalVolume(0.5f);
  (void)halved.Play(DcClip(0.8f, 4));
  (void)halved.Play(DcClip(0.8f, 4));
  ExpectSamples(Mix(halved, 1), {0.8f});
}

TEST(Mixer, PitchResamplesAndDeviceRateIsHonoured) {
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
  {
    Mixer mixer(kRate, 1);
    const VoiceId v = mixer.Play(MakeClip(ramp), 1, 2);  // twice as fast: every other frame
    ExpectSamples(Mix(mixer, 6), {0.0f, 0.2f, 0.4f, 0.6f, 0, 0});
    EXPECT_FALSE(mixer.IsPlaying(v));
  }
  {
    Mixer mixer(kRate, 1);
    (void)mixer.Play(MakeClip(ramp), 1, 0.5f);  // half speed: interpolated between frames
    ExpectSamples(Mix(mixer, 5), {0.0f, 0.05f, 0.1f, 0.15f, 0.2f});
  }
  {
    // A clip at half the device's rate plays at its own speed: twice the output frames.
    Mixer mixer(2 * kRate, 1);
    const VoiceId v = mixer.Play(MakeClip(ramp, 1, kRate));
    const auto out = Mix(mixer, 15);
    EXPECT_NEAR(out[1], 0.05f, 1e-6f);
    EXPECT_NEAR(out[14], 0.7f, 1e-6f);
    EXPECT_TRUE(mixer.IsPlaying(v));
    (void)Mix(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_DOUBLE_EQ(mixer.Time(v), 0.0);
  }
}

TEST(Mixer, LoopsWrapSeamlesslyAndOneShotsEnd) {
  Mixer mixer(kRate, 1);
  const VoiceId loop = mixer.Play(MakeClip({0.1f, 0.2f, 0.3f}), 1, 1, true);
  ExpectSamples(Mix(mixer, 7), {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f});
  EXPECT_TRUE(mixer.IsPlaying(loop));

  // At half speed the step from the last frame to the first is interpolated too.
  Mixer slow(kRate, 1);
  (void)slow.Play(MakeClip({0.1f, 0.2f, 0.3f}), 1, 0.5f, true);
  ExpectSamples(Mix(slow, 7), {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.2f, 0.1f});

  Mixer once(kRate, 1);
  const VoiceId shot = once.PlayOneShot(MakeClip({0.1f, 0.2f}));
  ExpectSamples(Mix(once, 4), {0.1f, 0.2f, 0, 0});
  EXPECT_FALSE(once.IsPlaying(shot));
  EXPECT_EQ(once.activeVoices(), 0);
}

TEST(Mixer, ChannelLayouts) {
  Mixer stereo(kRate, 2);
  (void)stereo.Play(MakeClip({0.2f, -0.4f, 0.3f, 0.1f}, 2));  // two stereo frames
  (void)stereo.Play(MakeClip({0.1f, 0.1f}));                  // mono goes to both sides
  ExpectSamples(Mix(stereo, 3), {0.3f, -0.3f, 0.4f, 0.2f, 0, 0});

  Mixer mono(kRate, 1);
  (void)mono.Play(MakeClip({0.2f, -0.4f}, 2));  // stereo folds to the mean
  ExpectSamples(Mix(mono, 1), {-0.1f});
}

TEST(Mixer, PauseHoldsPlaceForOneVoiceOrAll) {
  Mixer mixer(kRate, 1);
  const VoiceId a = mixer.Play(MakeClip({0.1f, 0.2f, 0.3f, 0.4f}));
  const VoiceId b = mixer.Play(MakeClip({0.01f, 0.02f, 0.03f, 0.04f}));
  ExpectSamples(Mix(mixer, 1), {0.11f});

  mixer.Pause(a);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPaused(a));
  ExpectSamples(Mix(mixer, 1), {0.02f});

  // Global pause: silence, nothing moves, and the voice paused on its own stays paused after.
  mixer.SetGlobalPause(true);
  ExpectSamples(Mix(mixer, 3), {0, 0, 0});
  EXPECT_TRUE(mixer.IsPlaying(b));
  mixer.SetGlobalPause(false);
  ExpectSamples(Mix(mixer, 1), {0.03f});

  mixer.Resume(a);
  ExpectSamples(Mix(mixer, 2), {0.24f, 0.3f});
  EXPECT_NEAR(mixer.Time(a), 3.0 / kRate, 1e-9);
}

TEST(Mixer, StealsTheOldestOneShotAndNeverAHeldVoice) {
  engine::LogCapture log;
  Mixer mixer(kRate, 1, 3);
  const VoiceId music = mixer.Play(DcClip(0.1f, 100), 1, 1, true);
  const VoiceId first = mixer.PlayOneShot(DcClip(0.1f, 100));
  const VoiceId second = mixer.PlayOneShot(DcClip(0.1f, 100));
  const VoiceId third = mixer.PlayOneShot(DcClip(0.2f, 100));
  ASSERT_TRUE(third);
  EXPECT_FALSE(mixer.IsPlaying(first));
  EXPECT_TRUE(mixer.IsPlaying(second));
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_EQ(mixer.stolenCount(), 1u);
  ExpectSamples(Mix(mixer, 1), {0.4f});

  // The stolen voice's id is stale: it cannot touch the sound now in its slot.
  mixer.SetVolume(first, 0);
  mixer.Stop(first);
  EXPECT_TRUE(mixer.IsPlaying(third));

  // Every voice held: new sounds are refused and the first refusal is logged.
  Mixer held(kRate, 1, 2);
  (void)held.Play(DcClip(0.1f, 10), 1, 1, true);
  (void)held.Play(DcClip(0.1f, 10), 1, 1, true);
  EXPECT_FALSE(held.PlayOneShot(DcClip(0.1f, 10)));
  EXPECT_FALSE(held.Play(DcClip(0.1f, 10)));
  EXPECT_EQ(held.droppedCount(), 2u);
  EXPECT_EQ(log.Count("voices are held"), 1u);
}

TEST(Mixer, EmptyClipsAndEndedVoicesAreHarmless) {
  Mixer mixer(kRate, 1, 1);
  EXPECT_FALSE(mixer.PlayOneShot(nullptr));
  EXPECT_FALSE(mixer.Play(engine::AudioClip::Silent("nothing")));

  const VoiceId shot = mixer.PlayOneShot(MakeClip({0.5f}));
  (void)Mix(mixer, 2);
  mixer.Update();  // reaps the ended voice: its slot is free for the next sound
  EXPECT_EQ(mixer.activeVoices(), 0);
  mixer.Pause(shot);
  mixer.SetPitch(shot, 2);
  EXPECT_TRUE(mixer.Play(MakeClip({0.5f})));
  EXPECT_EQ(mixer.stolenCount(), 0u);
}

}  // namespace
