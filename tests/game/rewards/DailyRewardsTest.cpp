// The daily rewards by the UTC clock: a fresh install, the claim and the claimed state of the same
// day, the next tile 24 hours after a claim (not at midnight), missed days that cost nothing, the
// wrap after the last tile, a clock set back, and the claim button going through the tile.
#include <gtest/gtest.h>

#include "game/foundation/SaveManager.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace pitmaw::testing {
namespace {

using Handler = DailyRewardsHandler;

const std::vector<RewardOffer> kTrack = {
    {Coins(100), Coins(100)}, {Gems(3), Gems(3)},   {Coins(250), Coins(250)},          {Gems(5), Gems(5)},
    {Coins(500), Coins(500)}, {Gems(10), Gems(10)}, {{RewardType::Skin, 3}, Gems(30)},  // no skin shop here:
                                                                                        // the alternate
};

class DailyRewardsTest : public RewardsTest {
 protected:
  // The panel opened afresh: it checks the day.
  void Reopen(Daily& d) {
    if (d.panel->activeSelf()) d.handler->OnOpenRewardPanelButtonClicked();
    d.handler->OnOpenRewardPanelButtonClicked();
    ASSERT_TRUE(d.panel->activeSelf());
  }
  // A claim through the panel's button; what it paid, coins and gems together.
  int64_t Claim(Daily& d) {
    const int64_t before = Balance(*coins) + Balance(*gems);
    d.handler->ClaimButtonClicked();
    return Balance(*coins) + Balance(*gems) - before;
  }
  static bool ClaimedState(const Daily& d) {
    return d.Claimable() == -1 && !d.alert->activeSelf() && d.claimed->activeSelf() &&
           !d.claim->interactable && !d.claimAnimator->canBeClicked;
  }
};

TEST_F(DailyRewardsTest, AFreshInstallOffersTheFirstTileAndAClaimHoldsForTheDay) {
  Daily d = MakeDaily(kTrack);
  d.handler->Init(false);
  EXPECT_TRUE(SaveManager::KeyExists(Handler::START_DATE));
  EXPECT_TRUE(d.button->activeSelf());
  EXPECT_TRUE(d.alert->activeSelf());
  EXPECT_EQ(d.Claimable(), 0);
  EXPECT_TRUE(d.tiles[0]->_activeImage->activeSelf());
  EXPECT_TRUE(d.tiles[0]->_activeImage->transform().GetChild(0)->gameObject().activeSelf()) << "marked";
  EXPECT_TRUE(d.claim->interactable);
  EXPECT_EQ(d.tiles[0]->_amountText->text(), "+100");
  EXPECT_EQ(d.tiles[6]->_amountText->text(), "+30") << "the skin's alternate without a shop to give it";

  world.clock->Set(kMorning + 10h);  // 20:00
  EXPECT_EQ(Claim(d), 100);
  EXPECT_EQ(SaveManager::LoadInt(Handler::DAILY_LOGIN_COUNT), 1);
  EXPECT_EQ(SaveManager::LoadInt(Handler::TOTAL_LOGIN_COUNT), 1);
  EXPECT_TRUE(SaveManager::LoadBool(Handler::COLLECT_REWARD_TODAY));
  EXPECT_EQ(SaveManager::LoadDate(Handler::LAST_DAILY_LOGIN_DATE).time, kMorning + 10h);
  EXPECT_TRUE(ClaimedState(d));
  EXPECT_TRUE(d.tiles[0]->_tick->activeSelf());

  // The same evening, and 08:00 the next day: still claimed; a second claim pays nothing.
  for (const auto at : {kMorning + 11h, kMorning + 22h}) {
    world.clock->Set(at);
    Reopen(d);
    EXPECT_TRUE(ClaimedState(d));
    EXPECT_EQ(d.Ticks(), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(Claim(d), 0);
  }
  // 20:00 the next day: the second tile.
  world.clock->Set(kMorning + 34h);
  Reopen(d);
  EXPECT_EQ(d.Claimable(), 1);
  EXPECT_TRUE(d.alert->activeSelf());
  EXPECT_FALSE(d.claimed->activeSelf());
  EXPECT_TRUE(d.claim->interactable) << "the claim button works again on a new day";
  EXPECT_EQ(Claim(d), 3);
}

TEST_F(DailyRewardsTest, DayByDayTheTrackRunsToItsEndAndStartsAgain) {
  Daily d = MakeDaily(kTrack);
  d.handler->Init(false);
  engine::SystemTime at = kMorning;
  const int64_t pays[] = {100, 3, 250, 5, 500, 10, 30};
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    world.clock->Set(at);
    Reopen(d);
    EXPECT_EQ(d.Claimable(), day);
    EXPECT_EQ(Claim(d), pays[day]);
    at += 24h + 7min;  // a day after the claim, not at midnight
  }
  EXPECT_EQ(SaveManager::LoadInt(Handler::DAILY_LOGIN_COUNT), 7);
  EXPECT_EQ(d.Ticks(), std::vector<bool>(7, true));

  world.clock->Set(at);
  Reopen(d);
  EXPECT_EQ(SaveManager::LoadInt(Handler::DAILY_LOGIN_COUNT), 0);
  EXPECT_TRUE(SaveManager::LoadBool(Handler::HAS_RESET_REWARDS));
  EXPECT_EQ(d.Claimable(), 0);
  EXPECT_EQ(d.Ticks(), std::vector<bool>(7, false)) << "a new round";
  EXPECT_EQ(Claim(d), 100);
  EXPECT_EQ(SaveManager::LoadInt(Handler::TOTAL_LOGIN_COUNT), 8);
}

TEST_F(DailyRewardsTest, MissedDaysCostNothingAndTheTrackGoesOn) {
  Daily d = MakeDaily(kTrack);
  d.handler->Init(false);
  EXPECT_EQ(Claim(d), 100);
  world.clock->Set(kMorning + 5 * 24h + 3h);
  Reopen(d);
  EXPECT_EQ(d.handler->_totalDays, 5);
  EXPECT_EQ(d.Claimable(), 1);
  EXPECT_EQ(d.Ticks(), (std::vector<bool>{true, false, false, false, false, false, false}));
}

TEST_F(DailyRewardsTest, AClockSetBackKeepsTheDayClaimedUntilADayPastTheClaim) {
  Daily d = MakeDaily(kTrack);
  d.handler->Init(false);
  EXPECT_EQ(Claim(d), 100);
  for (const auto at : {kMorning - 3 * 24h, kMorning - 1s, kMorning + 23h + 59min}) {
    world.clock->Set(at);
    Reopen(d);
    EXPECT_TRUE(ClaimedState(d));
  }
  world.clock->Set(kMorning + 24h);
  Reopen(d);
  EXPECT_EQ(d.Claimable(), 1);
}

TEST_F(DailyRewardsTest, OnlyTheClaimableTileClaimsAndTheOthersRefuse) {
  Daily d = MakeDaily(kTrack);
  d.handler->Init(false);
  EXPECT_FALSE(d.tiles[3]->_buttonAnimator->canBeClicked) << "its button shakes";
  const int64_t before = Balance(*coins) + Balance(*gems);
  d.tiles[3]->RewardClicked();
  EXPECT_EQ(Balance(*coins) + Balance(*gems), before);
  EXPECT_EQ(SaveManager::LoadInt(Handler::DAILY_LOGIN_COUNT), 0);
  d.tiles[0]->RewardClicked();  // the tile itself claims as the button does
  EXPECT_EQ(SaveManager::LoadInt(Handler::DAILY_LOGIN_COUNT), 1);
  EXPECT_EQ(Balance(*coins), 100);
}

TEST_F(DailyRewardsTest, TheGamesTrackLoadsAndABadSavedCountStartsTheTrackAgain) {
  const std::vector<RewardOffer> track = Handler::LoadTrack();
  ASSERT_EQ(track.size(), 7u);
  EXPECT_EQ(track[6].reward.rewardType, RewardType::Skin);
  EXPECT_FALSE(world.log.Contains("[warning]"));

  Daily d = MakeDaily(kTrack);
  d.handler->Init(false);  // started
  SaveManager::SaveInt(Handler::DAILY_LOGIN_COUNT, -4);
  world.clock->Set(kMorning + 30h);
  Reopen(d);
  EXPECT_TRUE(world.log.Contains("\"DailyLoginCount\" is -4"));
  EXPECT_EQ(d.Claimable(), 0);

  Daily none = MakeDaily({});
  none.handler->Init(false);
  EXPECT_TRUE(world.log.Contains("the track has no tiles"));
  EXPECT_FALSE(none.button->activeSelf());
}

}  // namespace
}  // namespace pitmaw::testing
