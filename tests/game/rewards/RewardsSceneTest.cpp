// The reward screens in the game scene, driven by a finger: the hub offering them on a returning
// player's home screen, keys swallowed by the hole filling the strip and the next home screen
// offering the chest, the wheel landing on a piece and paying it, and skin rewards unlocking the
// skin in the shop (or, owned already, paying their alternate).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Prefab.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopManager.h"
#include "game/hole/LevelData.h"
#include "game/rewards/ChestRewardHandler.h"
#include "game/rewards/ChestRewardItem.h"
#include "game/rewards/DailyRewardItem.h"
#include "game/rewards/DailyRewardsHandler.h"
#include "game/rewards/FortuneWheel.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using namespace std::chrono_literals;
using Daily = DailyRewardsHandler;

class RewardsSceneTest : public HomeScreenTest {
 protected:
  static int64_t Balance(const CurrencyManager* wallet) {
    return wallet ? wallet->GetTotalCurrencyOwned() + wallet->GetCurrencyInFlight() : 0;
  }
  static int StoredKeys() {
    return SaveManager::LoadInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 0);
  }
  // A tap on open ground (where the bot starts): play starts.
  void StartPlay(GameManager& gm) {
    Tap({270, 346});
    ASSERT_TRUE(gm.state().started);
  }
  // A key of the level's kind dropped onto the hole's opening, until it has fallen in.
  void DropKeyIntoTheHole(GameManager& gm) {
    const int before = StoredKeys();
    const engine::Vector3 at = gm.managers().pc->transform().position() + engine::Vector3(0.1f, 0.3f, 0);
    ASSERT_NE(engine::Instantiate(kKeyTemplate, at, engine::Quaternion(1, 0, 0, 0)), nullptr);
    for (int i = 0; i < 300 && StoredKeys() == before; ++i) world.Frames(1);
    ASSERT_EQ(StoredKeys(), std::min(before + 1, 3)) << "the key fell in";
  }
  // The day before the track's last tile was claimed a day ago: the skin day is next.
  void SkinDayIsNext() {
    SaveManager::SaveDate(Daily::START_DATE, engine::DateTime{world.clock->Now() - 240h});
    SaveManager::SaveDate(Daily::LAST_DAILY_LOGIN_DATE, engine::DateTime{world.clock->Now() - 25h});
    SaveManager::SaveBool(Daily::COLLECT_REWARD_TODAY, true);
    SaveManager::SaveInt(Daily::DAILY_LOGIN_COUNT, 6);
  }
};

TEST_F(RewardsSceneTest, AReturningPlayersHomeOffersTheRewardsAndPlayPutsThemAway) {
  GameManager& gm = Home();
  EXPECT_TRUE(Shown("DailyRewardsButton"));
  EXPECT_TRUE(Shown("FortuneWheelButton"));
  EXPECT_FALSE(Shown("ChestButton")) << "no keys yet";
  EXPECT_TRUE(SaveManager::KeyExists(Daily::START_DATE)) << "the hub started the daily track";

  // An open panel takes every tap over it: none starts play, nor reaches the buttons under it.
  struct Case {
    const char* entry;
    const char* panel;
    const char* close;
  };
  for (const Case c : {Case{"FortuneWheelButton", "WheelPanel", "WheelCloseButton"},
                       Case{"DailyRewardsButton", "DailyRewardsPanel", "DailyCloseButton"}}) {
    SCOPED_TRACE(c.entry);
    Press(c.entry);
    ASSERT_TRUE(Shown(c.panel));
    Tap({270, 346});
    Tap({270, 940});
    Tap(CentreOf(*Find(c.entry)));
    world.Step(0.15);
    EXPECT_FALSE(gm.state().started);
    EXPECT_TRUE(Shown(c.panel));
    Press(c.close);
    EXPECT_FALSE(Shown(c.panel));
  }
  Press("FortuneWheelButton");
  gm.Play();
  world.Frames(1);
  for (const char* name : {"WheelPanel", "DailyRewardsButton", "FortuneWheelButton"})
    EXPECT_FALSE(Shown(name)) << name;
}

TEST_F(RewardsSceneTest, KeysTheHoleSwallowsFillTheStripAndTheNextHomeOffersTheChest) {
  GameManager& first = Home();
  StartPlay(first);
  for (int key = 1; key <= 3; ++key) DropKeyIntoTheHole(first);
  world.Step(ChestRewardHandler::kKeyFlightSeconds + 0.1);
  EXPECT_TRUE(Shown("KeyStrip"));
  for (const char* slot : {"StripKey1", "StripKey2", "StripKey3"})
    EXPECT_TRUE(Find(slot)->transform().Find("Key")->gameObject().activeSelf()) << slot;

  GameManager& gm = Home();
  ASSERT_TRUE(Shown("ChestButton"));
  const int64_t coins = Balance(gm.managers().coinManager), gems = Balance(gm.managers().diamondManager);
  Press("ChestButton");
  ASSERT_TRUE(Shown("ChestPanel"));
  EXPECT_FALSE(Shown("ChestCloseButton"));
  for (const char* box : {"ChestBox5", "ChestBox1", "ChestBox3"}) {
    Press(box);
    world.Step(ChestRewardHandler::kRevealSeconds);
  }
  EXPECT_EQ(StoredKeys(), 0);
  const int64_t paid =
      Balance(gm.managers().coinManager) - coins + Balance(gm.managers().diamondManager) - gems;
  EXPECT_GE(paid, 3 * 3) << "three rewards paid (at least 3 gems each)";
  Press("ChestBox2");
  EXPECT_FALSE(Find("ChestBox2")->GetComponent<ChestRewardItem>()->IsCollected()) << "no key left";
  ASSERT_TRUE(Shown("ChestCloseButton"));
  Press("ChestCloseButton");
  EXPECT_FALSE(Shown("ChestPanel"));
  EXPECT_FALSE(Shown("ChestButton"));
  EXPECT_FALSE(gm.state().started);

  Home();
  EXPECT_FALSE(Shown("ChestButton"));
}

TEST_F(RewardsSceneTest, TheWheelLandsOnAPieceAndPaysWhatThatPieceShows) {
  GameManager& gm = Home();
  Press("FortuneWheelButton");
  ASSERT_TRUE(Shown("WheelSpinButton"));
  const PickerWheel& wheel = *Find("FortuneWheel")->GetComponent<PickerWheel>();
  ASSERT_EQ(wheel.wheelPieces.size(), 8u);
  const int64_t coins = Balance(gm.managers().coinManager), gems = Balance(gm.managers().diamondManager);
  Press("WheelSpinButton");
  world.Step(2);
  EXPECT_TRUE(wheel.IsSpinning());
  EXPECT_FALSE(Shown("WheelCloseButton")) << "no closing while it turns";
  world.Step(9);
  EXPECT_FALSE(wheel.IsSpinning());

  float a = std::fmod(wheel.DiscAngle(), 360.0f);
  if (a < 0) a += 360;
  const auto piece = static_cast<size_t>(std::floor((a + 22.5f) / 45.0f)) % 8;
  const WheelPiece& landed = wheel.wheelPieces[piece];
  const int64_t gotCoins = Balance(gm.managers().coinManager) - coins;
  const int64_t gotGems = Balance(gm.managers().diamondManager) - gems;
  if (landed.rewardType == RewardType::Coins) {
    EXPECT_EQ(gotCoins, landed.Amount);
    EXPECT_EQ(gotGems, 0);
  } else {
    // A gem piece, or the skin piece that has just turned into its gem alternate.
    EXPECT_EQ(gotCoins, 0);
    EXPECT_EQ(gotGems,
              landed.rewardType == RewardType::Gems && gm.managers().shopManager->shopItems[2]->IsOwned()
                  ? 0
                  : landed.Amount);
  }
  world.Step(2);
  EXPECT_TRUE(Shown("WheelCloseButton"));
  EXPECT_TRUE(Shown("WheelVideoSpinButton"));
  EXPECT_FALSE(Shown("WheelSpinButton"));
  EXPECT_TRUE(Shown("WheelTimer"));
}

TEST_F(RewardsSceneTest, TheSkinDayUnlocksItsSkinAndOnceOwnedPaysItsAlternate) {
  SkinDayIsNext();
  GameManager& gm = Home();
  ShopManager& shop = *gm.managers().shopManager;
  ASSERT_EQ(shop.skinNames[3], "Toxic");
  ASSERT_FALSE(shop.shopItems[3]->IsOwned());
  Press("DailyRewardsButton");
  const DailyRewardItem& day7 = *Find("DailyReward7")->GetComponent<DailyRewardItem>();
  EXPECT_EQ(day7._amountText->text(), "SKIN");
  EXPECT_TRUE(day7._isInteractable);
  Press("DailyClaimButton");
  EXPECT_TRUE(shop.shopItems[3]->IsOwned()) << "unlocked";
  EXPECT_EQ(SaveManager::LoadInt(ShopManager::KEY_ACTIVE_ITEM, 0), 3) << "and worn";

  // A second round: the skin day shows and pays its gems.
  SkinDayIsNext();
  GameManager& again = Home();
  const int64_t gems = Balance(again.managers().diamondManager);
  Press("DailyRewardsButton");
  EXPECT_EQ(Find("DailyReward7")->GetComponent<DailyRewardItem>()->_amountText->text(), "+30");
  Press("DailyClaimButton");
  EXPECT_EQ(Balance(again.managers().diamondManager) - gems, 30);
}

}  // namespace
}  // namespace pitmaw::testing
