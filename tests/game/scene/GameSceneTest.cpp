// The game scene as a new player meets it: level 0 with its teaching and no timer, the coins of
// a finished level, the timed level 1 after it, the home screen's upgrade buttons and the
// revive offer at a time-up.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/scene/Prefab.h"
#include "engine/services/NetworkReachability.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelMenuManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

// Loads the scene on a fresh save, lets it run for half a second, then checks that the managers,
// views and upgrade tracks are connected to each other.
TEST_F(GameSceneTest, BuildsWiredAndWithoutErrorLines) {
  // The counts are taken before the scene loads and compared afterwards, so lines logged earlier
  // do not matter.
  const size_t warnings = engine::LoggedCount(engine::LogLevel::Warning);
  const size_t errors = engine::LoggedCount(engine::LogLevel::Error);
  GameManager& gm = StartAttempt();
  world.Step(0.5);
  // Joined into one string so that a failed count prints the log lines behind it.
  std::string lines;
  for (const std::string& line : world.log.Lines()) lines += line + "\n";
  EXPECT_EQ(engine::LoggedCount(engine::LogLevel::Warning), warnings) << lines;
  EXPECT_EQ(engine::LoggedCount(engine::LogLevel::Error), errors) << lines;
  // The game scene sits between the boot scene, which another test loads as index 0, and Empty at
  // 2.
  EXPECT_EQ(engine::SceneManager::Get().activeScene().buildIndex(), 1);
  EXPECT_EQ(engine::SceneManager::Get().BuildIndexOf("Empty"), 2);

  // Managers and the hole reach each other.
  ASSERT_NE(gm.managers().pc, nullptr);
  EXPECT_EQ(PlayerController::Instance, gm.managers().pc);
  EXPECT_EQ(gm.managers().pc->floatingJoystick, gm.managers().floatingJoystick);
  ASSERT_NE(gm.managers().cam, nullptr);
  EXPECT_NE(gm.managers().cam->camera, nullptr);
  ASSERT_NE(gm.managers().levelManager, nullptr);
  EXPECT_TRUE(gm.managers().levelManager->spawnedLevelPattern);
  EXPECT_FALSE(gm.managers().levelManager->weapons.empty());
  EXPECT_NE(gm.managers().levelMenuManager, nullptr);
  ASSERT_NE(UIManager::Instance, nullptr);
  EXPECT_NE(UIManager::Instance->levelTimerText, nullptr);
  EXPECT_NE(UIManager::Instance->levelTimerFillImage, nullptr);
  EXPECT_EQ(Views(gm).hud.weaponButtons.size(), static_cast<size_t>(kWeaponTypeCount));
  EXPECT_EQ(gm.tuning().weaponData.size(), static_cast<size_t>(kWeaponTypeCount));
  for (auto* field : {Views(gm).banners.timeUpText, Views(gm).revive.reviveValueText,
                      Views(gm).hud.attackPowerCurrentValue, Views(gm).hud.bonusLevelText})
    EXPECT_NE(field, nullptr);
  // A loop over a braced list needs elements of one type, so these objects are checked apart from
  // the text fields above.
  for (auto* field :
       {Views(gm).home.startPanel, Views(gm).home.upgradePanel, Views(gm).hud.restartButton,
        Views(gm).hud.zoomButton, Views(gm).revive.reviveButton, Views(gm).revive.reviveBlocker,
        Views(gm).home._tutorialCanvas, Views(gm).home._firstTutorialSetup, Views(gm).grounds.levelGround,
        Views(gm).grounds.level0Ground, Views(gm).grounds.fightGround, Views(gm).home._transitionScreen,
        Views(gm).hud.coinCounter, Views(gm).hud.gemCounter, Views(gm).hud.weaponsPanel,
        Views(gm).home.levelMenuButton})
    EXPECT_NE(field, nullptr);

  // Wallets and tracks: the gem wallet keeps its own key, every track its own level key.
  ASSERT_NE(gm.managers().coinManager, nullptr);
  ASSERT_NE(gm.managers().diamondManager, nullptr);
  EXPECT_EQ(gm.managers().diamondManager->KEY_CURRENCY_OWNED, "DiamondsOwned");
  // With equal keys the two wallets would save over each other's amount.
  EXPECT_NE(gm.managers().coinManager->KEY_CURRENCY_OWNED, gm.managers().diamondManager->KEY_CURRENCY_OWNED);
  EXPECT_TRUE(engine::Prefabs::Has(gm.managers().coinManager->_currency2DPrefab));
  EXPECT_TRUE(engine::Prefabs::Has(gm.managers().diamondManager->_currency2DPrefab));
  // A set drops duplicates, so a size of three after the loop proves that the three tracks have
  // different keys.
  std::set<std::string> keys;
  const int upgradeLayer = engine::Layers::NameToLayer("UpgradeButton");
  // Stops at an unknown layer name, since comparing the buttons with a negative index would say
  // nothing useful.
  ASSERT_GE(upgradeLayer, 0);
  for (IncrementalUpgrade* track :
       {gm.managers().sizeUpgrade, gm.managers().timerUpgrade, gm.managers().powerUpgrade}) {
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->data, nullptr);
    EXPECT_GT(track->data->upgradeInfo.size(), 1u) << track->upgradeName;
    keys.insert(track->KEY_UPGRADE_LEVEL);
    EXPECT_EQ(track->gameObject().layer(), upgradeLayer) << track->upgradeName;
  }
  EXPECT_EQ(keys.size(), 3u);
  // On a fresh save no upgrade has been bought, so this is the size track's starting value.
  EXPECT_FLOAT_EQ(gm.managers().sizeUpgrade->GetValue(), 0.10f);
}

// Does not call PastTheTeaching: the empty save is what makes the attempt start on level 0. The
// test then follows one player through the steering, the run and the reload into level 1.
TEST_F(GameSceneTest, ANewPlayerPlaysLevelZeroThenATimedLevelOne) {
  GameManager& gm = StartAttempt();
  ASSERT_TRUE(gm.state().isLevel0);
  EXPECT_EQ(gm.managers().levelManager->level, 0);
  EXPECT_TRUE(Shown(&Views(gm).home._firstTutorialCanvas->gameObject())) << "the welcome card";
  EXPECT_FALSE(Shown(Views(gm).hud.timerTransform)) << "level 0 has no timer";
  EXPECT_FALSE(Shown(Views(gm).hud.coinCounter));
  EXPECT_FALSE(Shown(Views(gm).home.upgradePanel));

  // OK takes the card away without starting play and shows the steering hint.
  TapObject(Find("FirstTutorialOkButton"));
  world.Step(0.5);
  EXPECT_FALSE(gm.state().started);
  EXPECT_FALSE(Shown(&Views(gm).home._firstTutorialCanvas->gameObject()));
  EXPECT_TRUE(Shown(Views(gm).home._tutorialCanvas));

  // Standing still on level 0 never runs out of time; swallowing every weapon ends it.
  const float before = gm.state().time;
  // OK did not start play, so the first press inside this helper does. It returns when the phase
  // ends or after 120 s, and the next line tells the two apart.
  SwallowEveryWeapon(gm, 120);
  ASSERT_TRUE(gm.state().gameOver) << "weapons left: " << gm.managers().levelManager->weapons.size();
  // The clock must read exactly what it did before play, however long the swallowing took.
  EXPECT_FLOAT_EQ(gm.state().time, before);
  EXPECT_GE(gm.TotalPower(), static_cast<float>(gm.state().powerRequiredForThisLevel));
  EXPECT_TRUE(Shown(Views(gm).banners.timeUpText));
  // The same text field serves both endings; the time-up test below finds "Time's Up!" in it.
  EXPECT_EQ(Views(gm).banners.timeUpText->text(), "Well Done!");
  // An offer need not appear on the very frame the phase ends, so checking at once would prove
  // little.
  world.Step(1.5);
  EXPECT_FALSE(gm.state().isReviveActive) << "a cleared level offers no revive";
  EXPECT_EQ(engine::Analytics::Count("GameLaunched"), 1u);

  // Level 0 plays the run; the end screen closes it: its reward multiplier declined, the level 0
  // reward flies into the wallet, the scene reloads and level 1 is timed.
  ASSERT_TRUE(PlayTheRun(gm, 60)) << "the level 0 run reaches the end screen";
  // Gives up after 900 frames. TapObject then reports the missing button, but its failed assertion
  // leaves only that helper, and the test carries on to NextAttempt.
  for (int i = 0; i < 900 && !Shown(Find("RewardNoThanksButton")); ++i) world.Frames(1);
  TapObject(Find("RewardNoThanksButton"));
  // The reload destroys the old manager, so gm must not be used past this point; the checks go
  // through next.
  GameManager& next = NextAttempt(10);
  // The wallet began empty, so 50 is the whole level 0 reward. The next line checks that it was
  // saved as well, as a string.
  EXPECT_EQ(next.managers().coinManager->GetTotalCurrencyOwned(), 50);
  EXPECT_EQ(SaveManager::LoadString("CoinsOwned", ""), "50");
  EXPECT_FALSE(next.state().isLevel0);
  EXPECT_EQ(next.managers().levelManager->level, 1);
  EXPECT_TRUE(Shown(Views(next).hud.timerTransform));
  EXPECT_TRUE(Shown(Views(next).home.upgradePanel));
  EXPECT_TRUE(Shown(Views(next).hud.coinCounter));
  EXPECT_FALSE(Shown(&Views(next).home._firstTutorialCanvas->gameObject()));
  EXPECT_EQ(UIManager::Instance->levelTimerText->text(), "0:30");
  EXPECT_EQ(next.managers().levelManager->levelAttemptLabel->text(), "ATTEMPT: 1");
}

TEST_F(GameSceneTest, UpgradeButtonsBuyWithoutStartingPlay) {
  // The save has to be prepared before StartAttempt, because the scene reads it while loading.
  PastTheTeaching();
  // Must cover both purchases below: the size upgrade is paid from what the timer upgrade leaves.
  SaveManager::SaveString("CoinsOwned", "200");
  GameManager& gm = StartAttempt();
  ASSERT_FALSE(gm.state().isLevel0);
  ASSERT_TRUE(Shown(Views(gm).home.upgradePanel));
  // Asked before the tap, so the figure compared below is the price paid and not that of the level
  // reached.
  const float cost = gm.managers().timerUpgrade->GetCost();
  TapObject(&gm.managers().timerUpgrade->gameObject());
  world.Step(0.3);
  EXPECT_FALSE(gm.state().started) << "a tap on an upgrade keeps the home screen";
  EXPECT_EQ(gm.managers().timerUpgrade->GetLevel(), 2);
  EXPECT_EQ(gm.managers().coinManager->GetTotalCurrencyOwned(), 200 - static_cast<int64_t>(cost));
  // An attempt without upgrades starts at 30 s, as the level 1 check above shows, and the second
  // timer level adds 2, which gives 32.
  EXPECT_FLOAT_EQ(gm.state().time, 32) << "the bought seconds join the countdown at once";
  EXPECT_EQ(UIManager::Instance->levelTimerText->text(), "0:32");

  TapObject(&gm.managers().sizeUpgrade->gameObject());
  world.Step(0.3);
  EXPECT_EQ(gm.managers().sizeUpgrade->GetLevel(), 2);
  // The hole on screen must already have the new size, without waiting for the next attempt.
  EXPECT_FLOAT_EQ(gm.managers().pc->CurrentVisualScale(), gm.managers().sizeUpgrade->GetValue());

  // A tap on open ground starts play.
  Tap({270, 450});
  EXPECT_TRUE(gm.state().started);
  EXPECT_FALSE(Shown(Views(gm).home.upgradePanel));
  EXPECT_FALSE(Shown(Views(gm).home.startPanel));
}

// The hole never moves here, so no weapon is swallowed and the power stays short. The test follows
// the time-up through the offer, the refusal and the replay of the same level.
TEST_F(GameSceneTest, TimeUpShortOfPowerOffersTheReviveAndDecliningLosesTheAttempt) {
  PastTheTeaching();
  // A returning player to whom the skin shop is offered: the level shows its trial pick-up.
  SaveManager::SaveInt("IsFirstLaunch", 0);
  SaveManager::SaveInt(GameManager::KEY_GAMESESSIONS, 9);
  SaveManager::SaveInt("UnlockPlays", 3);
  GameManager& gm = StartAttempt();
  // Press and release: this starts the countdown but leaves no finger steering.
  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  world.Step(31.2);  // 30 s and the banner's second
  ASSERT_TRUE(gm.state().gameOver);
  EXPECT_EQ(Views(gm).banners.timeUpText->text(), "Time's Up!");
  // Brings the time since the tap to 31.8 s, the moment at which the next test also expects the
  // offer.
  world.Step(0.6);
  ASSERT_TRUE(gm.state().isReviveActive);
  EXPECT_TRUE(Shown(Views(gm).revive.revivePanel));
  EXPECT_TRUE(Shown(Views(gm).revive.reviveButton));
  EXPECT_EQ(Views(gm).revive.reviveValueText->text(), "+5s");

  // Level 1 holds a trial skin pick-up; it goes with the end of the phase.
  engine::GameObject* pickup = gm.managers().levelManager->TrialSkinPickup();
  ASSERT_NE(pickup, nullptr);
  EXPECT_TRUE(Shown(pickup));

  TapObject(Find("ReviveNoThanksButton"));
  // Short enough that the old scene is still loaded. pickup is a plain pointer into that scene, so
  // it has to be read before NextAttempt waits for the reload.
  world.Step(0.3);
  EXPECT_FALSE(gm.state().isReviveActive);
  EXPECT_FALSE(Shown(pickup)) << "the trial pick-up is hidden when the phase ends";
  GameManager& next = NextAttempt(10);
  EXPECT_EQ(next.managers().levelManager->level, 1) << "a failed attempt replays the level";
  // The fallback is 1, so a count that was never saved fails instead of passing as 2.
  EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 2);
  EXPECT_EQ(next.managers().levelManager->levelAttemptLabel->text(), "ATTEMPT: 2");
}

// Takes the other way out of the offer: the video is watched, and the same attempt goes on with
// its phase reopened instead of a reload.
TEST_F(GameSceneTest, TheVideoReviveGivesSecondsBack) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  world.Step(31.8);
  ASSERT_TRUE(gm.state().isReviveActive);
  TapObject(Views(gm).revive.reviveButton);
  world.Step(4.5);  // the simulated video plays 3 s of real time, then pays out
  EXPECT_TRUE(gm.state().isReviveGranted);
  EXPECT_FALSE(gm.state().gameOver);
  EXPECT_TRUE(Shown(gm.managers().floatingJoystick));
  // The offer gives 5 s, but up to 1.5 s of the step above may follow the payout and already have
  // run off, so a range is checked and not an exact time.
  EXPECT_LE(gm.state().time, 5.0f);
  EXPECT_GT(gm.state().time, 0.0f);

  // The seconds are for steering: a finger on open ground takes the stick again.
  EXPECT_FALSE(Shown(Views(gm).revive.reviveBlocker));
  const engine::Vector3 before = gm.managers().pc->transform().position();
  const engine::Vector2 anchor{270, 450};
  // Stays false through the whole first frame, so that frame presses and moves at the anchor
  // itself, (270, 450). From the second frame on the pointer is held at (270, 510), a pull of 60
  // pixels.
  bool pressed = false;
  finger.onFrame = [&] {
    if (!pressed) engine::Input::PointerPressed(0, anchor);
    engine::Input::PointerMoved(anchor + engine::Vector2(0, pressed ? 60.0f : 0.0f));
    pressed = true;
  };
  world.Step(1.0);
  // The callback refers to anchor and pressed on this function's stack, so it must be gone before
  // they are.
  finger.onFrame = nullptr;
  EXPECT_GT(glm::length(gm.managers().pc->transform().position() - before), 2.0f) << "the hole moves";
}

TEST_F(GameSceneTest, TheBootSceneTurnsOnTheAdImpressionAnalytics) {
  auto& videos = engine::RewardedVideoService::Instance();
  // The service is a single shared instance. Checking that the setting is off first makes sure
  // that the boot scene is what turns it on.
  ASSERT_FALSE(videos.adImpressionAnalyticsEnabled());
  engine::SceneManager::Get().LoadScene(0);
  // The scene change happens as frames run, so the active scene is read only after two of them.
  world.Frames(2);
  EXPECT_EQ(engine::SceneManager::Get().activeScene().name(), "BootGame");
  EXPECT_TRUE(videos.adImpressionAnalyticsEnabled());
}

TEST_F(GameSceneTest, OfflineShowsTheNoInternetPopupUntilReconnected) {
  // Set before the scene loads, so the attempt starts offline.
  engine::NetworkReachability::Override(engine::Reachability::NotReachable);
  StartAttempt();
  world.Step(0.5);
  EXPECT_TRUE(Shown(Find("NoInternetPanel")));
  engine::NetworkReachability::Override(engine::Reachability::ViaLocalAreaNetwork);
  // The connection is back for 2.5 s without a tap, which shows that regaining it does not close
  // the popup by itself.
  world.Step(2.5);
  EXPECT_TRUE(Shown(Find("NoInternetPanel"))) << "stays up until the reconnect button";
  TapObject(Find("ReconnectButton"));
  world.Step(2.5);
  EXPECT_FALSE(Shown(Find("NoInternetPanel")));
  // The override is static state that TearDown does not clear. Left in place, it would decide what
  // later tests see as the network.
  engine::NetworkReachability::Override(std::nullopt);
}

}  // namespace
}  // namespace pitmaw::testing
