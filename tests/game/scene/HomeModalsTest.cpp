// The home screen's modal screens in the game scene: the settings panel and the privacy screen
// it opens, the rating prompt and the store's dialog behind RATE, that a tap on any open modal
// never starts play, and that play hides every one still open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/services/Haptics.h"
#include "engine/services/NetworkReachability.h"
#include "engine/services/PrivacyService.h"
#include "engine/services/StoreReviewService.h"
#include "game/services/AudioManager.h"
#include "game/services/RatingManager.h"
#include "game/services/SettingsPanel.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using nlohmann::json;

TEST_F(HomeScreenTest, TheSettingsPanelSwitchesSoundAndOpensThePrivacyScreen) {
  GameManager& gm = Home();
  ASSERT_TRUE(Shown("SettingsButton"));
  ASSERT_NE(AudioManager::instance, nullptr);
  Press("SettingsButton");
  world.Step(0.4);
  EXPECT_FALSE(gm.state().started);
  engine::GameObject* panel = Find("SettingsPanel");
  EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition().x, -30) << "slid in";

  Press("SoundToggle");
  Press("MusicToggle");
  EXPECT_FALSE(AudioManager::instance->isSoundEnabled());
  EXPECT_FALSE(AudioManager::instance->isMusicEnabled());
  EXPECT_EQ(SaveManager::LoadInt(SettingsPanel::KEY_SOUND, -1), 0);
  EXPECT_EQ(SaveManager::LoadInt(SettingsPanel::KEY_MUSIC, -1), 0);
  Press("HapticToggle");
  EXPECT_FALSE(engine::Haptics::enabled());
  engine::Haptics::ResetRecord();

  Press("PrivacyButton");
  ASSERT_TRUE(Shown("PrivacyPanel"));
  Press("AnalyticsToggle");
  Press("PrivacySaveButton");
  EXPECT_FALSE(Shown("PrivacyPanel"));
  EXPECT_TRUE(engine::PrivacyService::Instance().choices().analytics);
  EXPECT_FALSE(engine::PrivacyService::Instance().choices().personalisedAds);
  EXPECT_FALSE(gm.state().started) << "nothing of the settings started play";

  // The next attempt's panel applies what was stored.
  Home();
  EXPECT_FALSE(AudioManager::instance->isSoundEnabled());
  EXPECT_FALSE(AudioManager::instance->bgMusicSource->isPlaying());
}

TEST_F(HomeScreenTest, RateOpensTheStoresDialogAndTheAnswerCloses) {
  Home({{"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 0}});
  ASSERT_TRUE(Shown("RatingPanel"));
  ASSERT_TRUE(RatingManager::instance->ShouldShowPopup());
  Press("RatingRateButton");
  world.Step(0.3);
  EXPECT_FALSE(Shown("RatingPanel"));
  ASSERT_TRUE(Shown("StoreReviewPanel"));
  Press("StoreReviewSubmitButton");
  EXPECT_TRUE(Shown("StoreReviewPanel")) << "no star picked yet";
  Press("StoreReviewStar4");
  Press("StoreReviewSubmitButton");
  EXPECT_FALSE(Shown("StoreReviewPanel"));
  EXPECT_EQ(engine::StoreReviewService::Instance().lastRating(), 4);
  EXPECT_EQ(SaveManager::LoadInt(RatingManager::KEY_RATING, 0), 1);
  EXPECT_FALSE(GameManager::gm->state().started);
}

TEST_F(HomeScreenTest, ATapOnAnyOpenModalNeverStartsPlay) {
  struct Case {
    const char* modal;
    json remote;
    int failures;                // in a row before this attempt (3 opens the combo at level 1)
    std::function<void()> open;  // null: the scene start opens it
  };
  const Case cases[] = {
      {"PowerupComboPanel", json::object(), 3, nullptr},
      {"PowerupPopup", {{"B_POWERUPS_AS_POPUP", true}, {"I_POWERUPS_AS_POPUP_CHANCE", 100}}, 0, nullptr},
      {"RatingPanel", {{"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 0}}, 0, nullptr},
      {"SettingsPanel", json::object(), 0, [this] { Press("SettingsButton"); }},
      {"PrivacyPanel", json::object(), 0, [] { engine::PrivacyService::Instance().ShowPrivacySettings(); }},
      {"StoreReviewPanel", json::object(), 0, [] { engine::StoreReviewService::Instance().RequestReview(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modal);
    SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, c.failures);
    GameManager& gm = Home(c.remote);
    if (c.open) c.open();
    world.Step(0.5);
    engine::GameObject* modal = Find(c.modal);
    ASSERT_TRUE(modal && modal->activeInHierarchy());
    // Its corner, or (the settings panel) its title: no button there.
    engine::Vector2 min, max;
    engine::ScreenRectOf(*modal->rectTransform(), min, max);
    Tap({min.x + 6, max.y - 6});
    EXPECT_FALSE(gm.state().started);
    engine::PrivacyService::Instance().CloseSettings();
    engine::StoreReviewService::Instance().NotNow();
  }
}

// The modals that open by themselves queue: one is up at a time, the next opens when it closes,
// and play drops the ones still waiting.
TEST_F(HomeScreenTest, HomeModalsOpenOneAtATimeAndPlayDropsTheRest) {
  SaveManager::SaveInt(GameManager::KEY_COMBO_ATTEMPTS, 3);
  GameManager& gm = Home({{"B_POWERUPS_AS_POPUP", true}, {"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 0}});
  Views(gm).home.powerupPopup->SetActive(true);  // the combo put it down; it waits its turn
  world.Step(0.5);
  const std::vector<std::string> modals = {"PowerupComboPanel", "PowerupPopup", "RatingPanel"};
  auto up = [&] {
    std::vector<std::string> shown;
    for (const std::string& name : modals)
      if (Shown(name)) shown.push_back(name);
    return shown;
  };
  const std::vector<std::string> first = up();
  ASSERT_EQ(first.size(), 1u) << "one modal at a time";
  Find(first[0])->SetActive(false);  // as its close button does
  world.Frames(2);
  const std::vector<std::string> second = up();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]) << "the next in line opened";

  Press("SettingsButton");
  world.Step(0.5);
  EXPECT_TRUE(Shown("SettingsPanel"));
  gm.Play();  // a button or a script starts play under them
  world.Frames(1);
  for (const std::string& name : modals) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_FALSE(Shown("SettingsPanel"));
  EXPECT_FALSE(Shown("SettingsButton"));
  EXPECT_FALSE(RatingManager::instance->ShouldShowPopup());
  world.Step(2.5);
  for (const std::string& name : modals) EXPECT_FALSE(Shown(name)) << name << " came back during play";
  EXPECT_FALSE(Shown("PowerupComboCloseButton")) << "a pending close button does not come back";
}

// A new player offline: the no-internet popup and the welcome card never show together; the one
// that waited opens once the other is gone.
TEST_F(HomeScreenTest, TheNoInternetPopupAndTheWelcomeCardTakeTurns) {
  engine::NetworkReachability::Override(engine::Reachability::NotReachable);
  StartAttempt();
  world.Step(2.5);
  const bool card = Shown("FirstTutorialCanvas"), popup = Shown("NoInternetPanel");
  EXPECT_NE(card, popup) << "exactly one of them is up";
  engine::NetworkReachability::Override(engine::Reachability::ViaLocalAreaNetwork);
  if (popup) {
    Press("ReconnectButton");
  } else {
    Press("FirstTutorialOkButton");
  }
  world.Step(2.5);
  EXPECT_EQ(Shown("FirstTutorialCanvas"), popup);
  EXPECT_EQ(Shown("NoInternetPanel"), card);
  engine::NetworkReachability::Override(std::nullopt);
}

}  // namespace
}  // namespace pitmaw::testing
