/*
 * Drives the static Haptics player with a backend that records pulses instead of shaking a device,
 * and moves its clock by hand through Update. Playing a preset sends its first pulse at once and
 * leaves the later ones to Update, so the tests play, advance time and then compare what was
 * recorded. The player's state outlives a single test, which is why the fixture resets it and
 * swaps the backend at both ends.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::HapticPreset;
using engine::Haptics;

// Records what reaches the motors.
class MotorLog : public engine::HapticsBackend {
 public:
  void Rumble(float low, float high, float seconds) override { pulses.push_back({0, low, high, seconds}); }
  void Stop() override { ++stops; }
  std::vector<engine::HapticPulse> pulses;
  int stops = 0;
};

class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() {
    Haptics::ResetRecord();
    Haptics::SetBackend(&motors);
  }
  // The body runs before motors is destroyed, so the player lets go of the pointer while it is
  // still valid.
  ~HapticsTest() override {
    Haptics::SetBackend(nullptr);
    Haptics::ResetRecord();
  }
  MotorLog motors;
};

TEST_F(HapticsTest, EachPresetSendsItsPatternOverTime) {
  for (HapticPreset preset : {HapticPreset::LightImpact, HapticPreset::MediumImpact, HapticPreset::Success,
                              HapticPreset::Failure}) {
    motors.pulses.clear();
    Haptics::Play(preset);
    // Sixty steps of 1/60 add up to about one second, long enough for these patterns to finish, so
    // isPlaying must be false afterwards.
    for (int frame = 0; frame < 60; ++frame) Haptics::Update(1.0f / 60);
    const auto pattern = Haptics::Pattern(preset);
    ASSERT_EQ(motors.pulses.size(), pattern.size()) << static_cast<int>(preset);
    for (size_t i = 0; i < pattern.size(); ++i) {
      EXPECT_FLOAT_EQ(motors.pulses[i].lowMotor, pattern[i].lowMotor);
      EXPECT_FLOAT_EQ(motors.pulses[i].duration, pattern[i].duration);
    }
    EXPECT_EQ(Haptics::lastPreset(), preset);
    EXPECT_FALSE(Haptics::isPlaying());
  }
  EXPECT_EQ(Haptics::playCount(), 4);
  // The patterns differ: success is two taps, failure three.
  EXPECT_EQ(Haptics::Pattern(HapticPreset::Success).size(), 2u);
  EXPECT_EQ(Haptics::Pattern(HapticPreset::Failure).size(), 3u);
}

TEST_F(HapticsTest, LaterPulsesWaitForTheirTime) {
  Haptics::Play(HapticPreset::Failure);
  EXPECT_EQ(motors.pulses.size(), 1u);  // the first pulse is at once
  Haptics::Update(0.1f);
  EXPECT_EQ(motors.pulses.size(), 1u);
  // The clock now stands at 0.15 s: the second pulse falls due after 0.1 s, and the third is still
  // waiting, so the pattern counts as playing.
  Haptics::Update(0.05f);
  EXPECT_EQ(motors.pulses.size(), 2u);
  EXPECT_TRUE(Haptics::isPlaying());
}

TEST_F(HapticsTest, TheSwitchSilencesAndStopEndsAPattern) {
  Haptics::SetEnabled(false);
  Haptics::MediumImpact();
  EXPECT_TRUE(motors.pulses.empty());
  EXPECT_EQ(Haptics::playCount(), 0);
  EXPECT_FALSE(Haptics::lastPreset());

  // Turning the switch off mid-pattern drops the rest and stills the motors.
  Haptics::SetEnabled(true);
  Haptics::Success();
  Haptics::SetEnabled(false);
  Haptics::Update(1);
  EXPECT_EQ(motors.pulses.size(), 1u);
  EXPECT_EQ(motors.stops, 1);

  Haptics::SetEnabled(true);
  Haptics::Failure();
  Haptics::Stop();
  Haptics::Update(1);
  // One pulse from Success and one from Failure; the rest of both patterns was dropped.
  EXPECT_EQ(motors.pulses.size(), 2u);
  // Counts the explicit Stop alone. Switching off mid-pattern stilled the motors too, so the
  // backend has seen two stops.
  EXPECT_EQ(Haptics::stopCount(), 1);
  EXPECT_EQ(motors.stops, 2);
}

TEST_F(HapticsTest, WithoutABackendCallsAreRecordedAndHarmless) {
  Haptics::SetBackend(nullptr);
  Haptics::LightImpact();
  Haptics::Update(1);
  Haptics::Stop();
  EXPECT_EQ(Haptics::playCount(), 1);
  EXPECT_EQ(Haptics::lastPreset(), HapticPreset::LightImpact);
  EXPECT_TRUE(motors.pulses.empty());
}

}  // namespace
