#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "game/foundation/SaveManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace pitmaw::testing {
namespace {

using Wallet = EconomyTest;

// The movers of the icons now flying under `parent`, in the order they were created.
std::vector<Move2DObjectToUI*> FlyingIcons(const engine::Transform& parent) {
  std::vector<Move2DObjectToUI*> movers;
  for (engine::Transform* child : parent.children())
    if (!child->gameObject().IsDestroyed())
      if (auto* m = child->gameObject().GetComponent<Move2DObjectToUI>()) movers.push_back(m);
  return movers;
}

std::string Saved(const std::string& key) { return SaveManager::LoadString(key, "<absent>"); }

TEST_F(Wallet, GrantSplitsIntoIconsThatEachAddTheirShareOnLanding) {
  struct Case {
    int64_t value;
    std::vector<int64_t> perIcon;  // what each landing adds, in order
  };
  const std::vector<int64_t> fortyFive = [] {
    std::vector<int64_t> v(20, 2);
    v.back() = 2 + 5;  // 45 = 20 x 2 + 5: the last icon carries the remainder
    return v;
  }();
  const Case cases[] = {
      {5, {1, 1, 1, 1, 1}}, {45, fortyFive}, {20, std::vector<int64_t>(20, 1)}, {0, {}}, {-7, {}}};
  LoadGame();
  int64_t balance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    coins->SpawnCoins2D({0, -400, 0}, c.value);
    std::vector<Move2DObjectToUI*> icons = FlyingIcons(*iconParent);
    ASSERT_EQ(icons.size(), c.perIcon.size());
    EXPECT_EQ(coins->_currencyOwned, balance) << "nothing is added before an icon lands";
    for (size_t i = 0; i < icons.size(); ++i) {
      const int64_t before = coins->_currencyOwned;
      icons[i]->_callback();
      EXPECT_EQ(coins->_currencyOwned - before, c.perIcon[i]) << "icon " << i;
    }
    balance += c.value > 0 ? c.value : 0;
    EXPECT_EQ(coins->_currencyOwned, balance);
    EXPECT_EQ(coins->_currencyEarnedThisLevel, balance) << "every landing counts towards the level too";
    EXPECT_EQ(Saved("CoinsOwned"), std::to_string(balance));
    world.Frames(1);
    EXPECT_TRUE(FlyingIcons(*iconParent).empty()) << "landed icons are destroyed";
  }
}

TEST_F(Wallet, IconsFlyToTheCounterAndOverlappingGrantsAddUp) {
  LoadGame();
  coins->SpawnCoins2D({300, -600, 0}, 45);
  coins->SpawnCoins2D({-300, -600, 0}, 7);
  EXPECT_EQ(FlyingIcons(*iconParent).size(), 27u);
  world.Step(0.5);
  EXPECT_LT(coins->_currencyOwned, 52) << "no icon lands before its burst and travel are over";
  world.Step(1.0);  // burst and travel take at most 0.6 s + 0.6 s
  EXPECT_EQ(coins->_currencyOwned, 52);
  EXPECT_EQ(coinText->text(), "52");
  EXPECT_TRUE(FlyingIcons(*iconParent).empty());
  EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::LightImpact);
  EXPECT_GE(engine::Haptics::playCount(), 1);
  EXPECT_LT(engine::Haptics::playCount(), 27) << "at most one landing haptic per 0.05 s";
}

TEST_F(Wallet, WorldCoinsGrantTheSameSplitAndLandWithoutACamera) {
  LoadGame();
  coins->SpawnCoins3D({1, 5, 50}, 45);
  EXPECT_EQ(coins->GetCurrencyInFlight(), 45);
  world.Step(1.0);  // with no camera in this scene the movers land as soon as their burst ends
  EXPECT_EQ(coins->_currencyOwned, 45);
  EXPECT_EQ(coins->GetCurrencyInFlight(), 0);
}

TEST_F(Wallet, UpdateCurrencyFlagsChooseBalanceLevelEarningsAndPulse) {
  coinDefault = 100;
  LoadGame();
  ASSERT_EQ(coinText->text(), "100");

  // A purchase: the caller compared the balance with the price and adds the negated price.
  const int64_t price = 30;
  ASSERT_GE(coins->_currencyOwned, price);
  coins->UpdateCurrency(-price, true, false, false);
  EXPECT_EQ(coins->_currencyOwned, 70);
  EXPECT_EQ(Saved("CoinsOwned"), "70");
  EXPECT_EQ(coins->_currencyEarnedThisLevel, 0);
  EXPECT_EQ(coinText->text(), "70");
  EXPECT_FALSE(engine::Tweens::IsTweening(*coinIcon)) << "spending does not pulse the icon";

  // Earnings of a level are tallied without touching the balance.
  coins->UpdateCurrency(10, false, true, false);
  EXPECT_EQ(coins->_currencyOwned, 70);
  EXPECT_EQ(Saved("CoinsOwned"), "70");
  EXPECT_EQ(coins->GetCurrentLevelEarnings(), 10);
  EXPECT_TRUE(engine::Tweens::IsTweening(*coinIcon)) << "a gain pulses the icon";
  world.Step(0.25);
  EXPECT_FLOAT_EQ(coinIcon->localScale().x, 1.0f) << "the pulse ends at the icon's own size";

  // Nothing refuses a change: callers keep the balance from going negative.
  coins->UpdateCurrency(-100, true, false, false);
  EXPECT_EQ(coins->_currencyOwned, -30);
  EXPECT_EQ(coinText->text(), "0");
}

TEST_F(Wallet, BalanceSurvivesARestartAsDecimalTextAndShowsInShortForm) {
  coinDefault = 250;
  LoadGame();
  EXPECT_EQ(coinText->text(), "250") << "a new player starts with the default";

  coins->UpdateCurrency(1250, true, false, false);
  LoadGame();  // the next attempt: a new wallet reads the save
  EXPECT_EQ(coins->_currencyOwned, 1500);
  EXPECT_EQ(coinText->text(), "1.5K");

  coins->UpdateCurrency(5'000'000'000 - 1500, true, false, false);  // past 32 bits
  LoadGame();
  EXPECT_EQ(coins->GetTotalCurrencyOwned(), 5'000'000'000);
  EXPECT_EQ(Saved("CoinsOwned"), "5000000000");
  EXPECT_EQ(coinText->text(), "5B");
  EXPECT_EQ(gems->_currencyOwned, 0) << "the gem wallet keeps its own key";
}

TEST_F(Wallet, DamagedSavedBalanceIsReportedAndReplacedByTheDefault) {
  coinDefault = 40;
  for (const char* damaged : {"12abc", "", " 7", "99999999999999999999"}) {
    SCOPED_TRACE(damaged);
    SaveManager::SaveString("CoinsOwned", damaged);
    world.log.Clear();
    LoadGame();
    EXPECT_EQ(coins->_currencyOwned, 40);
    EXPECT_TRUE(world.log.Contains("CoinsOwned")) << "the log line names the key";
  }
}

TEST_F(Wallet, CoinsInFlightWhenTheSceneUnloadsAreCreditedExactlyOnce) {
  coinDefault = 100;
  LoadGame();
  coins->SpawnCoins2D({0, -400, 0}, 45);
  std::vector<Move2DObjectToUI*> icons = FlyingIcons(*iconParent);
  for (int i = 0; i < 5; ++i) icons[static_cast<size_t>(i)]->_callback();  // five land: +10
  EXPECT_EQ(coins->_currencyOwned, 110);
  EXPECT_EQ(coins->GetCurrencyInFlight(), 35);
  EXPECT_EQ(Saved("CoinsOwned"), "145") << "the save already holds what is flying";

  // A purchase while coins are in the air.
  coins->UpdateCurrency(-30, true, false, false);
  EXPECT_EQ(Saved("CoinsOwned"), "115");

  UnloadGame();  // the attempt ends before the other fifteen icons land
  EXPECT_EQ(Saved("CoinsOwned"), "115");
  world.Step(2.0);
  EXPECT_EQ(Saved("CoinsOwned"), "115") << "icons of the unloaded scene add nothing later";

  LoadGame();
  EXPECT_EQ(coins->_currencyOwned, 115);
  world.Step(2.0);
  EXPECT_EQ(coins->_currencyOwned, 115);
}

TEST_F(Wallet, AGrantCommitsTheBalanceOnceNotOncePerLanding) {
  LoadGame();
  const uint64_t before = engine::Storage::Typed().CommitCount();
  coins->SpawnCoins2D({0, -400, 0}, 45);
  world.Step(1.5);  // all twenty icons land
  ASSERT_EQ(coins->_currencyOwned, 45);
  // The save holds balance + in flight from the start, so the forty landing saves repeat it.
  EXPECT_EQ(engine::Storage::Typed().CommitCount() - before, 1u);

  coins->UpdateCurrency(-30, true, false, false);  // a purchase is a change
  EXPECT_EQ(engine::Storage::Typed().CommitCount() - before, 2u);
  UnloadGame();
  engine::Storage::Close();
  engine::Storage::Open(world.saveDir);
  EXPECT_EQ(Saved("CoinsOwned"), "15");
}

TEST_F(Wallet, ReloadingTheSceneMidFlightKeepsTheWholeGrant) {
  LoadGame();
  coins->SpawnCoins2D({0, -400, 0}, 250);
  world.Step(0.2);  // every icon still bursting
  LoadGame();       // reload straight into the next attempt
  EXPECT_EQ(coins->_currencyOwned, 250);
  EXPECT_EQ(coins->_currencyEarnedThisLevel, 0) << "a new scene starts a new level tally";
}

TEST_F(Wallet, GrantWithoutAFlyingTemplateIsCreditedAtOnce) {
  LoadGame();
  coins->_currency2DPrefab = "NoSuchTemplate";
  world.log.Clear();
  coins->SpawnCoins2D({0, 0, 0}, 45);
  EXPECT_EQ(coins->_currencyOwned, 45);
  EXPECT_EQ(world.log.Count("NoSuchTemplate"), 1u) << "reported once, not per icon";

  coins->_max2DObjectCount = 0;  // would divide the grant by zero
  coins->_currency2DPrefab = kCoinIcon2D;
  coins->SpawnCoins2D({0, 0, 0}, 9);
  EXPECT_EQ(FlyingIcons(*iconParent).size(), 1u);
  world.Step(1.5);
  EXPECT_EQ(coins->_currencyOwned, 54);
}

}  // namespace
}  // namespace pitmaw::testing
