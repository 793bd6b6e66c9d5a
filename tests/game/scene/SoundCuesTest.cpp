// The game scene's sounds reach the resident audio manager: the hole's plain cues play their
// own clips (not a weapon group), a swallowed weapon its level's group, and every landing coin
// its cue.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "game/economy/CurrencyManager.h"
#include "game/services/AudioManager.h"
#include "game/services/SettingsPanel.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

class SoundCuesTest : public HomeScreenTest {
 protected:
  void SetUp() override {
    HomeScreenTest::SetUp();
    engine::AudioDevice::SetCurrent(&device);
  }
  void TearDown() override {
    HomeScreenTest::TearDown();
    engine::AudioDevice::SetCurrent(nullptr);
  }
  int Voices() const { return device.mixer().activeVoices(); }
  engine::NullAudioDevice device{engine::NullAudioDevice::kDefaultRate, 2, 64};
};

TEST_F(SoundCuesTest, TheHoleAndTheWalletPlayTheirCuesThroughTheAudioManager) {
  SaveManager::SaveInt(SettingsPanel::KEY_MUSIC, 0);
  GameManager& gm = Home();
  AudioManager& audio = *AudioManager::instance;
  PlayerController& hole = *gm.managers().pc;
  ASSERT_EQ(Voices(), 0);

  hole.PowerUpgrade();
  EXPECT_EQ(Voices(), 1);
  Tap({270, 450});
  hole.AddScore(10000, nullptr);  // a size-up
  world.Frames(1);
  EXPECT_EQ(Voices(), 2);
  EXPECT_TRUE(audio.weaponAudioData[0].canPlay) << "the plain cues leave the first weapon group alone";

  world.Step(3);  // the cues end and their sources go back
  ASSERT_EQ(Voices(), 0);
  CurrencyManager& coins = *gm.managers().coinManager;
  const int64_t before = coins.GetTotalCurrencyOwned();
  coins.SpawnCoins2D({0, 0, 0}, 3);
  int most = 0;
  for (int i = 0; i < 150; ++i) {
    world.Frames(1);
    most = std::max(most, Voices());
  }
  EXPECT_EQ(coins.GetTotalCurrencyOwned(), before + 3);
  EXPECT_GE(most, 1) << "the landing coins chirp";
  EXPECT_EQ(world.log.Count("AudioManager"), 0u);
}

}  // namespace
}  // namespace pitmaw::testing
