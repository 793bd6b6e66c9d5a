// The reward multiplier on a small headless scene: the game manager with its two wallets, the
// ad facade over the scripted video service (the test sends the video's events itself, in any
// order), and a meter of five waypoints whose needle really turns.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/rewards/RewardMultiplier.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

using engine::Analytics;
using engine::RewardedVideoService;

// Waypoint angles in degrees, 36 apart; this spacing gives the travel time checked in the first
// case.
constexpr float kAngles[] = {72, 36, 0, -36, -72};

// One value per waypoint, in a list for each direction and mode. The two normal lists differ at
// waypoints 1 and 3, and the two super lists differ throughout, so a label there shows which
// direction's list was read.
struct Tables {
  std::vector<double> forward{1.5, 2, 3, 4, 5};
  std::vector<double> backward{1.5, 2.5, 3, 3.5, 5};
  std::vector<double> superForward{10, 20, 30, 40, 50};
  std::vector<double> superBackward{11, 21, 31, 41, 51};
};

// Resource events of coins or gems with that item id, as (amount) in order.
std::vector<double> Resources(const std::string& currency, const std::string& itemId) {
  // The item id is matched as a substring of the event's detail, so an id that is part of another
  // one would pick up both. Amounts are returned instead of a sum, so a payment made twice shows
  // as two entries.
  std::vector<double> out;
  for (const auto& e : Analytics::Events())
    if (e.kind == "resource" && e.name == currency && e.detail.find(itemId) != std::string::npos)
      out.push_back(e.value);
  return out;
}

// An ad event under the placement counts whatever its name; the case that uses this reads it right
// after the meter opens, before a video is asked for.
size_t Suggestions(const std::string& placement) {
  size_t n = 0;
  for (const auto& e : Analytics::Events())
    if (e.kind == "ad" && e.detail == placement) ++n;
  return n;
}

// Cases call Build, then Open, then drive the meter and send the video's events. The object
// pointers are filled in by Populate when the scene loads, so those from an earlier Build must not
// be used after the next one.
class RewardMultiplierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Storage is opened on this world's own folder, and the shared analytics and remote values are
    // cleared of what an earlier case left. Registering a scene builds nothing yet: Populate runs
    // when Build loads it.
    engine::Storage::Open(world.saveDir);
    Analytics::ClearMemory();
    engine::RemoteValues::Instance().Reset();
    // The video service is a shared instance, not part of this world, so it is added to the engine
    // by hand and taken out again in TearDown while the world still exists.
    world.engine.AddSystem(RewardedVideoService::Instance());
    engine::SceneManager::Get().Register("Rewards", [this](engine::Scene&) { Populate(); });
    engine::SceneManager::Get().Register("Empty", [](engine::Scene&) {});
  }
  void TearDown() override {
    world.engine.RemoveSystem(RewardedVideoService::Instance());
    RewardedVideoService::Instance().Reset();
    engine::RemoteValues::Instance().Reset();
    engine::Storage::Close();
  }

  // A fresh scene with empty wallets and the meter still hidden; super mode set on the resident
  // holder of the remote values, as its scene object would set it.
  void Build(bool superOn = false, int frequency = 3) {
    // Balances saved by one row of a table would carry over into the next, so both keys are
    // deleted before the scene and its wallets are made.
    SaveManager::DeleteKey("CoinsOwned");
    SaveManager::DeleteKey("DiamondsOwned");
    Videos().Reset();  // no video of an earlier case left on screen
    Videos().Configure({.scripted = true});
    engine::SceneManager::Get().LoadScene("Rewards");
    // The frames let the load and the start-up of the new objects run before ABTest::instance is
    // read.
    world.Frames(3);
    ASSERT_NE(ABTest::instance, nullptr);
    // The mode is set before Open, because the meter decides on super mode as it opens.
    ABTest::instance->super_coin_multiplier = superOn;
    ABTest::instance->super_coin_multiplier_frequency = frequency;
  }
  // The wallets are made before the manager that refers to them. The meter comes last and is left
  // inactive with its fields filled in, so it does not open before Open shows it.
  void Populate() {
    engine::CreateGameObject("ABTest").AddComponent<ABTest>();
    engine::CreateGameObject("advert").AddComponent<advert>().showOverlay = false;
    auto& holders = engine::CreateGameObject("wallets");
    coins = &engine::CreateGameObject("coins", &holders.transform()).AddComponent<CurrencyManager>();
    gems = &engine::CreateGameObject("gems", &holders.transform()).AddComponent<CurrencyManager>();
    // Both wallets start with the same default key, so the gems need one of their own or the two
    // balances would be stored in one place.
    gems->KEY_CURRENCY_OWNED = "DiamondsOwned";
    auto& hub = engine::CreateGameObject("GameManager");
    // Kept inactive until Configure has handed over the wallets, so the manager starts up with its
    // references set.
    hub.SetActive(false);
    gm = &hub.AddComponent<GameManager>();
    GameManager::Managers managers;
    managers.coinManager = coins;
    managers.diamondManager = gems;
    gm->Configure({}, managers, {});
    hub.SetActive(true);

    auto& root = engine::CreateUIObject("RewardMultiplier");
    root.SetActive(false);
    meter = &root.AddComponent<RewardMultiplier>();
    // The order of the angles fixes the indices: waypoint 0 stands at 72 degrees, waypoint 2
    // upright at 0 and waypoint 4 at -72.
    for (float angle : kAngles) {
      auto& point = engine::CreateUIObject("WayPoint", &root.transform());
      point.transform().SetLocalEulerAngles({0, 0, angle});
      meter->wayPoints.push_back(&point.transform());
    }
    meter->hand = &engine::CreateUIObject("Hand", &root.transform()).transform();
    meter->rewardValue =
        &engine::CreateUIObject("RewardValue", &root.transform()).AddComponent<engine::Text>();
    meter->noThanksButton = &engine::CreateUIObject("NoThanks", &root.transform());
    meter->touchBlocker = &engine::CreateUIObject("Blocker", &root.transform());
    // Blocker, gem and super display start hidden, so finding one of them active later means that
    // the meter showed it.
    meter->touchBlocker->SetActive(false);
    meter->gemReward = &engine::CreateUIObject("Gem", &root.transform());
    meter->gemReward->SetActive(false);
    meter->superMultiplierUI = &engine::CreateUIObject("Super", &root.transform());
    meter->superMultiplierUI->SetActive(false);
    meter->multiplierValues_clockwise = tables.forward;
    meter->multiplierValues_counterClockwise = tables.backward;
    meter->superMultiplierValues_clockwise = tables.superForward;
    meter->superMultiplierValues_counterClockwise = tables.superBackward;
    meter->baseCoinsEarned = base;
  }

  // Shows the meter (its opening runs on the first frame).
  void Open() {
    meter->gameObject().SetActive(true);
    world.Frames(1);
  }
  // Steps frames until the needle's target waypoint changes; the new target.
  int NextArrival() {
    // The loop gives up after 120 frames. With a stopped needle it returns the old target, which
    // the caller's comparison then reports, instead of hanging.
    const int from = meter->wayPoint;
    for (int i = 0; i < 120 && meter->wayPoint == from; ++i) world.Frames(1);
    return meter->wayPoint;
  }
  // Runs the needle until it heads for `target` moving in `direction`.
  void HeadFor(int target, int direction) {
    // A trip there and back has 8 arrivals (1 to 4 forward, 3 to 0 backward), so 20 tries go
    // through the whole cycle more than twice before the asserts give up.
    for (int i = 0; i < 20 && !(meter->wayPoint == target && meter->dir == direction); ++i) NextArrival();
    ASSERT_EQ(meter->wayPoint, target);
    ASSERT_EQ(meter->dir, direction);
  }
  // Coins still flying to the wallet count too, so a payment is seen in full whether or not its
  // icons have landed.
  int64_t Coins() const { return coins->GetTotalCurrencyOwned() + coins->GetCurrencyInFlight(); }
  int64_t Gems() const { return gems->GetTotalCurrencyOwned() + gems->GetCurrencyInFlight(); }
  RewardedVideoService& Videos() { return RewardedVideoService::Instance(); }

  TestWorld world;
  Tables tables;
  int64_t base = 250;
  GameManager* gm = nullptr;
  CurrencyManager* coins = nullptr;
  CurrencyManager* gems = nullptr;
  RewardMultiplier* meter = nullptr;
};

TEST_F(RewardMultiplierTest, TheNeedlePingPongsAndTheLabelShowsTheTargetsCoinsByDirection) {
  Build();
  Open();
  EXPECT_EQ(meter->wayPoint, 0);
  EXPECT_EQ(meter->rewardValue->text(), "<sprite=0> 375") << "base 250, forward 1.5 at waypoint 0";
  EXPECT_EQ(Suggestions("RewardMultiplier"), 1u);

  // One full cycle and the start of the next. Waypoints 1 and 3 tell the lists apart: 250 x 2 =
  // 500 forward against 250 x 2.5 = 625 backward, and 250 x 4 = 1000 against 250 x 3.5 = 875. At
  // an end waypoint the direction is still that of the arrival; it turns with the next target.
  struct Visit {
    int wayPoint, dir;
    const char* label;
  } expected[] = {{1, 1, "<sprite=0> 500"},  {2, 1, "<sprite=0> 750"},  {3, 1, "<sprite=0> 1000"},
                  {4, 1, "<sprite=0> 1250"}, {3, -1, "<sprite=0> 875"}, {2, -1, "<sprite=0> 750"},
                  {1, -1, "<sprite=0> 625"}, {0, -1, "<sprite=0> 375"}, {1, 1, "<sprite=0> 500"}};
  for (const Visit& v : expected) {
    SCOPED_TRACE(v.label);
    EXPECT_EQ(NextArrival(), v.wayPoint);
    EXPECT_EQ(meter->dir, v.dir);
    EXPECT_EQ(meter->rewardValue->text(), v.label);
  }
  // 36 degrees at 150 degrees per second between two waypoints.
  const double start = engine::Time::time();
  // The loop above ended on the frame in which the target changed, so the time to the next change
  // spans one whole leg of 0.24 seconds. The tolerance leaves room for rounding to whole frames.
  NextArrival();
  EXPECT_NEAR(engine::Time::time() - start, 36.0 / 150.0, 0.03);
}

TEST_F(RewardMultiplierTest, AClaimPaysTheTargetsMultiplierOnceTheVideoPaysOut) {
  Build();
  Open();
  HeadFor(2, -1);  // back toward waypoint 2: backward value 3
  meter->ClaimClicked();
  EXPECT_FALSE(meter->isSweeping());
  const float angle = meter->hand->localEulerAngles().z;
  world.Step(0.5);
  EXPECT_FLOAT_EQ(meter->hand->localEulerAngles().z, angle) << "the needle stays where it stopped";
  EXPECT_EQ(Coins(), 0) << "nothing before the video pays";

  Videos().SendStarted();
  Videos().SendRewarded();
  Videos().SendClosed();
  // The payment is 250 x 3 = 750. The wait is also longer than the half second a super-mode gem
  // takes, so the zero gems below are not just read too early.
  world.Step(0.6);
  EXPECT_EQ(Coins(), 750);
  EXPECT_EQ(Resources("Coins", "Multiplier"), std::vector<double>{750});
  EXPECT_TRUE(meter->touchBlocker->activeSelf());
  EXPECT_EQ(Gems(), 0) << "no bonus gem outside super mode";
}

TEST_F(RewardMultiplierTest, DeclinePaysTheBaseCoinsOnlyAndNoGemEvenInSuperMode) {
  // The count has to be stored before the meter opens: it finds 3, a multiple of the frequency of
  // 3, and so this showing is a super one.
  SaveManager::SaveLong(RewardMultiplier::KEY_SUPER_MULT_COUNT, 3);
  Build(/*super*/ true, 3);
  Open();
  ASSERT_TRUE(meter->isSuperMultiplierActive);
  EXPECT_FALSE(meter->noThanksButton->activeSelf());
  world.Step(2.05);  // no_thanks_delay
  EXPECT_TRUE(meter->noThanksButton->activeSelf());
  // Declining pays the base of 250 without the super value of the needle's target, even though
  // that list is in use. The second that follows outlasts the gem's delay.
  meter->NoThanksClicked();
  world.Step(1);
  EXPECT_EQ(Coins(), 250);
  EXPECT_EQ(Resources("Coins", "Basic"), std::vector<double>{250});
  EXPECT_TRUE(Resources("Coins", "Multiplier").empty());
  EXPECT_EQ(Gems(), 0);
}

TEST_F(RewardMultiplierTest, SuperModeComesUpEveryFrequencyShowingsWithLargerTablesAndAGem) {
  // A showing is super when the count stored before it is a multiple of the frequency: 3 and 6 are
  // for a frequency of 3, 2 is not, and 5 is for a frequency of 1. An absent count acts as 1, so
  // that showing is normal and leaves 2.
  struct Case {
    bool on;
    int frequency;
    int64_t stored;  // -1: absent
    bool super;
    int64_t after;  // -1: still absent
  } cases[] = {
      {true, 3, -1, false, 2}, {true, 3, 2, false, 3},    {true, 3, 3, true, 4},
      {true, 3, 6, true, 7},   {true, 0, 3, false, 4},     // a frequency of 0 never matches
      {true, 1, 5, true, 6},   {false, 3, -1, false, -1},  // off: the key is neither read nor written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "on " << c.on << " every " << c.frequency << " at " << c.stored);
    // The row before has left its own count in the same save folder, so the key is deleted first
    // and written again only where the row asks for one.
    SaveManager::DeleteKey(RewardMultiplier::KEY_SUPER_MULT_COUNT);
    if (c.stored >= 0) SaveManager::SaveLong(RewardMultiplier::KEY_SUPER_MULT_COUNT, c.stored);
    // Several rows pay a gem, and the last check of a row expects a single gem event.
    Analytics::ClearMemory();
    Build(c.on, c.frequency);
    Open();
    EXPECT_EQ(meter->isSuperMultiplierActive, c.super);
    EXPECT_EQ(meter->superMultiplierUI->activeSelf(), c.super);
    EXPECT_EQ(meter->gemReward->activeSelf(), c.super);
    // The needle opens toward waypoint 0 going forward: 250 x 10 = 2500 from the super list, 250 x
    // 1.5 = 375 from the normal one.
    EXPECT_EQ(meter->rewardValue->text(), c.super ? "<sprite=0> 2500" : "<sprite=0> 375");
    // Presence is checked apart from the value, because the default of 0 in the load below could
    // not tell an absent count from a stored 0.
    EXPECT_EQ(SaveManager::KeyExists(RewardMultiplier::KEY_SUPER_MULT_COUNT), c.after >= 0);
    if (c.after >= 0) {
      EXPECT_EQ(SaveManager::LoadLong(RewardMultiplier::KEY_SUPER_MULT_COUNT, 0), c.after);
    }
    if (!c.super) continue;
    // A paid claim in super mode: the super table's coins and one gem half a second later.
    meter->ClaimClicked();
    Videos().SendRewarded();
    Videos().SendClosed();
    // The two steps lie on either side of the gem's half-second delay: none yet after 0.45
    // seconds, one after 0.65.
    world.Step(0.45);
    EXPECT_EQ(Gems(), 0);
    world.Step(0.2);
    EXPECT_EQ(Coins(), 2500);
    EXPECT_EQ(Gems(), 1);
    EXPECT_EQ(Resources("Diamonds", "Multiplier"), std::vector<double>{1});
  }
}

// Whichever of the video's reward and the decline comes first pays, once.
TEST_F(RewardMultiplierTest, OneAnswerPaysWhateverOrderAndRepeatsTheEventsComeIn) {
  // Each row ends in one payment, recorded in one of the two event columns: 375 (250 x 1.5) when
  // the video's reward comes first, 250 when the decline does. Counting events as well as coins
  // catches an answer that is reported twice.
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // claim, decline, rewarded, closed
    int64_t coins;
    size_t multiplierEvents, basicEvents;
  } cases[] = {
      {"reward twice", {"claim", "rewarded", "rewarded", "closed"}, 375, 1, 0},
      {"closed before rewarded", {"claim", "closed", "rewarded"}, 375, 1, 0},
      {"decline while the video is out, then its reward",
       {"claim", "decline", "rewarded", "closed"},
       250,
       0,
       1},
      {"reward, then decline", {"claim", "rewarded", "decline"}, 375, 1, 0},
      {"closed early, claimed again, paid", {"claim", "closed", "claim", "rewarded", "closed"}, 375, 1, 0},
      {"decline twice", {"decline", "decline"}, 250, 0, 1},
      {"decline, then claim and its reward", {"decline", "claim", "rewarded"}, 250, 0, 1},
      {"claim twice, one reward", {"claim", "claim", "rewarded", "rewarded"}, 375, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Analytics::ClearMemory();
    Build();
    Open();  // heading for waypoint 0, forward: x1.5
    // The first step follows Open directly, while waypoint 0 is still the target. The row that
    // claims again after an early close also pays 375, so the needle must not have moved on in
    // between.
    for (const std::string& step : c.steps) {
      if (step == "claim") meter->ClaimClicked();
      // Called directly, without waiting out the delay after which the button appears.
      if (step == "decline") meter->NoThanksClicked();
      if (step == "rewarded") Videos().SendRewarded();
      if (step == "closed") Videos().SendClosed();
      // A frame after each step lets the meter deal with one event before the next one arrives.
      world.Frames(1);
    }
    world.Step(0.6);
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(Resources("Coins", "Multiplier").size(), c.multiplierEvents);
    EXPECT_EQ(Resources("Coins", "Basic").size(), c.basicEvents);
    EXPECT_TRUE(meter->hasPaid());
  }
}

TEST_F(RewardMultiplierTest, NoVideoLeavesTheMeterStoppedWithItsButtonsLive) {
  Build();
  // Build configures the service itself, so the change to no videos has to come after it.
  Videos().Configure({.availability = engine::RewardedVideoSettings::Availability::Never, .scripted = true});
  Open();
  // The wait goes past the no-thanks delay, so the decline button is already up when the claim
  // fails.
  world.Step(2.1);
  meter->ClaimClicked();
  world.Step(0.5);
  EXPECT_FALSE(meter->isSweeping());
  EXPECT_FALSE(meter->hasPaid());
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(meter->noThanksButton->activeSelf());
  // A claim that found no video must leave the decline open, or the base coins could not be paid
  // at all.
  meter->NoThanksClicked();
  world.Step(0.6);
  EXPECT_EQ(Coins(), 250);
}

}  // namespace
}  // namespace pitmaw::testing
