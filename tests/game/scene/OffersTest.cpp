// The offers around a level in the real game scene: the trial skin pick-up and the offer to keep
// the skin (kept or declined, its events in either order), the boss claim (required, and a
// decline that stays one), the bonus and boss banners and the home screen's gems for a video.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/scene/Transform.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopManager.h"
#include "game/economy/TrialSkin.h"
#include "game/foundation/ABTest.h"
#include "game/services/RatingManager.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using nlohmann::json;

class OffersTest : public HomeScreenTest {
 protected:
  // A home screen on which the skin shop is offered (so the level may show its trial pick-up).
  GameManager& ShopHome(const json& remote = json::object(), int level = 2) {
    SaveManager::SaveInt("UnlockPlays", 3);
    return Home(remote, 9, level);
  }
  engine::GameObject* Pickup(const GameManager& gm) { return gm.managers().levelManager->TrialSkinPickup(); }

  // The hole takes the pick-up (what its fall into the pit does), then the time runs out short
  // of the power: the attempt ends with the trial skin on.
  void PlayInTheTrialSkin(GameManager& gm) {
    engine::GameObject* pickup = Pickup(gm);
    ASSERT_TRUE(pickup && pickup->activeInHierarchy());
    gm.managers().pc->SetTrialSkin(pickup);
    SaveManager::SaveInt(GameManager::KEY_TRIALSKINLEVEL, 1);
    ASSERT_TRUE(gm.state().isHoleSkinTrialActive);
    Tap({270, 450});
    ASSERT_TRUE(gm.state().started);
    GameManagerAccess::State(gm).time = 1;
    for (int i = 0; i < 600 && !Shown("TrialSkinClaimPanel"); ++i) world.Frames(1);
  }
  int64_t Coins(const GameManager& gm) {
    const CurrencyManager& coins = *gm.managers().coinManager;
    return coins.GetTotalCurrencyOwned() + coins.GetCurrencyInFlight();
  }
};

// Without the revive, and without the upgrade nudge that a failed play without an upgrade brings.
const json kNoRevive = {{"B_CAN_SHOW_REVIVE", false}, {"I_FORCED_UPGRADE_FREQUENCY", 99}};

TEST_F(OffersTest, TheTrialPickUpAppearsOnItsLevelsOncePerLevelAndOnlyWithTheSkinShop) {
  struct Case {
    const char* name;
    int level;
    json remote;
    int trialSkinLevel;
    bool shop;
    bool shown;
  };
  const Case cases[] = {
      {"every level by default", 2, json::object(), -1, true, true},
      {"a third level of frequency 3", 6, {{"I_TRIAL_SKIN_FREQUENCY", 3}}, -1, true, true},
      {"not a third level", 5, {{"I_TRIAL_SKIN_FREQUENCY", 3}}, -1, true, false},
      {"frequency 0 is every level", 5, {{"I_TRIAL_SKIN_FREQUENCY", 0}}, -1, true, true},
      {"taken on a lost attempt", 2, json::object(), 1, true, false},
      {"taken, but not once per level", 2, {{"B_TRIAL_SKIN_ONCE_PER_LEVEL", false}}, 1, true, true},
      {"no skin shop on this home screen", 2, json::object(), -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveManager::SaveInt(GameManager::KEY_TRIALSKINLEVEL, c.trialSkinLevel);
    SaveManager::SaveInt("UnlockPlays", c.shop ? 3 : 0);
    GameManager& gm = Home(c.remote, 9, c.level);
    engine::GameObject* pickup = Pickup(gm);
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->activeInHierarchy(), c.shown);
    EXPECT_EQ(gm.managers().trialSkin, pickup->GetComponent<TrialSkin>());
    if (c.shown) {
      ASSERT_NE(gm.managers().trialSkin->shownModel(), nullptr) << "the shop's candidate stands on it";
      EXPECT_TRUE(gm.managers().trialSkin->shownModel()->activeInHierarchy());
    }
  }
}

TEST_F(OffersTest, KeepingTheTrialSkinForAVideoMakesItThePlayersThenTheEndGoesOn) {
  GameManager& gm = ShopHome(kNoRevive);
  ShopManager& shop = *gm.managers().shopManager;
  const int trial = shop.trialSkinIndex;
  ASSERT_GE(trial, 0);
  PlayInTheTrialSkin(gm);
  ASSERT_TRUE(Shown("TrialSkinClaimPanel"));
  EXPECT_EQ(Suggestions("MysteryBox"), 1u);
  EXPECT_FALSE(Shown("TrialSkinNoThanksButton"));
  world.Step(2.1);  // no_thanks_delay
  EXPECT_TRUE(Shown("TrialSkinNoThanksButton"));

  const int64_t before = Coins(gm);
  const auto paid = static_cast<int64_t>(gm.state().trial_coinsEarned);
  Press("TrialSkinClaimButton");
  WatchVideo();
  EXPECT_TRUE(shop.shopItems[static_cast<size_t>(trial)]->IsOwned());
  EXPECT_EQ(SaveManager::LoadInt(ShopManager::KEY_ACTIVE_ITEM, -1), trial);
  world.Step(0.25);
  EXPECT_FALSE(Shown("TrialSkinClaimPanel"));
  EXPECT_FALSE(gm.state().isHoleSkinTrialActive);
  EXPECT_EQ(gm.state().trial_levelNumber, 2);
  EXPECT_FALSE(gm.state().trial_isWin);
  GameManager& next = NextAttempt(10);
  EXPECT_EQ(Coins(next) - before, paid) << "the held-back results were paid";
  EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_TRIALSKINLEVEL, -1), 1) << "kept on a lost attempt";
  EXPECT_FALSE(Pickup(next)->activeInHierarchy()) << "once per level";
}

TEST_F(OffersTest, DeclineAndTheVideosRewardInEitherOrderGrantOnceAndShowTheBannerOnce) {
  for (const bool declineFirst : {true, false}) {
    SCOPED_TRACE(declineFirst ? "decline, then a late reward" : "reward, then a decline");
    SaveManager::SaveInt(GameManager::KEY_TRIALSKINLEVEL, -1);
    GameManager& gm = ShopHome(kNoRevive);
    ShopManager& shop = *gm.managers().shopManager;
    const int trial = shop.trialSkinIndex;
    ASSERT_GE(trial, 0);
    const int64_t before = Coins(gm);
    PlayInTheTrialSkin(gm);
    world.Step(2.1);
    Press("TrialSkinClaimButton");
    ASSERT_TRUE(Videos().isShowing());
    if (declineFirst) gm.TrialSkinNoThanksClicked();  // a decline that reaches the game under the video
    WatchVideo();
    if (!declineFirst) gm.TrialSkinNoThanksClicked();
    gm.TrialSkinRVCallback();  // and a repeated reward
    EXPECT_TRUE(shop.shopItems[static_cast<size_t>(trial)]->IsOwned()) << "the watched video pays";
    world.Step(0.25);
    EXPECT_FALSE(Shown("TrialSkinClaimPanel"));
    const auto paid = static_cast<int64_t>(gm.state().trial_coinsEarned);
    ASSERT_GT(paid, 0);
    GameManager& next = NextAttempt(10);
    EXPECT_EQ(Coins(next) - before, paid) << "the banner opened once: one payout";
  }
}

TEST_F(OffersTest, DecliningTheTrialSkinKeepsTheOldSkinAndShowsTheSameResults) {
  GameManager& gm = ShopHome(kNoRevive);
  ShopManager& shop = *gm.managers().shopManager;
  const int active = shop.activeItemIndex;
  const int trial = shop.trialSkinIndex;
  PlayInTheTrialSkin(gm);
  const double coins = gm.state().trial_coinsEarned;
  world.Step(2.1);
  Press("TrialSkinNoThanksButton");
  world.Step(0.25);
  EXPECT_FALSE(Shown("TrialSkinClaimPanel"));
  EXPECT_FALSE(shop.shopItems[static_cast<size_t>(trial)]->IsOwned());
  EXPECT_EQ(shop.activeItemIndex, active);
  EXPECT_EQ(gm.state().trial_coinsEarned, coins) << "the end goes on with the results it held back";
  NextAttempt(10);
}

TEST_F(OffersTest, ABossLevelNeedsItsClaimAndADeclineStaysOne) {
  Home();  // the resident holder of the remote values is made with the first scene
  ABTest::instance->boss_battle_needs_rv = true;  // a plain setting of the holder
  // Declined, with a late video after the decline: not a boss level, now or on the retry.
  SaveManager::DeleteKey(GameManager::KEY_CURRENTBOSSLEVEL);
  GameManager* gm = &Home({}, 9, 2);
  ASSERT_TRUE(Shown("BossLevelClaimPanel"));
  EXPECT_FALSE(gm->state().isBossLevel);
  EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_CURRENTBOSSLEVEL, -1), 2);
  EXPECT_FALSE(Shown("BossLevelNoThanksButton"));
  world.Step(2.1);
  ASSERT_TRUE(Shown("BossLevelNoThanksButton"));
  const engine::Vector2 corner = CentreOf(*Find("BossLevelClaimPanel")) + engine::Vector2(0, 400);
  Tap(corner);
  EXPECT_FALSE(gm->state().started) << "the claim is a modal";
  Press("BossLevelClaimButton");
  ASSERT_TRUE(Videos().isShowing());
  gm->BossLevelNoThanksClicked();
  WatchVideo();
  EXPECT_FALSE(gm->state().isBossLevel);
  EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_BOSSLEVELACTIVE, -1), 0);
  EXPECT_FALSE(Shown("BossLevelClaimPanel"));
  gm = &Home({}, 9, 2);
  EXPECT_FALSE(Shown("BossLevelClaimPanel")) << "offered once per level";
  EXPECT_FALSE(gm->state().isBossLevel);

  // Claimed: a boss level, now and on the retry.
  gm = &Home({}, 9, 4);
  ASSERT_TRUE(Shown("BossLevelClaimPanel"));
  Press("BossLevelClaimButton");
  WatchVideo();
  EXPECT_TRUE(gm->state().isBossLevel);
  EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_BOSSLEVELACTIVE, -1), 1);
  EXPECT_FALSE(Shown("BossLevelClaimPanel"));
  gm = &Home({}, 9, 4);
  EXPECT_FALSE(Shown("BossLevelClaimPanel"));
  EXPECT_TRUE(gm->state().isBossLevel);

  // Play hides a claim still open, and its decline does not come back over the level.
  gm = &Home({}, 9, 5);
  ASSERT_TRUE(Shown("BossLevelClaimPanel"));
  gm->Play();
  world.Step(2.5);
  EXPECT_FALSE(Shown("BossLevelClaimPanel"));
  EXPECT_FALSE(Find("BossLevelNoThanksButton")->activeSelf());
  EXPECT_FALSE(gm->state().isBossLevel);
  ABTest::instance->boss_battle_needs_rv = false;
}

// The bonus level of the home screen (level 3 is one).
constexpr int kBonusLevel = 3;

TEST_F(OffersTest, TheBonusBannerPlaysAtTheStartOrOnceTheRatingPromptOrPopupCloses) {
  GameManager* gm = &Home({}, 9, kBonusLevel);
  ASSERT_TRUE(gm->state().isBonusLevel);
  EXPECT_TRUE(Shown("BonusLevelBanner"));
  world.Step(2.0);
  EXPECT_FALSE(Shown("BonusLevelBanner")) << "hidden when the sweep ends";

  gm = &Home({{"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 0}}, 9, kBonusLevel);
  ASSERT_TRUE(Shown("RatingPanel"));
  EXPECT_FALSE(Shown("BonusLevelBanner")) << "held back under the prompt";
  Press("RatingNoThanksButton");
  world.Step(0.2);
  EXPECT_TRUE(Shown("BonusLevelBanner"));

  gm = &Home({{"B_POWERUPS_AS_POPUP", true}, {"I_POWERUPS_AS_POPUP_CHANCE", 100}}, 9, kBonusLevel);
  ASSERT_TRUE(Shown("PowerupPopup"));
  EXPECT_FALSE(Shown("BonusLevelBanner")) << "held back under the popup";
  world.Step(2.1);
  Press("PowerupPopupCloseButton");
  EXPECT_TRUE(Shown("BonusLevelBanner"));
}

TEST_F(OffersTest, ABannerStartedAgainRestsWhereTheSceneWhileTheFirstIsReplaced) {
  GameManager& gm = Home({}, 9, kBonusLevel);
  const BannersView& view = Views(gm).banners;
  world.Step(2.0);         // the set-up's banner is over
  const float rest = 260;  // the top band's height as the scene placed it
  gm.AnimateBonusLevelBanner();
  world.Step(0.1);  // the bands halfway back to rest
  gm.AnimateBonusLevelBanner();
  EXPECT_FLOAT_EQ(view.bonus_topPanel->anchoredPosition().y, 2 * rest) << "from twice the resting height";
  EXPECT_FLOAT_EQ(view.bonus_topText->anchoredPosition().x, -1000);
  world.Step(0.2);
  EXPECT_NEAR(view.bonus_topPanel->anchoredPosition().y, rest, 1e-3f);
  world.Step(1.65);  // past the end of the first one, 1.8 s after this one started
  EXPECT_TRUE(Shown("BonusLevelBanner")) << "the first one no longer hides it";
  world.Step(0.1);
  EXPECT_FALSE(Shown("BonusLevelBanner"));
  EXPECT_FLOAT_EQ(view.bonus_bottomText->anchoredPosition().x, -1000);

  // The boss banner is the same, and can be switched off.
  gm.AnimateBossLevelBanner();
  EXPECT_TRUE(Shown("BossLevelBanner"));
  world.Step(2.0);
  EXPECT_FALSE(Shown("BossLevelBanner"));
  Home({{"B_BOSS_BATTLE_ANIMATE_BANNER", false}});
  GameManager::gm->AnimateBossLevelBanner();
  EXPECT_FALSE(Shown("BossLevelBanner"));
}

TEST_F(OffersTest, TheHomeScreenGemOfferPaysEveryVideoUntilPlay) {
  GameManager& gm = Home({{"B_HOMESCREEN_GEM_RV", true}, {"I_HOMESCREEN_GEMS_RV_VALUE", 5}});
  ASSERT_TRUE(Shown("HomescreenGemRVButton"));
  EXPECT_EQ(Views(gm).home.homescreenGemRVText->text(), "+5");
  EXPECT_EQ(Suggestions("HomescreenGemRV"), 1u);
  const CurrencyManager& gems = *gm.managers().diamondManager;
  for (int video = 1; video <= 2; ++video) {
    SCOPED_TRACE(video);
    Press("HomescreenGemRVButton");
    WatchVideo();
    EXPECT_EQ(gems.GetTotalCurrencyOwned(), 5 * video);
    EXPECT_TRUE(Shown("HomescreenGemRVButton"));
  }
  EXPECT_EQ(gems.GetCurrentLevelEarnings(), 0) << "owned gems, not the level's earnings";
  size_t sources = 0;
  for (const engine::AnalyticsEvent& e : engine::Analytics::Events())
    if (e.kind == "resource" && e.name == "Diamonds" && e.detail == "source:Homescreen:RV" && e.value == 5)
      ++sources;
  EXPECT_EQ(sources, 2u);
  Tap({270, 450});
  EXPECT_FALSE(Shown("HomescreenGemRVButton"));

  Home();
  EXPECT_FALSE(Shown("HomescreenGemRVButton")) << "off by default";
}

}  // namespace
}  // namespace pitmaw::testing
