/*
 * Drives the upgrade tracks as a player would, by clicks, wallet changes, video events and passing
 * time, and compares labels, saved levels and analytics with the small tables of the fixture. A
 * track moves between a price, a grey waiting state, a video offer and "MAX", and most tests walk
 * one path through these states. Saved values, tables and flags are set before LoadGame, remote
 * values after it. The last test leaves the scene out and checks the shipped tables themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/Resources.h"
#include "engine/storage/Storage.h"
#include "game/foundation/SaveManager.h"
#include "tests/game/economy/EconomyFixture.h"
#include "tests/game/economy/ResourceEvents.h"

namespace pitmaw::testing {
namespace {

using Upgrade = EconomyTest;

size_t Suggestions(const std::string& placement) {
  size_t n = 0;
  // The comparison yields a bool, so each matching event adds 1 and any other adds 0.
  for (const auto& e : engine::Analytics::Events()) n += e.kind == "ad" && e.detail == placement;
  return n;
}

TEST_F(Upgrade, QueriesFollowTheLevelSemanticsAndClampIntoTheTable) {
  // Size table: {0, 0.10}, {40, 0.15}, {60, 0.20}; n = 3.
  struct Case {
    // Expected cost, value and shown level for a raw upgradeLevel, including one far above the
    // table.
    int level;
    float cost, value;
    int shownLevel;
    bool max;
  };
  // Level 2 reads its value from row 1 (0.15) and its price from row 2 (60). Level 3 would need
  // row 3 for the price, which does not exist, so the last row's 60 is used again; level 7 is
  // clamped the same way.
  const Case cases[] = {
      {1, 40, 0.10f, 1, false}, {2, 60, 0.15f, 2, false}, {3, 60, 0.20f, 3, true}, {7, 60, 0.20f, 3, true}};
  LoadGame();
  IncrementalUpgrade& u = *size.upgrade;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Setting the field directly tests the queries without coins or clicks.
    u.upgradeLevel = c.level;
    EXPECT_FLOAT_EQ(u.GetCost(), c.cost);
    EXPECT_FLOAT_EQ(u.GetValue(), c.value);
    EXPECT_EQ(u.GetLevel(), c.shownLevel);
    EXPECT_EQ(u.IsMaxLevel(), c.max);
  }
  // GetLevelValue takes a row index counted from 0, unlike upgradeLevel, which counts from 1.
  EXPECT_FLOAT_EQ(u.GetLevelValue(-1), 0.10f) << "level index below the table";
  EXPECT_FLOAT_EQ(u.GetLevelValue(1), 0.15f) << "a table index: the value of level 2";
  EXPECT_FLOAT_EQ(u.GetMaxValue(), 0.20f);
}

TEST_F(Upgrade, AffordableTrackSpendsCoinsSavesTheLevelAndReports) {
  // Exactly enough for the two upgrades of the size track: 100 - 40 = 60, then 60 - 60 = 0.
  coinDefault = 100;
  LoadGame();
  CountGains();
  Track& t = size;
  EXPECT_EQ(t.header->text(), "Size 1");
  EXPECT_EQ(t.cost->text(), "<sprite=0>40");
  EXPECT_EQ(t.value->text(), "+5.0") << "a scale gain of 0.05 reads as +5.0";
  EXPECT_EQ(t.level->text(), "LVL 1");
  EXPECT_TRUE(t.clickable());
  EXPECT_FALSE(t.greyShown());

  // Taken right before the click, so that commits made while loading are not counted.
  const uint64_t commits = engine::Storage::Typed().CommitCount();
  t.upgrade->UpgradeClicked();
  EXPECT_EQ(engine::Storage::Typed().CommitCount(), commits + 1)
      << "the price and the level land in one transaction, so a crash cannot keep one without the other";
  EXPECT_EQ(coins->_currencyOwned, 60);
  EXPECT_EQ(SaveManager::LoadString("CoinsOwned", ""), "60");
  EXPECT_EQ(t.upgrade->upgradeLevel, 2);
  // The default of 1 differs from the expected 2, so a missing key would fail here.
  EXPECT_EQ(SaveManager::LoadInt("SizeLevel", 1), 2);
  EXPECT_EQ(t.gains, 1);
  EXPECT_TRUE(t.vfx->activeSelf());
  EXPECT_EQ(t.level->text(), "LVL 2");
  EXPECT_EQ(t.cost->text(), "<sprite=0>60");
  // The 3 is the fixture's levelManager->level, not the track's level, which is 2 by now.
  EXPECT_EQ(engine::Analytics::Count("Upragde:Size:3"), 1u) << "named after the track and the game's level";
  ASSERT_EQ(ResourceEvents(), 1u);
  // Looks at the newest event, so the test also requires that nothing is reported after the spend.
  const auto& spend = engine::Analytics::Events().back();
  EXPECT_EQ(spend.name, "Coins");
  EXPECT_DOUBLE_EQ(spend.value, 40);
  EXPECT_EQ(spend.detail, "sink:Upgrade:Size");

  // The spend refreshed every track: power (45) is still affordable at 60, time (50) too.
  EXPECT_TRUE(power.clickable());
  t.upgrade->UpgradeClicked();  // 60 of 60: the last level
  EXPECT_EQ(coins->_currencyOwned, 0);
  EXPECT_EQ(t.cost->text(), "MAX");
  EXPECT_EQ(t.level->text(), "LVL 3");
  // With no next row there is no gain to show, so the label changes from a difference to the value
  // itself.
  EXPECT_EQ(t.value->text(), "0.2") << "the value of the last level";
  EXPECT_FALSE(t.clickable());
  EXPECT_TRUE(t.greyShown());
  t.upgrade->UpgradeClicked();
  EXPECT_EQ(t.upgrade->upgradeLevel, 3) << "a track at its maximum cannot be raised";
  // Two purchases succeeded; the third click must not reach the callback.
  EXPECT_EQ(t.gains, 2);
}

TEST_F(Upgrade, GainLabelsFollowTheTrackKindAndFuelMode) {
  LoadGame();
  EXPECT_EQ(time.header->text(), "Time 1");
  // 32 - 30 = 2 for time and 5 - 0 = 5 for power.
  EXPECT_EQ(time.value->text(), "+2s");
  EXPECT_EQ(power.value->text(), "+5%");

  // Build reads the flag, so the labels change with the reload and not before it.
  fuelMode = true;
  LoadGame();
  EXPECT_EQ(time.header->text(), "FUEL 1");
  EXPECT_EQ(time.value->text(), "+2");
  EXPECT_EQ(size.header->text(), "Size 1") << "only the time track changes in fuel mode";
}

TEST_F(Upgrade, UnaffordableTrackWaitsTheRemoteDelayThenOffersAVideo) {
  LoadGame();
  // Set before the wallet change, because that change starts the wait anew and the new wait should
  // use two seconds.
  Remote().upgrade_rv_delay = 2.0f;
  coins->UpdateCurrency(10, true, false, false);  // a wallet change re-evaluates every track
  Track& t = size;
  EXPECT_TRUE(t.upgrade->isRvUpgrade);
  EXPECT_FALSE(t.clickable());
  EXPECT_TRUE(t.greyShown());
  EXPECT_TRUE(t.priceShown());
  // The visible veil of a waiting track; the "MAX" state after a used video has 0.01 instead.
  EXPECT_FLOAT_EQ(t.greyChild->color.a, 0.39f);

  // The steps stop on either side of the delay: 1.9 is below 2.0 and 1.9 + 0.2 = 2.1 is past it.
  world.Step(1.9);
  EXPECT_FALSE(t.videoShown()) << "still waiting";
  EXPECT_TRUE(t.greyShown());
  world.Step(0.2);
  EXPECT_TRUE(t.upgrade->rvShown);
  EXPECT_TRUE(t.videoShown());
  EXPECT_FALSE(t.priceShown());
  EXPECT_FALSE(t.greyShown());
  EXPECT_TRUE(t.clickable());
  // One offer must be reported once, although the track is evaluated on several occasions.
  EXPECT_EQ(Suggestions("Upgrade_Size"), 1u);

  // A click asks for a video under the track's placement and changes nothing itself.
  auto& ads = engine::RewardedVideoService::Instance();
  t.upgrade->UpgradeClicked();
  ASSERT_TRUE(ads.isShowing());
  EXPECT_EQ(ads.lastVideo().placement, "Upgrade_Size");
  EXPECT_EQ(t.upgrade->upgradeLevel, 1);
  ads.SendStarted();
  ads.SendClosed();  // closed early: no reward
  EXPECT_EQ(t.upgrade->upgradeLevel, 1);
  // An aborted video must not use up the attempt's video upgrade; the reward sets this flag.
  EXPECT_FALSE(gm->state().rvUpgradeUsed);

  // Watched to the end: the reward raises the level.
  t.upgrade->UpgradeClicked();
  ads.SendStarted();
  ads.SendRewarded();
  ads.SendClosed();
  EXPECT_EQ(t.upgrade->upgradeLevel, 2);
  EXPECT_EQ(SaveManager::LoadInt("SizeLevel", 1), 2);
  EXPECT_TRUE(gm->state().rvUpgradeUsed);
  EXPECT_EQ(ResourceEvents(), 0u) << "a video upgrade spends no coins";
  // The 10 coins from the start of the test are untouched.
  EXPECT_EQ(coins->_currencyOwned, 10);
}

TEST_F(Upgrade, ZeroDelayTurnsIntoAVideoOnTheNextFrameAndCoinsEndIt) {
  LoadGame();  // no coins: every track is out of reach
  // LoadGame's two frames are not enough for the offer, even without a delay.
  EXPECT_FALSE(size.videoShown());
  world.Frames(1);
  EXPECT_TRUE(size.videoShown());
  EXPECT_TRUE(time.videoShown());

  coins->UpdateCurrency(40, true, false, false);  // size (40) is affordable now, time (50) not
  EXPECT_FALSE(size.videoShown());
  EXPECT_TRUE(size.priceShown());
  EXPECT_FALSE(size.upgrade->rvShown);
  EXPECT_TRUE(size.clickable());
  // The wallet change put time back into its waiting state as well, so it needs another frame
  // before the video returns.
  world.Frames(1);
  EXPECT_TRUE(time.videoShown()) << "a track still out of reach comes back to its video state";
}

TEST_F(Upgrade, OneVideoPerAttemptTurnsTheOtherUnaffordableTracksToMax) {
  LoadGame();
  Remote().upgrade_rv_once_per_attempt = true;
  coins->UpdateCurrency(46, true, false, false);  // power (45) affordable; size (40) too; time (50) not
  world.Frames(1);
  ASSERT_TRUE(time.videoShown());

  // Calls the reward handler directly, which skips the video service but marks the attempt's video
  // as used.
  time.upgrade->UpgradeRVCallback();
  world.Frames(1);
  // Time's next level (70) and nothing else is out of reach now.
  EXPECT_EQ(time.cost->text(), "MAX");
  EXPECT_FALSE(time.clickable());
  EXPECT_TRUE(time.greyShown());
  EXPECT_FALSE(time.videoShown());
  EXPECT_FLOAT_EQ(time.greyChild->color.a, 0.01f);
  EXPECT_TRUE(power.clickable()) << "affordable tracks stay buyable with coins";
  power.upgrade->UpgradeClicked();
  EXPECT_EQ(power.upgrade->upgradeLevel, 2);
  world.Frames(1);
  EXPECT_EQ(size.cost->text(), "MAX") << "size (40) is out of reach after spending 45 of 46";
  EXPECT_FALSE(size.clickable());

  // The reload builds a new game manager, and its fresh state clears the used video. The coins
  // left are still below size's 40, so the offer comes back.
  LoadGame();  // the next attempt may use a video again
  EXPECT_FALSE(gm->state().rvUpgradeUsed);
  world.Frames(1);
  EXPECT_TRUE(size.videoShown());
}

TEST_F(Upgrade, FreeOnboardingLevelCostsNothingAndSendsNoResourceEvent) {
  LoadGame();
  CountGains();
  // True makes the next level free; false, used further down, highlights the track at its normal
  // price.
  power.upgrade->InitForOnboarding(true);
  EXPECT_EQ(power.cost->text(), "FREE");
  EXPECT_TRUE(power.priceShown());
  EXPECT_FALSE(power.videoShown());
  EXPECT_TRUE(power.clickable());
  world.Frames(1);
  EXPECT_FALSE(power.videoShown()) << "a highlighted track never turns into a video";

  power.upgrade->UpgradeClicked();
  EXPECT_EQ(power.upgrade->upgradeLevel, 2);
  EXPECT_EQ(power.gains, 1);
  EXPECT_EQ(coins->_currencyOwned, 0);
  EXPECT_EQ(ResourceEvents(), 0u);
  // The click ends the onboarding state, so the track is judged by price and balance again.
  EXPECT_FALSE(power.upgrade->isOnboarding);
  EXPECT_FALSE(power.upgrade->isFree);
  EXPECT_FALSE(power.clickable()) << "back to a normal track that cannot pay its 65";

  // A nudge without a free level is highlighted but charges the normal price.
  coins->UpdateCurrency(70, true, false, false);
  time.upgrade->InitForOnboarding(false);
  EXPECT_EQ(time.cost->text(), "<sprite=0>50");
  time.upgrade->UpgradeClicked();
  // 70 - 50 = 20.
  EXPECT_EQ(coins->_currencyOwned, 20);
  // The one event is the purchase; coins granted through UpdateCurrency with these arguments are
  // not reported.
  EXPECT_EQ(ResourceEvents(), 1u);
}

TEST_F(Upgrade, CompletedLevelResetsTheTracksButAReplayedLevelKeepsThem) {
  LoadGame();
  // The levels set here have to reach storage, because the reload below builds new tracks that
  // read them back.
  size.upgrade->SetTestValue(3);
  time.upgrade->SetTestValue(2);
  EXPECT_EQ(size.cost->text(), "MAX");

  customLevel = true;
  LoadGame();
  EXPECT_EQ(size.upgrade->upgradeLevel, 3);
  // With a custom level loaded, the reset has to leave both the level in memory and the saved one
  // alone.
  size.upgrade->ResetUpgrade();
  time.upgrade->ResetUpgrade();
  EXPECT_EQ(size.upgrade->upgradeLevel, 3);
  EXPECT_EQ(SaveManager::LoadInt("TimeLevel", 1), 2);

  customLevel = false;
  LoadGame();
  size.upgrade->ResetUpgrade();
  time.upgrade->ResetUpgrade();
  EXPECT_EQ(size.upgrade->upgradeLevel, 1);
  EXPECT_EQ(SaveManager::LoadInt("SizeLevel", 1), 1);
  EXPECT_EQ(SaveManager::LoadInt("TimeLevel", 1), 1);
  // Another load shows that the reset was saved and not just applied to the live tracks.
  LoadGame();
  EXPECT_EQ(size.level->text(), "LVL 1");
  EXPECT_FLOAT_EQ(size.upgrade->GetValue(), 0.10f);
}

TEST_F(Upgrade, SavedLevelAboveTheTableShowsMaxAndBadTablesFallBack) {
  // Written before LoadGame, since the tracks read their saved levels when the scene starts.
  SaveManager::SaveInt("PowerLevel", 9);
  SaveManager::SaveInt("TimeLevel", -4);
  powerTable = nullptr;
  LoadGame();
  // Without a table there is no next level to sell, so the track reads as complete and its value
  // as 0.
  EXPECT_EQ(power.cost->text(), "MAX");
  EXPECT_FALSE(power.clickable());
  EXPECT_FLOAT_EQ(power.upgrade->GetValue(), 0.0f);
  EXPECT_TRUE(world.log.Contains("no upgrade table"));
  EXPECT_EQ(time.upgrade->upgradeLevel, 1) << "a level below 1 is reported and read as 1";
  EXPECT_TRUE(world.log.Contains("TimeLevel"));
}

TEST(UpgradeTables, ShippedTablesLoadAndGrowLevelByLevel) {
  engine::LogCapture log;
  for (const char* track : {"Size", "Time", "Power"}) {
    SCOPED_TRACE(track);
    // The second argument is the fallback value. With -1 a table that failed to load would stand
    // out in the checks below.
    auto table = UpgradeSO::Load(track, -1);
    // An ASSERT, because the code below indexes rows 1 and 2.
    ASSERT_GE(table->upgradeInfo.size(), 10u);
    EXPECT_EQ(table->upgradeInfo[0].cost, 0);
    for (size_t i = 1; i < table->upgradeInfo.size(); ++i) {
      // Values must rise strictly, or an upgrade would sell no gain; prices may stay equal.
      EXPECT_GT(table->upgradeInfo[i].value, table->upgradeInfo[i - 1].value) << i;
      EXPECT_GE(table->upgradeInfo[i].cost, table->upgradeInfo[i - 1].cost) << i;
    }
    // One level's earnings (about 100 coins on the first levels) buy at least two upgrades.
    EXPECT_LE(table->upgradeInfo[1].cost + table->upgradeInfo[2].cost, 100);
  }
  EXPECT_FLOAT_EQ(UpgradeSO::Load("Size", -1)->upgradeInfo[0].value, 0.10f) << "the plain hole";
  EXPECT_FLOAT_EQ(UpgradeSO::Load("Time", -1)->upgradeInfo[0].value, 30.0f) << "the plain level time";
  // Checked before the unknown track is requested, which is meant to log.
  EXPECT_FALSE(log.Contains("Upgrades")) << "no complaint about the shipped file";

  auto missing = UpgradeSO::Load("Speed", 7);
  // An unknown track still yields one usable row, so callers get a table with level 1 in it.
  ASSERT_EQ(missing->upgradeInfo.size(), 1u);
  EXPECT_FLOAT_EQ(missing->upgradeInfo[0].value, 7);
  EXPECT_TRUE(log.Contains("Speed"));
}

}  // namespace
}  // namespace pitmaw::testing
