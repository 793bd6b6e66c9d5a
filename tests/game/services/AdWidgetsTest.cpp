/*
 * Tests two widgets built around rewarded videos: a cover that lies over a video button, and a
 * popup that grants a gem for a watched video. Set-up loads a boot scene with the ad facade and
 * then a game scene with a game manager and a gem wallet; the tests build the widgets' objects and
 * wire their fields by hand. Availability changes travel from the simulated service through the
 * facade to the game manager's static event, which the cover listens to. The service, that event
 * and the analytics memory outlive a single test, so what one test changes there has to be undone.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/services/Advert.h"
#include "game/services/CurrencyRVPopup.h"
#include "game/services/RVLoadingOverlay.h"
#include "game/session/GameManager.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::RewardedVideoService;
using engine::RewardedVideoSettings;
using engine::SceneManager;
using pitmaw::GameManager;
using pitmaw::testing::TestWorld;

// The resident facade, a game manager with a gem wallet, and whatever a test adds to the scene.
class AdWidgetsTest : public ::testing::Test {
 protected:
  // The service is a singleton, so it is reset before this world's engine starts to drive it. Boot
  // is loaded before Game because the facade has to be resident by the time the game scene's
  // widgets ask for videos.
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    service.Reset();
    world.engine.AddSystem(service);
    auto& sm = SceneManager::Get();
    sm.Register("Boot", [](engine::Scene& s) { s.CreateObject("advert").AddComponent<pitmaw::advert>(); });
    sm.Register("Game", [](engine::Scene& s) {
      auto& gm = s.CreateObject("GameManager").AddComponent<GameManager>();
      auto& gems = s.CreateObject("Gems").AddComponent<pitmaw::CurrencyManager>();
      gems.KEY_CURRENCY_OWNED = "DiamondsOwned";
      // No real game scene is built here, so the wallet is handed to the manager directly; the
      // popup's gem is later counted in this one.
      pitmaw::testing::GameManagerAccess::Managers(gm).diamondManager = &gems;
    });
    sm.LoadScene("Boot");
    world.Frames(1);
    sm.LoadScene("Game");
    world.Frames(3);
  }
  // The service outlives the world, so it is taken out of the engine before the engine goes. The
  // time scale is set back to 1 in case a test ended while a video held the game paused.
  void TearDown() override {
    world.engine.RemoveSystem(service);
    service.Reset();
    engine::Time::SetTimeScale(1);
    engine::Storage::Close();
  }
  GameObject& Create(const char* name, engine::Transform* parent = nullptr) {
    return SceneManager::Get().activeScene().CreateObject(name, parent);
  }

  TestWorld world;  // first: the service below is its engine's
  RewardedVideoService& service = RewardedVideoService::Instance();
};

TEST_F(AdWidgetsTest, TheLoadingOverlayCoversTheButtonExactlyWhileNoVideoIsReady) {
  service.Configure({.availability = RewardedVideoSettings::Availability::Never});
  GameObject& cover = Create("Cover");
  GameObject& holder = Create("Holder");
  // The holder is inactive while the component is added, so the overlay's fields can be set before
  // its enabling runs. canCheck is set to false first, so finding it true afterwards proves that
  // enabling changed it.
  holder.SetActive(false);
  auto& overlay = holder.AddComponent<pitmaw::RVLoadingOverlay>();
  overlay._loadingOverlay = &cover;
  overlay.canCheck = false;
  holder.SetActive(true);
  EXPECT_TRUE(overlay.canCheck) << "enabling sets canCheck again";
  EXPECT_TRUE(cover.activeSelf()) << "checked at once when enabled";

  // One more round of disabling and enabling would leave two listeners if enabling subscribed
  // without disabling or a guard making up for it.
  holder.SetActive(false);
  holder.SetActive(true);
  EXPECT_EQ(GameManager::OnRVAvailabiltyChanged.ListenerCount(), 1u) << "never subscribed twice";

  service.Configure({});  // videos are back: the service reports it, the facade raises the event
  EXPECT_FALSE(cover.activeSelf());
  service.Configure({.availability = RewardedVideoSettings::Availability::Never});
  EXPECT_TRUE(cover.activeSelf());

  engine::Destroy(holder);
  // The frame gives the destruction time to run before the listeners are counted.
  world.Frames(1);
  EXPECT_EQ(GameManager::OnRVAvailabiltyChanged.ListenerCount(), 0u)
      << "a destroyed overlay leaves no listener";
}

TEST_F(AdWidgetsTest, PressingTheOverlayShakesTheButtonAndChecksAgain) {
  GameObject& cover = Create("Cover");
  GameObject& button = Create("Button");
  auto& overlay = Create("Holder").AddComponent<pitmaw::RVLoadingOverlay>();
  overlay._loadingOverlay = &cover;
  overlay._transformToShake = &button.transform();
  // The cover starts active, so its disappearance shows that the press itself checked availability
  // again.
  cover.SetActive(true);
  overlay.ShowShakeFeedback();
  EXPECT_FALSE(cover.activeSelf()) << "a video is available now";
  // Angles are read from 0 to 360 here, so the first swing of -5 degrees reads as 355.
  EXPECT_NEAR(button.transform().localEulerAngles().z, 355, 0.01f);
  world.Step(0.1);
  const float midway = button.transform().localEulerAngles().z;
  // Upright may read as just above 0 or just below 360, so the check leaves out half a degree on
  // both sides.
  EXPECT_TRUE(midway > 0.5f && midway < 359.5f) << "still shaking: " << midway;
  world.Step(0.2);
  EXPECT_NEAR(button.transform().localEulerAngles().z, 0, 0.01f) << "three swings, then upright";
}

TEST_F(AdWidgetsTest, TheGemsPopupOffersAVideoAndLetsTheGemsFlyInWhileStayingOpen) {
  engine::Analytics::ClearMemory();
  GameObject& panel = Create("RVPanel");
  GameObject& popupBox = Create("RVPopup", &panel.transform());
  // The label is created directly because the Create helper does not pass a kind, and this object
  // is made as a Rect to carry the text.
  GameObject& label =
      SceneManager::Get().activeScene().CreateObject("Text", &popupBox.transform(), GameObject::Kind::Rect);
  auto& text = label.AddComponent<engine::Text>();
  GameObject& blocker = Create("TouchBlocker");
  GameObject& close = Create("Close");
  // Both start inactive, so the later checks see the popup itself switch them on.
  panel.SetActive(false);
  close.SetActive(false);
  auto& popup = Create("Popup").AddComponent<pitmaw::CurrencyRVPopup>();
  popup._RVPanel = &panel;
  popup._RVPopup = &popupBox.transform();
  popup._RVPopupText = &text;
  popup._touchBlocker = &blocker;
  popup._closeButton = &close;

  popup.EnableRVPopup("Weapons");
  EXPECT_EQ(text.text(), "<size=90>+1</size> <sprite=0>");
  ASSERT_FALSE(engine::Analytics::Events().empty());
  EXPECT_EQ(engine::Analytics::Events().back().detail, "NotEnoughGemsPopup_Weapons");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(blocker.activeSelf());
  EXPECT_FLOAT_EQ(popupBox.transform().localScale().x, 0);
  world.Step(0.25);
  EXPECT_NEAR(popupBox.transform().localScale().x, 1, 1e-4f);
  EXPECT_FALSE(close.activeSelf()) << "the close button waits iap_close_button_delay (2 s)";
  // With the 0.25 s already stepped this makes 2.25 s, just past the close button's 2 s delay.
  world.Step(2);
  EXPECT_TRUE(close.activeSelf());

  auto* gems = GameManager::gm->managers().diamondManager;
  // A granted gem is in flight first and owned once it lands. The sum of the two rises by one at
  // the grant and stays the same at the landing, so the check below does not depend on how far the
  // gem has flown.
  const int64_t before = gems->GetTotalCurrencyOwned() + gems->GetCurrencyInFlight();
  popup.RVPopupClaimClicked();
  EXPECT_EQ(service.lastVideo().placement, "NotEnoughGemsPopup");
  world.Step(3.5);
  EXPECT_EQ(gems->GetTotalCurrencyOwned() + gems->GetCurrencyInFlight(), before + 1) << "one gem granted";
  EXPECT_TRUE(blocker.activeSelf()) << "taps are blocked while the gems fly";
  world.Step(1);
  EXPECT_FALSE(blocker.activeSelf());
  EXPECT_TRUE(panel.activeSelf()) << "the popup stays open";
  EXPECT_TRUE(close.activeSelf());

  popup.CloseButtonClicked();
  world.Step(0.3);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(close.activeSelf());
  // Closing leaves the button at scale 0, so opening again has to restore the scale as well as
  // activate it; otherwise the button would be active but invisible. The second opening below
  // checks both.
  EXPECT_FLOAT_EQ(close.transform().localScale().x, 0);

  popup.EnableRVPopup("Skins");
  world.Step(2.5);
  EXPECT_TRUE(close.activeSelf());
  EXPECT_NEAR(close.transform().localScale().x, 1, 1e-4f) << "the close button is visible again";
  engine::Analytics::ClearMemory();
}

}  // namespace
