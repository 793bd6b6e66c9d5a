/*
 * Drives the resident ad facade through the game manager's ShowRV and checks when a request pays,
 * when the game is paused and when the availability event is raised. A request goes from the
 * manager to the facade and on to the simulated service, whose started, rewarded, closed and
 * failed events come back the same way. Some tests let frames play a simulated video, while
 * scripted ones send the events by hand in a chosen order. Pausing shows in the global time scale
 * and audio listener, which teardown puts back for the next test.
 */
#include "game/services/Advert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "game/services/AdImpressionHook.h"
#include "game/services/RewardedVideoOverlayCanvas.h"
#include "game/session/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::RewardedVideoService;
using engine::RewardedVideoSettings;
using engine::SceneManager;
using pitmaw::advert;
using pitmaw::GameManager;
using pitmaw::SaveManager;
using pitmaw::testing::TestWorld;

// A resident ad facade (as the boot scene makes it) and a game scene with its game manager, over
// the simulated ad service driven by the frame.
class AdvertTest : public ::testing::Test {
 protected:
  // The listener is added before either scene loads, so it also hears events raised during
  // loading. The availability test relies on there being none, as it expects a count of exactly 1
  // after its first Configure.
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    service.Reset();
    world.engine.AddSystem(service);
    auto& sm = SceneManager::Get();
    sm.Register("Boot", [](engine::Scene& s) { s.CreateObject("advert").AddComponent<advert>(); });
    sm.Register("Game", [](engine::Scene& s) { s.CreateObject("GameManager").AddComponent<GameManager>(); });
    availabilityToken = GameManager::OnRVAvailabiltyChanged.AddListener([this] { ++availabilityEvents; });
    sm.LoadScene("Boot");
    world.Frames(1);
    sm.LoadScene("Game");
    world.Frames(3);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both
    // pointers without checking them.
    ASSERT_NE(advert::instance, nullptr);
    ASSERT_NE(GameManager::gm, nullptr);
  }
  // The listener holds a pointer to this fixture and the event is static, so it has to be removed
  // here; a later raise would otherwise call into a destroyed object. Pause state is reset too,
  // since a failed test may stop in the middle of a video.
  void TearDown() override {
    GameManager::OnRVAvailabiltyChanged.RemoveListener(availabilityToken);
    world.engine.RemoveSystem(service);
    service.Reset();
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetVolume(1);
    engine::AudioListener::SetPause(false);
    engine::Storage::Close();
  }

  void Configure(const RewardedVideoSettings& s) { service.Configure(s); }
  // The callback only counts, so `payouts` tells how many times the requests made through this
  // helper were paid.
  void ShowRV(const char* placement = "Revive") {
    GameManager::gm->ShowRV([this] { ++payouts; }, placement);
  }
  // Time scale, volume and the pause flag must all agree. A half-paused game satisfies neither
  // this nor GameRunning, so a resume that forgets one of the three is caught.
  static bool GamePaused() {
    return engine::Time::timeScale() == 0 && engine::AudioListener::volume() == 0 &&
           engine::AudioListener::pause();
  }
  static bool GameRunning() {
    return engine::Time::timeScale() == 1 && engine::AudioListener::volume() == 1 &&
           !engine::AudioListener::pause();
  }

  TestWorld world;  // first: the service below is its engine's
  RewardedVideoService& service = RewardedVideoService::Instance();
  int payouts = 0;
  int availabilityEvents = 0;
  engine::Signal<>::Token availabilityToken = 0;
};

TEST_F(AdvertTest, AVideoPausesAndMutesWhilePlayingThenPaysOnceAndResumes) {
  ShowRV("Revive");
  EXPECT_EQ(advert::instance->rewardFor, "Revive");
  world.Frames(1);
  EXPECT_TRUE(GamePaused()) << "started: time scale 0, silent";
  // The video keeps running although the time scale is 0. It has not paid after about 2.5 s but
  // has by about 3.5 s, so these two steps bracket the moment of the reward.
  world.Step(2.5);
  EXPECT_EQ(payouts, 0);
  EXPECT_TRUE(GamePaused());
  world.Step(1.0);
  EXPECT_EQ(payouts, 1);
  EXPECT_TRUE(GameRunning());
  // The default of -1 tells a key that was never written from one that holds 0.
  EXPECT_EQ(SaveManager::LoadInt("FirstRV", -1), 1);
  EXPECT_EQ(SaveManager::LoadInt("FirstSessionRV", -1), 1);
}

TEST_F(AdvertTest, FirstRVIsWrittenOnlyWhenAbsentAndTheSessionFlagOnlyFromZero) {
  // A paid video writes 1 when the key is absent, so a seeded 7 would show an overwrite.
  SaveManager::SaveInt("FirstRV", 7);
  SaveManager::SaveInt("FirstSessionRV", 0);
  ShowRV();
  world.Step(4);
  ASSERT_EQ(payouts, 1);
  EXPECT_EQ(SaveManager::LoadInt("FirstRV", -1), 7) << "a later paid video leaves FirstRV as it is";
  EXPECT_EQ(SaveManager::LoadInt("FirstSessionRV", -1), 1);
}

TEST_F(AdvertTest, NoVideoRaisesTheAvailabilityEventAtOnceAndAgainWhenThePollFindsOne) {
  // The video becomes available at 4.5 s, between the polls at 3 s and 6 s. The steps below stop
  // at 4.0, 5.0 and 6.2 s, so the service's own report and the poll's event are counted apart.
  Configure({.availability = RewardedVideoSettings::Availability::AfterDelay, .delaySeconds = 4.5f});
  EXPECT_EQ(availabilityEvents, 1) << "the service reports that videos went away";
  // Clears the event that Configure raised, so the counts below start at the request.
  availabilityEvents = 0;
  ShowRV();
  EXPECT_EQ(availabilityEvents, 1) << "raised at once";
  world.Step(4.0);
  EXPECT_EQ(availabilityEvents, 1) << "the poll at 3 s still finds none";
  world.Step(1.0);
  EXPECT_EQ(availabilityEvents, 2) << "the service reports the new video";
  world.Step(1.2);
  EXPECT_EQ(availabilityEvents, 3) << "the 3 s poll finds it at 6 s and raises the event once more";
  world.Step(10);
  EXPECT_EQ(availabilityEvents, 3) << "the poll ended";
  EXPECT_EQ(payouts, 0) << "an unavailable request is not queued";
  EXPECT_EQ(service.showCount(), 0);
  EXPECT_TRUE(GameRunning());
}

TEST_F(AdvertTest, AHighValueVideoIsShownInsteadUnderTheSamePlacement) {
  Configure({.highValue = true});
  ShowRV("FortuneWheel");
  EXPECT_TRUE(service.lastVideo().highValue);
  EXPECT_EQ(service.lastVideo().placement, "FortuneWheel");
  EXPECT_GE(service.preloadCount(), 1) << "the facade asks for the high-value video when enabled";
  world.Step(4);
  EXPECT_EQ(payouts, 1);
}

// The service's events for one video in any order and number: the reward is granted at most
// once, only on a rewarded event, and the game always runs again once the video has closed.
TEST_F(AdvertTest, AnyOrderOrNumberOfEventsPaysAtMostOnceAndLeavesTheGameRunning) {
  struct Case {
    const char* name;
    std::vector<char> events;  // s started, r rewarded, c closed, f failed
    // The expected number of payouts for the case; the plain `payouts` in the loop is the
    // fixture's counter of what was really paid.
    int payouts;
  };
  // A reward that follows the close still pays, so closing alone must not settle a request as
  // unpaid for good. A start that follows the close must not pause the game, because no further
  // close would come to resume it.
  const std::vector<Case> cases = {
      {"started rewarded closed", {'s', 'r', 'c'}, 1},
      {"started closed rewarded", {'s', 'c', 'r'}, 1},
      {"rewarded twice", {'s', 'r', 'r', 'c'}, 1},
      {"rewarded after closed, twice", {'s', 'c', 'r', 'r'}, 1},
      {"closed early", {'s', 'c'}, 0},
      {"never pays", {'s', 'c', 'c'}, 0},
      {"started arrives after closed", {'c', 's'}, 0},
      {"started twice", {'s', 's', 'r', 'c'}, 1},
      {"failed after started", {'s', 'f'}, 0},
      {"failed before started", {'f'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure({.scripted = true});
    // The cases share one facade and one game manager, so a case also fails if the one before it
    // left a request or a pause behind. Only the counter is reset by hand.
    payouts = 0;
    ShowRV("RewardMultiplier");
    world.Frames(1);
    for (char e : c.events) {
      if (e == 's') service.SendStarted();
      if (e == 'r') service.SendRewarded();
      if (e == 'c') service.SendClosed();
      if (e == 'f') service.SendFailed();
    }
    // Two frames pass before the checks, so a payout or a resume put off to a later frame is still
    // counted.
    world.Frames(2);
    EXPECT_EQ(payouts, c.payouts);
    EXPECT_TRUE(GameRunning());
  }
}

TEST_F(AdvertTest, ALateEventOfAnEarlierVideoIsIgnored) {
  Configure({.scripted = true});
  ShowRV("Revive");
  service.SendStarted();
  service.SendClosed();  // the first video leaves without paying
  // Kept as a copy, because the next request replaces the service's last video and the late events
  // below need the identity of the first.
  const engine::RewardedVideoInfo first = service.lastVideo();
  world.Frames(1);

  int second = 0;
  GameManager::gm->ShowRV([&second] { ++second; }, "MysteryBox");
  service.SendStarted();
  ASSERT_TRUE(GamePaused());
  // The signals are raised directly with the first video's info, while the second video is the one
  // playing. The facade has to compare the info with its current request rather than trust that an
  // event belongs to it.
  service.rewarded.Invoke(engine::RewardedVideoReward{}, first);
  service.closed.Invoke(first);
  // The sum covers both ways to go wrong: paying the old callback late, or paying the new one for
  // the old video.
  EXPECT_EQ(payouts + second, 0) << "the first video's late reward pays neither request";
  EXPECT_TRUE(GamePaused()) << "the first video's late close does not resume the second";
  service.SendRewarded();
  service.SendClosed();
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(GameRunning());
}

TEST_F(AdvertTest, TheOverlayShowsTheVideoAndItsCloseButtonEndsItWithoutAReward) {
  auto* overlay =
      advert::instance->gameObject().GetComponentInChildren<pitmaw::RewardedVideoOverlayCanvas>(true);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(service.overlay(), overlay);
  ShowRV();
  world.Frames(1);
  ASSERT_TRUE(overlay->panel()->activeInHierarchy());
  world.Step(1.0);
  EXPECT_EQ(overlay->countdownText()->text(), "2");
  overlay->closeButton()->Press();
  EXPECT_FALSE(overlay->panel()->activeInHierarchy());
  // Four seconds run past the point where an uninterrupted video would have paid, so a reward
  // still pending after the close would show up here.
  world.Step(4);
  EXPECT_EQ(payouts, 0);
  EXPECT_TRUE(GameRunning());
}

TEST_F(AdvertTest, AVideoThatNeverPaysGrantsNothingAndTheGameRunsAfterItCloses) {
  Configure({.pays = false});
  ShowRV();
  world.Frames(1);
  EXPECT_TRUE(GamePaused());
  world.Step(4);
  EXPECT_EQ(payouts, 0);
  // FirstRV stays absent after a video that started and closed, so the key marks a paid video and
  // not merely a shown one.
  EXPECT_FALSE(SaveManager::KeyExists("FirstRV"));
  EXPECT_TRUE(GameRunning());
}

TEST_F(AdvertTest, AdStateTakesOnlyOpenAndClose) {
  advert& a = *advert::instance;
  // Text that matches neither word must leave the state alone. This is checked from both sides:
  // "pause" does not stop a running game, and "Close" does not resume a paused one.
  a.adState("pause");
  EXPECT_TRUE(GameRunning());
  a.adState("open");
  EXPECT_TRUE(GamePaused());
  a.adState("Close");
  EXPECT_TRUE(GamePaused()) << "the text is matched exactly";
  a.adState("close");
  EXPECT_TRUE(GameRunning());
}

TEST_F(AdvertTest, TheFacadeSurvivesSceneLoadsAndADuplicateDestroysItself) {
  advert* first = advert::instance;
  SceneManager::Get().LoadScene("Boot");  // builds a second facade
  world.Frames(2);
  EXPECT_EQ(advert::instance, first);
  int facades = 0;
  // The resident scene must hold one facade and the active scene none. Checking only the first
  // would miss a duplicate that stayed behind in the scene that built it.
  for (const auto* root : SceneManager::Get().residentScene().rootObjects())
    facades += root->GetComponent<advert>() != nullptr ? 1 : 0;
  EXPECT_EQ(facades, 1);
  EXPECT_EQ(SceneManager::Get().activeScene().Find("advert"), nullptr);
  // A second listener here would mean that the duplicate subscribed and never let go, so one video
  // would be handled twice.
  EXPECT_EQ(service.started.ListenerCount(), 1u) << "only the resident facade listens";

  // Loading Game again replaces the manager from set-up, so the facade must reach the current one
  // and not a pointer kept from before.
  SceneManager::Get().LoadScene("Game");
  world.Frames(3);
  ShowRV();
  world.Step(4);
  EXPECT_EQ(payouts, 1) << "the resident facade pays into the new scene's game manager";
}

TEST_F(AdvertTest, TheImpressionHookSendsAnAnalyticsEventPerVideoStarted) {
  // Cleared first, so the count of 1 comes from this video alone, and again at the end so later
  // tests do not see it.
  engine::Analytics::ClearMemory();
  // The hook is added and given a frame before the request, since it has to be listening when the
  // video starts.
  SceneManager::Get().activeScene().CreateObject("hook").AddComponent<pitmaw::AdImpressionHook>();
  world.Frames(1);
  ShowRV("Shop_EarnDiamonds");
  world.Step(4);
  EXPECT_EQ(engine::Analytics::Count("Impression"), 1u);
  engine::Analytics::ClearMemory();
}

}  // namespace
