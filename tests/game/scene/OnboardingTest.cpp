// The teaching in the real game scene: the demonstration on the level 0 welcome card, the
// upgrade onboarding of a fresh save (three free first levels, each step reported once), the
// nudge towards the cheapest affordable track, and the powerup onboarding shown once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/economy/UpgradeSO.h"
#include "game/hole/OnboardingManager.h"
#include "game/hole/Tutorial.h"
#include "game/session/Powerup.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using nlohmann::json;

class OnboardingTest : public HomeScreenTest {
 protected:
  static size_t Events(const std::string& name) { return engine::Analytics::Count(name); }
  static size_t CoinSinks() {
    size_t n = 0;
    for (const engine::AnalyticsEvent& e : engine::Analytics::Events())
      if (e.kind == "resource" && e.name == "Coins") ++n;
    return n;
  }
  // The track the onboarding highlights, or null.
  static IncrementalUpgrade* Highlighted(const GameManager& gm) {
    for (IncrementalUpgrade* t :
         {gm.managers().sizeUpgrade, gm.managers().timerUpgrade, gm.managers().powerUpgrade})
      if (t->isOnboarding) return t;
    return nullptr;
  }
  // A tap on the shade far from every control: it must not start play.
  void TapTheShade(const GameManager& gm) {
    Tap({40, 900});
    EXPECT_FALSE(gm.state().started) << "the shade takes the tap";
  }
};

TEST_F(OnboardingTest, TheWelcomeCardShowsTheDemonstrationUntilItGoes) {
  GameManager& gm = StartAttempt();
  ASSERT_TRUE(gm.state().isLevel0);
  engine::GameObject* stage = Find("TutorialStage");
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->activeInHierarchy()) << "shown with the card";
  const Tutorial& demo = *stage->GetComponent<Tutorial>();
  EXPECT_EQ(demo.progressBarText->text(), "0");
  world.Step(3.2);  // one slide: four weapons, the last one counting 3
  EXPECT_EQ(demo.progressBarText->text(), "6");
  EXPECT_FLOAT_EQ(demo.progressBar->value(), demo.progressBar->maxValue);
  world.Step(0.5);  // the reset
  EXPECT_EQ(demo.progressBarText->text(), "0");

  TapObject(Find("FirstTutorialOkButton"));
  world.Step(0.5);
  EXPECT_FALSE(stage->activeInHierarchy()) << "gone with the card";
  EXPECT_FALSE(gm.state().started);
}

TEST_F(OnboardingTest, AFreshSaveGetsEachTracksFirstLevelFreeOneStepAtATime) {
  PastTheTeaching();
  SaveManager::SaveInt(OnboardingManager::KEY_ONBOARDING, 0);
  SaveManager::SaveString("CoinsOwned", "50");  // level 0's reward
  GameManager& gm = StartAttempt();
  const OnboardingManager& onboarding = *gm.managers().onboardingManager;
  const char* names[] = {"Size", "Time", "Power"};
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(names[step]);
    ASSERT_TRUE(Shown("OnboardingOverlayPanel"));
    ASSERT_TRUE(Shown("OnboardingHand"));
    IncrementalUpgrade* track = Highlighted(gm);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->upgradeName, names[step]);
    EXPECT_TRUE(track->isFree);
    EXPECT_EQ(track->upgradeCostText->text(), "FREE");
    EXPECT_FLOAT_EQ(Find("OnboardingHand")->rectTransform()->anchoredPosition().x,
                    track->gameObject().rectTransform()->anchoredPosition().x)
        << "the hand under the track";
    TapTheShade(gm);
    Press(std::string(names[step]) + "Upgrade");
    EXPECT_EQ(track->GetLevel(), 2);
    EXPECT_EQ(gm.managers().coinManager->GetTotalCurrencyOwned(), 50) << "free";
    EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_ONBOARDING, 0), step + 1);
  }
  EXPECT_FALSE(Shown("OnboardingOverlayPanel"));
  EXPECT_FALSE(Shown("OnboardingHand"));
  EXPECT_TRUE(onboarding.IsOnboardingDone());
  EXPECT_EQ(CoinSinks(), 0u) << "no resource event for a free level";
  for (const char* name : names) {
    EXPECT_EQ(Events(fmt::format("Tutorial:{}:Started", name)), 1u) << name << ": once per step";
    EXPECT_EQ(Events(fmt::format("Tutorial:{}:Completed", name)), 1u) << name;
  }
  // Done: a tap on open ground plays, and an upgraded play does not count as one without.
  Tap({270, 450});
  EXPECT_TRUE(gm.state().started);
  EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, -1), 0);
}

TEST_F(OnboardingTest, OnABonusLevelTheStepWaitsWithoutItsShade) {
  SaveManager::SaveInt(OnboardingManager::KEY_ONBOARDING, 1);
  GameManager& gm = Home({}, 9, 3);
  ASSERT_TRUE(gm.state().isBonusLevel);
  EXPECT_FALSE(Shown("UpgradePanel"));
  EXPECT_FALSE(Find("OnboardingOverlayPanel")->activeSelf());
  EXPECT_FALSE(Find("OnboardingHand")->activeSelf());
  EXPECT_EQ(Events("Tutorial:Time:Started"), 0u);
  Tap({270, 450});
  EXPECT_TRUE(gm.state().started);

  Home({}, 9, 2);
  EXPECT_TRUE(Shown("OnboardingOverlayPanel")) << "the next ordinary level shows the step";
  EXPECT_EQ(Events("Tutorial:Time:Started"), 1u);
}

TEST_F(OnboardingTest, TheNudgeWalksTheAffordableTracksCheapestFirstUntilNoneIsLeft) {
  SaveManager::SaveInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, 1);
  SaveManager::SaveString("CoinsOwned", "100");
  GameManager& gm = Home();
  const CurrencyManager& coins = *gm.managers().coinManager;
  // Every next level costs 40: the first track of the list, at its normal price.
  ASSERT_TRUE(Shown("OnboardingOverlayPanel"));
  EXPECT_EQ(Highlighted(gm), gm.managers().sizeUpgrade);
  EXPECT_FALSE(gm.managers().sizeUpgrade->isFree);
  EXPECT_EQ(gm.managers().sizeUpgrade->upgradeCostText->text(), "<sprite=0>40");
  TapTheShade(gm);
  Press("SizeUpgrade");
  EXPECT_EQ(coins.GetTotalCurrencyOwned(), 60);
  // Then the cheapest left (the size track's next level costs 50 now), as long as one is paid for.
  ASSERT_TRUE(Shown("OnboardingOverlayPanel"));
  EXPECT_EQ(Highlighted(gm), gm.managers().timerUpgrade);
  Press("TimeUpgrade");
  EXPECT_EQ(coins.GetTotalCurrencyOwned(), 20);
  EXPECT_FALSE(Shown("OnboardingOverlayPanel")) << "nothing affordable left";
  EXPECT_FALSE(Shown("OnboardingHand"));
  EXPECT_EQ(Highlighted(gm), nullptr);
  EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, -1), 0);
}

TEST_F(OnboardingTest, WithoutAnAffordableTrackOrEnoughPlaysThereIsNoNudge) {
  struct Case {
    const char* name;
    const char* coins;
    int plays;
    json remote;
  };
  const Case cases[] = {
      {"too few coins", "39", 1, json::object()},
      {"too few plays without an upgrade", "100", 1, {{"I_FORCED_UPGRADE_FREQUENCY", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveManager::SaveInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, c.plays);
    SaveManager::SaveString("CoinsOwned", c.coins);
    GameManager& gm = Home(c.remote);
    EXPECT_FALSE(Shown("OnboardingOverlayPanel"));
    EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, -1), c.plays)
        << "the count stays as saved";
    Tap({270, 450});
    EXPECT_TRUE(gm.state().started);
    EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, -1), c.plays + 1)
        << "a play started without an upgrade";
  }
}

TEST_F(OnboardingTest, TheCheapestTrackIsNeverOneAtItsLastLevel) {
  GameManager& gm = Home();
  OnboardingManager& onboarding = *gm.managers().onboardingManager;
  // A track at its last level, whose last price (5) is below every next price of the others (40).
  auto shortTable = std::make_shared<UpgradeSO>();
  shortTable->upgradeInfo = {{0, 0.1f}, {5, 0.2f}};
  auto atLastLevel = [&](IncrementalUpgrade& track) {
    track.data = shortTable;
    track.upgradeLevel = 2;
    ASSERT_TRUE(track.IsMaxLevel());
  };
  atLastLevel(*gm.managers().powerUpgrade);  // last in the list, after two at 40
  EXPECT_EQ(onboarding.FetchCheapestUpgrade(), gm.managers().sizeUpgrade);
  atLastLevel(*gm.managers().sizeUpgrade);  // and first in the list
  EXPECT_EQ(onboarding.FetchCheapestUpgrade(), gm.managers().timerUpgrade);
  atLastLevel(*gm.managers().timerUpgrade);
  EXPECT_EQ(onboarding.FetchCheapestUpgrade(), nullptr) << "every track at its last level";
}

TEST_F(OnboardingTest, ThePowerupOnboardingMakesTheMagnetFreeOnceWhicheverWayItIsTaken) {
  struct Case {
    const char* name;
    json remote;
    int failures;  // 3 at level 1 brings the combo
  };
  const Case cases[] = {
      {"the row", json::object(), 0},
      {"the popup", {{"B_POWERUPS_AS_POPUP", true}}, 0},
      {"the combo", json::object(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveManager::SaveInt(OnboardingManager::KEY_POWERUP_ONBOARDING, 0);
    SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, c.failures);
    GameManager& gm = Home(c.remote, 5);  // session 6 = powerup_onboarding
    Powerup& magnet = *gm.managers().magnetPowerup;
    EXPECT_TRUE(magnet.isOnboarding);
    const bool popup = c.remote.contains("B_POWERUPS_AS_POPUP");
    if (popup) {
      ASSERT_TRUE(Shown("PowerupPopupOnboardingOverlay"));
      EXPECT_TRUE(Shown("MagnetPopupFreeText"));
      EXPECT_TRUE(Shown("MagnetPopupHand"));
      Press("MagnetPopupButton");
      EXPECT_FALSE(Shown("PowerupPopup"));
    } else if (c.failures > 0) {
      ASSERT_TRUE(Shown("PowerupComboPanel"));
      Press("PowerupComboButton");
      WatchVideo();
    } else {
      ASSERT_TRUE(Shown("PowerupOverlayPanel"));
      ASSERT_TRUE(Shown("PowerupOnboardingHand"));
      EXPECT_TRUE(Shown("MagnetFreeText"));
      TapTheShade(gm);
      Press("MagnetPowerupButton");
      EXPECT_FALSE(Videos().isShowing()) << "free";
    }
    EXPECT_TRUE(gm.state().magnetPowerupTaken);
    EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_POWERUP_ONBOARDING, 0), 1);
    for (const char* part : {"PowerupOverlayPanel", "PowerupOnboardingHand", "PowerupPopupOnboardingOverlay"})
      EXPECT_FALSE(Find(part)->activeSelf()) << part << " stays up";
  }
  // Once per install: the same session number later shows nothing.
  SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, 0);
  GameManager& gm = Home({}, 5);
  EXPECT_FALSE(gm.managers().magnetPowerup->isOnboarding);
  EXPECT_FALSE(Shown("PowerupOverlayPanel"));
}

TEST_F(OnboardingTest, PlayHidesEveryShadeStillUp) {
  SaveManager::SaveInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, 1);
  SaveManager::SaveString("CoinsOwned", "100");
  GameManager& gm = Home({}, 5);  // the nudge and the powerup onboarding at once
  ASSERT_TRUE(Shown("OnboardingOverlayPanel"));
  ASSERT_TRUE(Find("PowerupOverlayPanel")->activeSelf());
  gm.Play();  // a script or a button starts play under them
  world.Frames(1);
  EXPECT_FALSE(Shown("OnboardingOverlayPanel"));
  EXPECT_FALSE(Shown("PowerupOverlayPanel"));
}

TEST_F(OnboardingTest, ACompletedLevelStartsTheCountOfPlaysWithoutAnUpgradeAgain) {
  SaveManager::SaveInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, 3);
  GameManager& gm = Home({{"I_FORCED_UPGRADE_FREQUENCY", 99}});
  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, -1), 4);
  // An ordinary level's end: the run, then the end screen (a boss level would fight instead).
  GameManagerAccess::State(gm).isBossLevel = false;
  gm.managers().pc->SetTotalPower(static_cast<float>(gm.state().powerRequiredForThisLevel));
  GameManagerAccess::State(gm).time = 1;
  ASSERT_TRUE(PlayTheRun(gm, 90));
  ASSERT_TRUE(gm.state().isWin);
  world.Step(0.6);  // the end screen's delay
  EXPECT_EQ(SaveManager::LoadInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, -1), 0);
}

}  // namespace
}  // namespace pitmaw::testing
