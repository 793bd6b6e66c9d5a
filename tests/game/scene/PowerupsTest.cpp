// The powerups of the home screen in the game scene: the row and the popup by remote values,
// the video, gem and free price paths, what each powerup does, and the combo offer after the
// run of failed attempts a level needs.
#include <gtest/gtest.h>

#include "engine/services/Analytics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/session/Powerup.h"
#include "game/ui/UIManager.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using nlohmann::json;

// Buys the three powerups one after another before play, then taps open ground and checks them in
// the running level. They take effect at different moments: the timer and the speed change their
// values on purchase, while the magnet is only armed until play starts.
TEST_F(HomeScreenTest, ThePowerupRowBuysWithAVideoAndEachPowerupDoesItsPart) {
  GameManager& gm = Home();
  ASSERT_TRUE(Shown("PowerupPanel"));
  EXPECT_FALSE(Shown("PowerupPopup"));
  PlayerController& hole = *gm.managers().pc;

  Press("TimerPowerupButton");
  ASSERT_TRUE(Videos().isShowing());
  EXPECT_EQ(Videos().lastVideo().placement, "PowerUp_Timer");
  // The same point starts play further down once no video covers it, so a tap that got through
  // would show in started.
  Tap({270, 450});  // a tap on the playing video
  EXPECT_FALSE(gm.state().started) << "the video takes the tap";
  WatchVideo();
  EXPECT_TRUE(gm.state().timerPowerupTaken);
  // The level begins with 30 seconds and the powerup adds 10, which gives the 40 here and the 0:40
  // on the label.
  EXPECT_FLOAT_EQ(gm.state().time, 40);
  EXPECT_FLOAT_EQ(gm.state()._totalTime, 40) << "the total grows too, so the timer starts full";
  EXPECT_EQ(UIManager::Instance->levelTimerText->text(), "0:40");
  EXPECT_TRUE(Shown("TimerTakenCover"));
  EXPECT_EQ(engine::Analytics::Count("Booster:Timer_Level:1_Attempt:1"), 1u);
  // Read before the second press, so that a video opened for a powerup already taken would raise
  // the count.
  const int shows = Videos().showCount();
  Press("TimerPowerupButton");
  EXPECT_EQ(Videos().showCount(), shows) << "a taken powerup does nothing";

  Press("MagnetPowerupButton");
  WatchVideo();
  // Two flags carry the magnet: canEnableMagnet is set by the purchase, and isMagnetActive follows
  // when play starts. The effect on the hole is already visible in between.
  EXPECT_TRUE(gm.state().canEnableMagnet);
  EXPECT_FALSE(hole.isMagnetActive) << "the magnet waits for play";
  EXPECT_TRUE(hole.magnetVFX->activeSelf());
  Press("SpeedPowerupButton");
  WatchVideo();
  EXPECT_FLOAT_EQ(hole.speedMultiplier, gm.tuning().speedPowerupValue);
  EXPECT_TRUE(Shown("SpeedPowerupText"));
  EXPECT_FALSE(gm.state().started) << "buying never starts play";

  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  EXPECT_TRUE(hole.isMagnetActive);
  world.Step(1.05);
  // About 38.95 of 40 seconds are left, a fill near 0.974. The tolerance of 0.01 equals 0.4
  // seconds on this total.
  EXPECT_NEAR(UIManager::Instance->levelTimerFillImage->fillAmount, 39.0f / 40, 0.01f);
  EXPECT_TRUE(Shown("PowerupPanel")) << "the row stays through the hole phase";
}

// With play already running there is no start left to wait for, so the magnet must become active
// on purchase. The timer has to add to the seconds left instead of setting the clock back to a
// full level.
TEST_F(HomeScreenTest, APowerupBoughtDuringPlayWorksAtOnce) {
  GameManager& gm = Home();
  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  world.Step(10.02);
  // The later check compares exactly with this reading plus 10, so it also requires that the clock
  // stands still through both presses and both videos.
  const float left = gm.state().time;
  Press("MagnetPowerupButton");
  WatchVideo();
  Press("TimerPowerupButton");
  WatchVideo();
  EXPECT_TRUE(gm.managers().pc->isMagnetActive);
  EXPECT_FLOAT_EQ(gm.state().time, left + 10);
  world.Step(0.05);
  // Roughly 20 seconds were left and 10 were added, so the fill is about 30 / 40 = 0.75. Measured
  // against the old total of 30 it would look almost full and fail.
  EXPECT_NEAR(UIManager::Instance->levelTimerFillImage->fillAmount, gm.state().time / gm.state()._totalTime,
              0.02f)
      << "the fill shows the share of the new total that is left";
}

TEST_F(HomeScreenTest, GemPricesShowAndAreSpentOnlyWhenTheGemsAreThere) {
  // Three gems at a price of 2 pay for exactly one powerup: the first purchase leaves 1, and the
  // second must change neither the balance nor the taken flag.
  SaveManager::SaveString("DiamondsOwned", "3");
  GameManager& gm = Home({{"B_POWERUPS_GEM_BASED", true}, {"I_POWERUPS_GEMS_COST", 2}});
  EXPECT_FALSE(Shown("SpeedRvText"));
  ASSERT_TRUE(Shown("SpeedGemsText"));
  EXPECT_EQ(Find("SpeedGemsText")->GetComponentInChildren<engine::Text>()->text(),
            "<size=35>2</size> <sprite=0>");
  EXPECT_FALSE(Shown("SpeedRVLoadingOverlay"));

  Press("SpeedPowerupButton");
  world.Frames(2);
  EXPECT_FALSE(Videos().isShowing());
  EXPECT_TRUE(gm.state().speedPowerupTaken);
  EXPECT_EQ(gm.managers().diamondManager->GetTotalCurrencyOwned(), 1);

  Press("TimerPowerupButton");
  world.Frames(2);
  EXPECT_FALSE(gm.state().timerPowerupTaken) << "one gem short";
  EXPECT_EQ(gm.managers().diamondManager->GetTotalCurrencyOwned(), 1);
}

// Runs the same free magnet through both ways of applying it. The failure count has to be saved
// before Home, because the combo offer is already open when Home returns.
TEST_F(HomeScreenTest, TheFreeOnboardingPowerupEndsTheOnboardingWhicheverWayItIsApplied) {
  for (const bool byCombo : {false, true}) {
    SCOPED_TRACE(byCombo ? "by the combo" : "by its click");
    SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, byCombo ? 3 : 0);
    GameManager& gm = Home();
    Powerup& magnet = *gm.managers().magnetPowerup;
    int ended = 0;
    // Counts the calls instead of setting a flag, so an onboarding that ended twice would fail as
    // well. The listener must be in place before the magnet is applied.
    magnet.OnOnboardingApplied.AddListener([&ended] { ++ended; });
    magnet.InitForOnboarding();
    EXPECT_TRUE(Shown("MagnetFreeText"));
    EXPECT_FALSE(Shown("MagnetRvText"));
    if (byCombo) {
      ASSERT_TRUE(Shown("PowerupComboPanel"));
      Press("PowerupComboButton");
      WatchVideo();
    } else {
      Press("MagnetPowerupButton");
      world.Frames(2);
      EXPECT_FALSE(Videos().isShowing()) << "free";
    }
    EXPECT_TRUE(gm.state().magnetPowerupTaken);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(magnet.isOnboarding);
  }
}

// One row of the combo table: the level to open, the count of failures saved before it loads, and
// whether the offer must appear.
struct ComboCase {
  int level;
  int failures;
  bool opens;
};

// The count has to equal the level's requirement, not merely reach it: at level 1, 3 opens the
// offer while 2 and 4 do not. Opening also moves the saved count on, from 3 to 4, so the same run
// of failures does not match again on the next load.
TEST_F(HomeScreenTest, TheComboOpensAtExactlyTheLevelsRunOfFailures) {
  // Defaults: 3 failures for the first level, 5 for the next nine, none beyond.
  const ComboCase cases[] = {{1, 3, true}, {1, 4, false}, {1, 2, false}, {2, 5, true}, {14, 5, false}};
  for (const ComboCase& c : cases) {
    SCOPED_TRACE(fmt::format("level {} after {} failures", c.level, c.failures));
    SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, c.failures);
    // Recorded events outlast a case, so without this the suggestion of an earlier row would be
    // counted in the next.
    engine::Analytics::ClearMemory();
    GameManager& gm = Home({}, 9, c.level);
    EXPECT_EQ(Shown("PowerupComboPanel"), c.opens);
    EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_COMBO_ATTEMPTS, 0), c.failures + (c.opens ? 1 : 0));
    EXPECT_EQ(Suggestions("LevelSkipCombo"), c.opens ? 1u : 0u);
    // Level 14 lies beyond the ten levels with a requirement, and gets 999, which the 5 saved
    // failures do not match.
    if (c.level == 14) {
      EXPECT_EQ(gm.state().combo_minAttemptsRequired, 999);
    }
  }
}

// The offer must hold the screen for a while: the close button is missing at first and is there
// after 2.1 seconds. Closing it grants nothing and gives the taps back to the game.
TEST_F(HomeScreenTest, TheComboClosesWithItsButtonAfterTheDelay) {
  SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, 3);
  GameManager& gm = Home();
  ASSERT_TRUE(Shown("PowerupComboPanel"));
  EXPECT_FALSE(Shown("PowerupComboCloseButton"));
  Tap({60, 60});
  EXPECT_FALSE(gm.state().started) << "the offer takes the taps over it";
  world.Step(2.1);
  ASSERT_TRUE(Shown("PowerupComboCloseButton"));
  Press("PowerupComboCloseButton");
  world.Step(0.3);
  EXPECT_FALSE(Shown("PowerupComboPanel"));
  EXPECT_FALSE(gm.state().timerPowerupTaken);
  // Turns each logged line into a failure, so opening and closing the offer must not log anything.
  for (const std::string& line : world.log.Lines()) ADD_FAILURE() << "logged: " << line;
  Tap({270, 450});
  EXPECT_TRUE(gm.state().started);
}

// Takes the timer first, while the offer is already open, so the combo has to look at what is
// taken when it pays, not when it opens.
TEST_F(HomeScreenTest, TheComboGrantsOnlyThePowerupsNotTakenYet) {
  SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, 3);
  GameManager& gm = Home();
  // Calls the reward directly, which grants the timer without a video or a press on the row
  // beneath the offer.
  gm.managers().timerPowerup->RVCallback();  // taken before the combo pays
  ASSERT_FLOAT_EQ(gm.state().time, 40);
  Press("PowerupComboButton");
  EXPECT_EQ(Videos().lastVideo().placement, "LevelSkipCombo");
  WatchVideo();
  world.Step(0.3);
  EXPECT_FALSE(Shown("PowerupComboPanel"));
  // A second grant would make it 50. The single booster event below confirms the same from the
  // analytics side.
  EXPECT_FLOAT_EQ(gm.state().time, 40) << "the timer is not added twice";
  EXPECT_TRUE(gm.state().magnetPowerupTaken);
  EXPECT_TRUE(gm.state().speedPowerupTaken);
  EXPECT_EQ(engine::Analytics::Count("Booster:Timer_Level:1_Attempt:1"), 1u);
}

// A chance of 100 makes the roll certain, which leaves the session number as the only difference
// between the three parts. Home takes the number of sessions before this one, so 5 means session
// 6.
TEST_F(HomeScreenTest, ThePopupShowsBySessionAndChanceAndGoesWithAPurchase) {
  const json popup = {
      {"B_POWERUPS_AS_POPUP", true}, {"I_POWERUPS_AS_POPUP_CHANCE", 100}, {"I_POWERUP_ONBOARDING", 6}};
  // Session 6 (the onboarding's): up with its close button at once.
  GameManager& sixth = Home(popup, 5);
  EXPECT_TRUE(Shown("PowerupPopup"));
  EXPECT_TRUE(Shown("PowerupPopupCloseButton"));
  EXPECT_FALSE(Shown("PowerupPanel")) << "no row in popup mode";
  EXPECT_TRUE(sixth.state().isPowerupPopupShown);

  // Session 5: the roll marks it shown, but it stays down before the onboarding's session.
  GameManager& fifth = Home(popup, 4);
  EXPECT_FALSE(Shown("PowerupPopup"));
  EXPECT_TRUE(fifth.state().isPowerupPopupShown);

  // Session 8: up, its close button after the delay, and a purchase closes it.
  engine::Analytics::ClearMemory();
  GameManager& eighth = Home(popup, 7);
  ASSERT_TRUE(Shown("PowerupPopup"));
  EXPECT_FALSE(Shown("PowerupPopupCloseButton"));
  EXPECT_EQ(Suggestions("PowerupPopup"), 1u);
  world.Step(2.1);
  EXPECT_TRUE(Shown("PowerupPopupCloseButton"));
  Press("SpeedPopupButton");
  WatchVideo();
  EXPECT_TRUE(eighth.state().speedPowerupTaken);
  EXPECT_FALSE(Shown("PowerupPopup"));
  // One purchase covers the button in both places. The row is hidden in popup mode and the popup
  // has just closed, so the covers are checked by their own active flag.
  EXPECT_TRUE(Find("SpeedTakenCover")->activeSelf());
  EXPECT_TRUE(Find("SpeedPopupTakenCover")->activeSelf());
  EXPECT_FALSE(eighth.state().started);
}

}  // namespace
}  // namespace pitmaw::testing

namespace pitmaw::testing {
namespace {

// Reaches the combo by really failing instead of by a saved count. The offer must stay away on
// attempts one to three, then open on the fourth with 3 failures behind it, which raises the count
// to 4. The revive offer is switched off so that it cannot interrupt a failed run.
TEST_F(HomeScreenTest, ThreeFailedAttemptsInARowBringTheComboOnTheFourth) {
  // Without the upgrade nudge, which a failed play without an upgrade brings first.
  GameManager* gm = &Home({{"B_CAN_SHOW_REVIVE", false}, {"I_FORCED_UPGRADE_FREQUENCY", 99}});
  for (int failure = 1; failure <= 3; ++failure) {
    SCOPED_TRACE(failure);
    EXPECT_FALSE(Shown("PowerupComboPanel"));
    Tap({270, 450});
    ASSERT_TRUE(gm->state().started);
    GameManagerAccess::State(*gm).time = 1;  // standing still, short of the power
    // Each attempt hands back its own game manager, hence a pointer that can be set anew where a
    // reference could not.
    gm = &NextAttempt(30);
    EXPECT_EQ(gm->managers().levelManager->level, 1);
  }
  EXPECT_TRUE(Shown("PowerupComboPanel"));
  EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_COMBO_ATTEMPTS, 0), 4);
}

// A perk replaces the previous one of its kind instead of adding to it: 5 seconds followed by 3
// must end at 3 above the start, not 8, and speed 1 followed by 0.5 at 0.5 above, not 1.5. The
// time left and the total have to move together.
TEST_F(HomeScreenTest, ANewSkinsPerksReplaceTheOldOnes) {
  GameManager& gm = Home();
  PlayerController& hole = *gm.managers().pc;
  const float time = gm.state().time;
  const float speed = hole.speed;
  gm.UpdateTimerPerk(5);
  gm.UpdateSpeedPerk(1);
  gm.UpdateTimerPerk(3);
  gm.UpdateSpeedPerk(0.5f);
  EXPECT_FLOAT_EQ(gm.state().time, time + 3);
  EXPECT_FLOAT_EQ(gm.state()._totalTime, time + 3);
  EXPECT_FLOAT_EQ(hole.speed, speed + 0.5f);
}

}  // namespace
}  // namespace pitmaw::testing
