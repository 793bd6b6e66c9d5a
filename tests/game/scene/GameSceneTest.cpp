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

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
bool Shown(const engine::Component* component) {
  return component && component->gameObject().activeInHierarchy();
}

TEST_F(GameSceneTest, BuildsWiredAndWithoutErrorLines) {
  GameManager& gm = StartAttempt();
  world.Step(0.5);
  for (const std::string& line : world.log.Lines()) {
    EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
  }
  EXPECT_EQ(engine::SceneManager::Get().activeScene().buildIndex(), 1);
  EXPECT_EQ(engine::SceneManager::Get().BuildIndexOf("Empty"), 2);

  // Managers and the hole reach each other.
  ASSERT_NE(gm.pc, nullptr);
  EXPECT_EQ(PlayerController::Instance, gm.pc);
  EXPECT_EQ(gm.pc->floatingJoystick, gm.floatingJoystick);
  ASSERT_NE(gm.cam, nullptr);
  EXPECT_NE(gm.cam->camera, nullptr);
  ASSERT_NE(gm.levelManager, nullptr);
  EXPECT_TRUE(gm.levelManager->spawnedLevelPattern);
  EXPECT_FALSE(gm.levelManager->weapons.empty());
  EXPECT_NE(gm.levelMenuManager, nullptr);
  ASSERT_NE(UIManager::Instance, nullptr);
  EXPECT_NE(UIManager::Instance->levelTimerText, nullptr);
  EXPECT_NE(UIManager::Instance->levelTimerFillImage, nullptr);
  EXPECT_EQ(gm.weaponButtons.size(), static_cast<size_t>(kWeaponTypeCount));
  EXPECT_EQ(gm.weaponData.size(), static_cast<size_t>(kWeaponTypeCount));
  for (auto* field : {gm.timeUpText, gm.reviveValueText, gm.attackPowerCurrentValue, gm.bonusLevelText})
    EXPECT_NE(field, nullptr);
  for (auto* field :
       {gm.startPanel, gm.upgradePanel, gm.restartButton, gm.zoomButton, gm.reviveButton, gm.reviveBlocker,
        gm._tutorialCanvas, gm._firstTutorialSetup, gm.levelGround, gm.level0Ground, gm.fightGround,
        gm._transitionScreen, gm.coinCounter, gm.gemCounter, gm.weaponsPanel, gm.levelMenuButton})
    EXPECT_NE(field, nullptr);

  // Wallets and tracks: the gem wallet keeps its own key, every track its own level key.
  ASSERT_NE(gm.coinManager, nullptr);
  ASSERT_NE(gm.diamondManager, nullptr);
  EXPECT_EQ(gm.diamondManager->KEY_CURRENCY_OWNED, "DiamondsOwned");
  EXPECT_NE(gm.coinManager->KEY_CURRENCY_OWNED, gm.diamondManager->KEY_CURRENCY_OWNED);
  EXPECT_TRUE(engine::Prefabs::Has(gm.coinManager->_currency2DPrefab));
  EXPECT_TRUE(engine::Prefabs::Has(gm.diamondManager->_currency2DPrefab));
  std::set<std::string> keys;
  const int upgradeLayer = engine::Layers::NameToLayer("UpgradeButton");
  ASSERT_GE(upgradeLayer, 0);
  for (IncrementalUpgrade* track : {gm.sizeUpgrade, gm.timerUpgrade, gm.powerUpgrade}) {
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->data, nullptr);
    EXPECT_GT(track->data->upgradeInfo.size(), 1u) << track->upgradeName;
    keys.insert(track->KEY_UPGRADE_LEVEL);
    EXPECT_EQ(track->gameObject().layer(), upgradeLayer) << track->upgradeName;
  }
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_FLOAT_EQ(gm.sizeUpgrade->GetValue(), 0.10f);
}

TEST_F(GameSceneTest, ANewPlayerPlaysLevelZeroThenATimedLevelOne) {
  GameManager& gm = StartAttempt();
  ASSERT_TRUE(gm.isLevel0);
  EXPECT_EQ(gm.levelManager->level, 0);
  EXPECT_TRUE(Shown(&gm._firstTutorialCanvas->gameObject())) << "the welcome card";
  EXPECT_FALSE(Shown(gm.timerTransform)) << "level 0 has no timer";
  EXPECT_FALSE(Shown(gm.coinCounter));
  EXPECT_FALSE(Shown(gm.upgradePanel));

  // OK takes the card away without starting play and shows the steering hint.
  TapObject(Find("FirstTutorialOkButton"));
  world.Step(0.5);
  EXPECT_FALSE(gm.started);
  EXPECT_FALSE(Shown(&gm._firstTutorialCanvas->gameObject()));
  EXPECT_TRUE(Shown(gm._tutorialCanvas));

  // Standing still on level 0 never runs out of time; swallowing every weapon ends it.
  const float before = gm.time;
  SwallowEveryWeapon(gm, 120);
  ASSERT_TRUE(gm.gameOver) << "weapons left: " << gm.levelManager->weapons.size();
  EXPECT_FLOAT_EQ(gm.time, before);
  EXPECT_GE(gm.TotalPower(), static_cast<float>(gm.powerRequiredForThisLevel));
  EXPECT_TRUE(Shown(gm.timeUpText));
  EXPECT_EQ(gm.timeUpText->text(), "Well Done!");
  world.Step(1.5);
  EXPECT_FALSE(gm.isReviveActive) << "a cleared level offers no revive";
  EXPECT_EQ(engine::Analytics::Count("GameLaunched"), 1u);

  // The level 0 reward flies into the wallet, the scene reloads and level 1 is timed.
  GameManager& next = NextAttempt(10);
  EXPECT_EQ(next.coinManager->GetTotalCurrencyOwned(), 50);
  EXPECT_EQ(SaveManager::LoadString("CoinsOwned", ""), "50");
  EXPECT_FALSE(next.isLevel0);
  EXPECT_EQ(next.levelManager->level, 1);
  EXPECT_TRUE(Shown(next.timerTransform));
  EXPECT_TRUE(Shown(next.upgradePanel));
  EXPECT_TRUE(Shown(next.coinCounter));
  EXPECT_FALSE(Shown(&next._firstTutorialCanvas->gameObject()));
  EXPECT_EQ(UIManager::Instance->levelTimerText->text(), "0:30");
  EXPECT_EQ(next.levelManager->levelAttemptLabel->text(), "ATTEMPT: 1");
}

TEST_F(GameSceneTest, UpgradeButtonsBuyWithoutStartingPlay) {
  SaveManager::SaveInt("Level0", 1);
  SaveManager::SaveString("CoinsOwned", "200");
  GameManager& gm = StartAttempt();
  ASSERT_FALSE(gm.isLevel0);
  ASSERT_TRUE(Shown(gm.upgradePanel));
  const float cost = gm.timerUpgrade->GetCost();
  TapObject(&gm.timerUpgrade->gameObject());
  world.Step(0.3);
  EXPECT_FALSE(gm.started) << "a tap on an upgrade keeps the home screen";
  EXPECT_EQ(gm.timerUpgrade->GetLevel(), 2);
  EXPECT_EQ(gm.coinManager->GetTotalCurrencyOwned(), 200 - static_cast<int64_t>(cost));
  EXPECT_FLOAT_EQ(gm.time, 32) << "the bought seconds join the countdown at once";
  EXPECT_EQ(UIManager::Instance->levelTimerText->text(), "0:32");

  TapObject(&gm.sizeUpgrade->gameObject());
  world.Step(0.3);
  EXPECT_EQ(gm.sizeUpgrade->GetLevel(), 2);
  EXPECT_FLOAT_EQ(gm.pc->CurrentVisualScale(), gm.sizeUpgrade->GetValue());

  // A tap on open ground starts play.
  Tap({270, 450});
  EXPECT_TRUE(gm.started);
  EXPECT_FALSE(Shown(gm.upgradePanel));
  EXPECT_FALSE(Shown(gm.startPanel));
}

TEST_F(GameSceneTest, TimeUpShortOfPowerOffersTheReviveAndDecliningLosesTheAttempt) {
  SaveManager::SaveInt("Level0", 1);
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  ASSERT_TRUE(gm.started);
  world.Step(31.2);  // 30 s and the banner's second
  ASSERT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.timeUpText->text(), "Time's Up!");
  world.Step(0.6);
  ASSERT_TRUE(gm.isReviveActive);
  EXPECT_TRUE(Shown(gm.revivePanel));
  EXPECT_TRUE(Shown(gm.reviveButton));
  EXPECT_EQ(gm.reviveValueText->text(), "+5s");

  TapObject(Find("ReviveNoThanksButton"));
  world.Step(0.3);
  EXPECT_FALSE(gm.isReviveActive);
  GameManager& next = NextAttempt(10);
  EXPECT_EQ(next.levelManager->level, 1) << "a failed attempt replays the level";
  EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 2);
  EXPECT_EQ(next.levelManager->levelAttemptLabel->text(), "ATTEMPT: 2");
}

TEST_F(GameSceneTest, TheVideoReviveGivesSecondsBack) {
  SaveManager::SaveInt("Level0", 1);
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  world.Step(31.8);
  ASSERT_TRUE(gm.isReviveActive);
  TapObject(gm.reviveButton);
  world.Step(4.5);  // the simulated video plays 3 s of real time, then pays out
  EXPECT_TRUE(gm.isReviveGranted);
  EXPECT_FALSE(gm.gameOver);
  EXPECT_TRUE(Shown(gm.floatingJoystick));
  EXPECT_LE(gm.time, 5.0f);
  EXPECT_GT(gm.time, 0.0f);
}

TEST_F(GameSceneTest, OfflineShowsTheNoInternetPopupUntilReconnected) {
  engine::NetworkReachability::Override(engine::Reachability::NotReachable);
  StartAttempt();
  world.Step(0.5);
  EXPECT_TRUE(Shown(Find("NoInternetPanel")));
  engine::NetworkReachability::Override(engine::Reachability::ViaLocalAreaNetwork);
  world.Step(2.5);
  EXPECT_TRUE(Shown(Find("NoInternetPanel"))) << "stays up until the reconnect button";
  TapObject(Find("ReconnectButton"));
  world.Step(2.5);
  EXPECT_FALSE(Shown(Find("NoInternetPanel")));
  engine::NetworkReachability::Override(std::nullopt);
}

}  // namespace
}  // namespace pitmaw::testing
