// The end screens in the game scene as the app builds it: the hub opens them with the level's
// result (ShowEndScreen, as the end phase calls it), the screens count up and pay, the finger
// answers the skin offer and the reward multiplier.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/services/Haptics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopManager.h"
#include "game/rewards/EndScreen.h"
#include "game/rewards/RewardMultiplier.h"
#include "tests/game/scene/HomeScreenFixture.h"

namespace pitmaw::testing {
namespace {

using engine::RewardedVideoService;

// Each test loads a scene through Level, opens an end screen on the returned hub and then lets
// frames pass while it reads the texts and presses the buttons. The helpers take the hub as an
// argument and hold on to nothing, because another load replaces the hub together with its
// screens, meter and shop.
class EndScreenTest : public HomeScreenTest {
 protected:
  // A fresh load of the game scene up to the home screen of `level` (level 0 when `level0`),
  // ready for its end screen.
  GameManager& Level(int level = 1, const nlohmann::json& remote = nlohmann::json::object(),
                     bool level0 = false) {
    GameManager& gm = Home(remote, 9, level);
    if (level0) {
      // Level 0 is decided when the level is generated: the scene is loaded once more for it.
      SaveManager::SaveInt("Level0", 0);
      // The reference turns false once the old scene's hub is destroyed. Waiting for that matters:
      // the old hub may already have canStartGameplay set, and without the check the wait could
      // end at once on the scene that is going away.
      const engine::Ref<GameManager> old(&gm);
      engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
      EXPECT_TRUE(
          RunUntil([&] { return GameManager::gm && !old && GameManager::gm->state().canStartGameplay; }, 4));
    }
    // Clears what the load recorded, so a preset read later in a test comes from the end screen.
    engine::Haptics::ResetRecord();
    // Read from the static again, because after the level 0 reload the local `gm` refers to the
    // destroyed hub.
    return *GameManager::gm;
  }
  static EndScreen& Win(GameManager& gm) { return *gm.managers().winPanel; }
  static EndScreen& Lose(GameManager& gm) { return *gm.managers().losePanel; }
  static RewardMultiplier& Meter(GameManager& gm) { return *Win(gm).rewardMultiplier; }
  // Adds the coins still flying to the counter to those already owned, so a payment counts in full
  // whether or not its coins have landed.
  static int64_t Coins(const GameManager& gm) {
    const CurrencyManager* c = gm.managers().coinManager;
    return c->GetTotalCurrencyOwned() + c->GetCurrencyInFlight();
  }
  // Frames until `done` holds, at most `seconds`; whether it did.
  template <class F>
  bool RunUntil(F done, double seconds) {
    // The condition is tested before each frame, so one that already holds costs no time. Time is
    // counted in simulated frames, and the last call below also sees the result of the final
    // frame.
    for (double t = 0; t < seconds && !done(); t += TestWorld::kFrame) world.Frames(1);
    return done();
  }
  bool MeterShown(GameManager& gm) { return Meter(gm).gameObject().activeInHierarchy(); }
  // Waits for the multiplier's "No thanks" and presses it.
  void Decline(GameManager& gm) {
    // A fatal assertion in a helper returns from the helper alone: the press is skipped, but the
    // calling test goes on and fails at its next check.
    ASSERT_TRUE(RunUntil([&] { return Shown("RewardNoThanksButton"); }, 10));
    (void)gm;
    Press("RewardNoThanksButton");
  }
  static const std::string& Text(const engine::Text* t) { return t->text(); }
  ShopItem& Gold(GameManager& gm) {
    for (ShopItem* card : gm.managers().shopManager->shopItems)
      if (card->data().UID == "HoleSkin_Gold") return *card;
    // The function must return a reference, so a missing Gold card is recorded as a failure and
    // the first card stands in for it. The list must not be empty.
    ADD_FAILURE() << "no Gold skin";
    return *gm.managers().shopManager->shopItems.front();
  }
};

// ---- The reward R of each kind of level, paid through the screen that closes it ------------

TEST_F(EndScreenTest, AWonLevelPaysItsRewardOnTheWinScreenAndItsMultiplierOnAClaim) {
  GameManager& gm = Level();
  // Levels are boss levels by default, so the flag is cleared before the screen opens to get the
  // sequence of an ordinary level.
  GameManagerAccess::State(gm).isBossLevel = false;
  gm.ShowEndScreen(true, 0, 1.5f);  // 50 coins for level index 1, x1.5 = 75
  world.Frames(3);
  EndScreen& screen = Win(gm);
  EXPECT_TRUE(screen.gameObject().activeInHierarchy());
  EXPECT_FALSE(Lose(gm).gameObject().activeInHierarchy());
  EXPECT_EQ(Text(screen.bannerText), "LEVEL 1\nCOMPLETE!");
  EXPECT_EQ(Text(screen.levelBonusText), "<sprite=0>50");
  EXPECT_EQ(Text(screen.moneyEarnedText), "+ <sprite=0>75");
  EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::Success);
  // The saved progress is already at 2 while the banner above still reads LEVEL 1, so the banner
  // has to name the level just finished and not the current one.
  EXPECT_EQ(gm.managers().levelManager->level, 2) << "the level moved on";

  ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 5));
  world.Frames(2);
  EXPECT_EQ(Meter(gm).baseCoinsEarned, 75);
  const int64_t before = Coins(gm);
  // Read before the press, so the label and the payment are both held against the same number.
  const int64_t target = Meter(gm).RewardAtTarget();
  EXPECT_EQ(Text(Meter(gm).rewardValue), "<sprite=0> " + std::to_string(target));
  Press("RewardClaimButton");
  WatchVideo();
  ASSERT_TRUE(RunUntil([&] { return Coins(gm) > before; }, 2));
  EXPECT_EQ(Coins(gm) - before, target) << "the label's coins are the coins paid";
  // Even the lowest result of a watched video doubles the base: at least 150 for 75.
  EXPECT_GE(target, 2 * 75);
  NextAttempt(3);
}

TEST_F(EndScreenTest, RewardsOfWinLossLevelZeroAndBonusLevels) {
  // The base is 50 coins times the multiplier rounded to a tenth: 1.25 becomes 1.2 and pays 60,
  // not 62. Level 0 ignores both the multiplier and a reported loss: x2.0 still pays 50, on the
  // win screen. A bonus level pays the 37 coins of its items and not the 50.
  struct Case {
    const char* name;
    bool level0, bonus, win;
    float multiplier;
    int64_t reward;
    bool winScreen;
    const char* banner;
  } cases[] = {
      {"won, x1.5", false, false, true, 1.5f, 75, true, "LEVEL 1\nCOMPLETE!"},
      {"lost, x1.25 rounds to 1.2", false, false, false, 1.25f, 60, false, "TRY AGAIN!"},
      {"lost with nothing collected", false, false, false, 1.0f, 50, false, "TRY AGAIN!"},
      {"level 0", true, false, true, 2.0f, 50, true, "LEVEL 0\nCOMPLETE!"},
      {"level 0 reported lost is won", true, false, false, 1.0f, 50, true, "LEVEL 0\nCOMPLETE!"},
      {"bonus level: its items' coins", false, true, false, 1.0f, 37, true, "WELL DONE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameManager& gm = Level(c.bonus ? 3 : 1, nlohmann::json::object(), c.level0);
    if (c.level0) {
      ASSERT_TRUE(gm.state().isLevel0);
    }
    const int plays = SaveManager::LoadInt("UnlockPlays", 0);
    // Taken ahead of the bonus coins added below, so the difference at the end spans both the
    // collecting and the closing of the screen. It must come to 37 in all, which shows that the
    // items are not paid twice.
    const int64_t before = Coins(gm);
    if (c.bonus) {
      ASSERT_TRUE(gm.state().isBonusLevel);
      gm.managers().coinManager->UpdateCurrency(c.reward, false, true, false);
      gm.LoadBonusRewardScreen();
    } else {
      gm.ShowEndScreen(c.win, 0, c.multiplier);
    }
    world.Frames(3);
    EndScreen& screen = c.winScreen ? Win(gm) : Lose(gm);
    ASSERT_TRUE(screen.gameObject().activeInHierarchy());
    EXPECT_EQ(Text(screen.bannerText), c.banner);
    EXPECT_EQ(Text(screen.moneyEarnedText), "+ <sprite=0>" + std::to_string(c.reward));
    if (c.winScreen) {
      ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 5));
      EXPECT_EQ(Meter(gm).baseCoinsEarned, c.reward);
      // A finished win screen counts one play towards the next skin, also on level 0 and on a
      // bonus level; the lose branch below expects the count unchanged.
      EXPECT_EQ(SaveManager::LoadInt("UnlockPlays", 0), plays + 1);
      Decline(gm);
    } else {
      // The lose screen pays by itself: no multiplier, no skin progress.
      world.Step(1.6);
      EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::Failure);
      EXPECT_FALSE(MeterShown(gm));
      EXPECT_EQ(SaveManager::LoadInt("UnlockPlays", 0), plays);
    }
    // Declining pays the base once, the same sum the screen showed. On a mismatch the message
    // prints the difference that was reached.
    ASSERT_TRUE(RunUntil([&] { return Coins(gm) - before == c.reward; }, 1.5)) << Coins(gm) - before;
    NextAttempt(3);
  }
}

// ---- The win sequence --------------------------------------------------------------------

TEST_F(EndScreenTest, TheMultiplierDropsToOneAndCountsUpToTheRunsValue) {
  // The gates are the tenths above x1.0 after rounding: 2.3 gives 13. A half goes to the even
  // tenth, so 1.25 becomes 1.2 with 2 gates and 1.35 becomes 1.4 with 4.
  struct Case {
    float multiplier;
    int crossed;
  } cases[] = {{2.3f, 13}, {1.25f, 2}, {1.35f, 4}, {1.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(EndScreen::CrossedGates(c.multiplier), c.crossed) << c.multiplier;

  // A boss level (every level is one by default) whose end screen has no fight to report its
  // damage counts the multiplier as any other level does.
  GameManager& gm = Level();
  ASSERT_TRUE(gm.state().isBossLevel);
  // Cleared before the screen opens, so that the sequence finds no source for the boss damage when
  // it gets there.
  Win(gm).links.fetchPercentDamage = nullptr;
  gm.ShowEndScreen(true, 0, 2.3f);
  world.Frames(3);
  EndScreen& screen = Win(gm);
  EXPECT_EQ(Text(screen.multiplierText), "x2.3");
  ASSERT_TRUE(RunUntil([&] { return Text(screen.multiplierText) == "x1.0"; }, 2));
  EXPECT_FALSE(Text(screen.multiplierText) == "x2.3");
  // 13 steps of 0.025 s: never a jump past one tenth, and x2.3 at the end.
  std::vector<std::string> seen{Text(screen.multiplierText)};
  // Keeps one entry for each change seen at the end of a frame. Two tenths passed within one frame
  // would leave an entry out and the count below would fall short of 14. The limit of 120 frames
  // ends the loop if the count stalls.
  for (int i = 0; i < 120 && seen.back() != "x2.3"; ++i) {
    world.Frames(1);
    if (Text(screen.multiplierText) != seen.back()) seen.push_back(Text(screen.multiplierText));
  }
  EXPECT_EQ(seen.back(), "x2.3");
  EXPECT_EQ(seen.size(), 14u) << "x1.0 and each of the 13 tenths";
  EXPECT_EQ(screen.multiplierCrossed, 13);
  EXPECT_FLOAT_EQ(screen.bossDamageParent->localScale().x, 0) << "the boss line never popped in";
  EXPECT_FALSE(screen.gemsEarnedText->gameObject().activeSelf()) << "no gems, no gems line";
  ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 3));
  EXPECT_EQ(Meter(gm).baseCoinsEarned, 115);  // 50 x 2.3
}

TEST_F(EndScreenTest, ABossLevelCountsTheDamageTwoPercentAWait) {
  GameManager& gm = Level();
  ASSERT_TRUE(gm.state().isBossLevel);
  EndScreen& screen = Win(gm);
  // Stands in for the boss fight and reports a fixed 37 percent, an odd number, so the count has
  // to stop on its last single step.
  screen.links.fetchPercentDamage = [] { return 37; };
  gm.ShowEndScreen(true, 0, 1);
  ASSERT_TRUE(RunUntil([&] { return Text(screen.bossDamageText) == "0%"; }, 2));
  std::vector<int> seen;
  for (int i = 0; i < 120 && (seen.empty() || seen.back() != 37); ++i) {
    world.Frames(1);
    const std::string& t = Text(screen.bossDamageText);
    // std::stoi reads the leading digits and stops at the percent sign; it throws on a text
    // without digits, which is why the wait for "0%" comes first.
    const int percent = std::stoi(t);
    // The starting 0 is left out, so the first entry is the first value the count rests on.
    if (percent != 0 && (seen.empty() || seen.back() != percent)) seen.push_back(percent);
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 37);
  // The count moves two percent between waits, so a frame ends on 1, 3, 5 and so on, and the even
  // values are overwritten before they can be seen. From 1 to 37 in steps of two makes 19 entries.
  for (int percent : seen) EXPECT_EQ(percent % 2, 1) << "odd steps do not wait: " << percent;
  EXPECT_EQ(seen.size(), 19u) << "1, 3, ... 37";
}

TEST_F(EndScreenTest, GemsOfTheRunAreShownAndNotPaidAgain) {
  GameManager& gm = Level();
  CurrencyManager& gems = *gm.managers().diamondManager;
  const int64_t before = gems.GetTotalCurrencyOwned() + gems.GetCurrencyInFlight();
  // The last argument is the run's gems. Nothing in this test collects them, so the balance must
  // stay exactly where it was: the screen reports gems and leaves the paying to the run.
  gm.ShowEndScreen(true, 0, 1, 4);
  EndScreen& screen = Win(gm);
  ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 5));
  EXPECT_TRUE(screen.gemsEarnedText->gameObject().activeSelf());
  EXPECT_EQ(Text(screen.gemsEarnedText), "+ <sprite=0>4");
  EXPECT_FLOAT_EQ(screen.earningsBg->sizeDelta().y, 180);
  Decline(gm);
  // Gives a mistaken gem payment time to show up before the balance is compared.
  world.Step(1);
  EXPECT_EQ(gems.GetTotalCurrencyOwned() + gems.GetCurrencyInFlight(), before);
}

TEST_F(EndScreenTest, ASecondBannerAfterTheFirstStartedDoesNothing) {
  GameManager& gm = Level();
  gm.ShowEndScreen(true, 0, 1);
  world.Frames(3);
  EndScreen& screen = Win(gm);
  // Makes sure the second call really meets a running screen; before the start it might be
  // accepted.
  ASSERT_TRUE(screen.hasStarted());
  // Every value differs from the first call's, so if any of it got through, the banner, the 50
  // coins or the base of the multiplier would change.
  screen.ShowBanner(7, 999, 3, true, 5);
  gm.ShowEndScreen(true, 0, 3);  // the hub ignores a second request too
  world.Frames(3);
  EXPECT_EQ(Text(screen.bannerText), "LEVEL 1\nCOMPLETE!");
  EXPECT_EQ(Text(screen.moneyEarnedText), "+ <sprite=0>50");
  ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 5));
  EXPECT_EQ(Meter(gm).baseCoinsEarned, 50);
}

// ---- Skin progress and the claim panel -----------------------------------------------------

TEST_F(EndScreenTest, AWinFillsTheNextPlaysSkinByOnePlay) {
  // Saved before the scene loads, so the whole scene starts from this count.
  SaveManager::SaveInt("UnlockPlays", 1);
  GameManager& gm = Level();
  gm.ShowEndScreen(true, 0, 1);
  world.Frames(3);
  EndScreen& screen = Win(gm);
  ASSERT_EQ(screen.skin, &Gold(gm)) << "the locked plays skin needing the fewest plays";
  EXPECT_TRUE(screen.skinUnlockPanel->activeSelf());
  // The fill is the plays made over the plays needed: 1 of 5 is 20% on entry, and the win just
  // finished takes it to 2 of 5, 40%.
  EXPECT_EQ(Text(screen.currentSkinFillLabel), "20%");  // play 1 of 1 ... 5
  EXPECT_FLOAT_EQ(screen.currentSkinFill->fillAmount, 0.2f);
  // Long enough for the fill to run to its new value.
  world.Step(1.2);
  EXPECT_EQ(Text(screen.currentSkinFillLabel), "40%");
  EXPECT_FLOAT_EQ(screen.currentSkinFill->fillAmount, 0.4f);
  EXPECT_EQ(Text(screen.skinUnlockText), "NEW SKIN");
  // Two plays are short of the five needed, so no claim is offered and the multiplier follows
  // directly.
  EXPECT_FALSE(screen.claimPanel->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 3));
  EXPECT_EQ(SaveManager::LoadInt("UnlockPlays", 0), 2);
  EXPECT_FALSE(Gold(gm).IsOwned());
}

TEST_F(EndScreenTest, ASkinAtItsThresholdIsClaimedOrDeclinedBeforeTheMultiplier) {
  // Each case replays its answers in order and then checks one of three outcomes: a video claim
  // owns and wears the skin, a plain decline turns it into a shop item for 1 gem, and a decline
  // with the auto claim on gives the skin without wearing it. The first final answer, reward or
  // decline, decides; whatever comes after it must change nothing.
  struct Case {
    const char* name;
    bool autoClaim;
    std::vector<std::string> answers;  // claim (video asked), rewarded, closed, decline
    bool owned, equipped, gemItem;
  } cases[] = {
      {"claimed through the video", false, {"claim", "rewarded", "closed"}, true, true, false},
      {"declined", false, {"decline"}, false, false, true},
      {"declined with the auto claim", true, {"decline"}, true, false, false},
      {"declined while the video is out: the reward after it changes nothing",
       false,
       {"claim", "decline", "rewarded", "closed"},
       false,
       false,
       true},
      {"claimed: a decline after it takes nothing back",
       false,
       {"claim", "rewarded", "decline", "closed"},
       true,
       true,
       false},
      {"a second reward claims once", false, {"claim", "rewarded", "rewarded", "closed"}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one save, so the marks left by the case before are set back before the load.
    SaveManager::SaveInt("NewItem", 0);
    SaveManager::SaveInt("UnlockPlays", 4);  // Gold needs 5
    GameManager& gm = Level(1, {{"B_HOLE_SKIN_AUTO_CLAIM", c.autoClaim}});
    // The skin as authored and the first one worn, whatever the case before did.
    ShopManager& shop = *gm.managers().shopManager;
    // Undoes a claim or a change to a gem item from an earlier case. The save below must follow
    // both resets, or the search in the stored document at the end could match old text.
    Gold(gm).data() = Gold(gm).authoredData;
    shop.SetActiveItem(*shop.shopItems.front());
    shop.SaveShopData();
    // Drops the earlier events, so the single suggestion expected below belongs to this case.
    engine::Analytics::ClearMemory();
    // With scripting on, the reward and the close arrive when the test sends them, which lets a
    // decline fall between the request and the reward.
    Videos().Configure({.scripted = true});
    gm.ShowEndScreen(true, 0, 1);
    world.Frames(3);
    EndScreen& screen = Win(gm);
    ASSERT_EQ(screen.skin, &Gold(gm));
    EXPECT_EQ(Text(screen.currentSkinFillLabel), "") << "80% on entry; its last play unlocks it";
    EXPECT_EQ(Text(screen.skinUnlockText), "UNLOCKED");
    // This flag holds the multiplier back until the player has answered the skin offer.
    EXPECT_FALSE(screen.canShowReward);
    ASSERT_TRUE(RunUntil([&] { return screen.claimPanel->activeSelf(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return Shown("SkinClaimButton"); }, 2));
    EXPECT_EQ(Suggestions("RewardPanel_ClaimSkin"), 1u);
    world.Step(2.1);  // no_thanks_delay
    EXPECT_TRUE(Shown("SkinNoThanksButton"));
    world.Step(1);
    EXPECT_FALSE(MeterShown(gm)) << "the multiplier waits for the answer";
    // The play that unlocks the skin is not saved while the offer is open; it is counted once
    // after the answer, 4 to 5, even when the reward arrives twice.
    EXPECT_EQ(SaveManager::LoadInt("UnlockPlays", 0), 4);

    for (const std::string& a : c.answers) {
      if (a == "claim") screen.Skin_ClaimClicked();
      if (a == "decline") screen.Skin_NoThanksClicked();
      if (a == "rewarded") Videos().SendRewarded();
      if (a == "closed") Videos().SendClosed();
      world.Frames(1);
      // A claim alone is not checked here: it has merely asked for the video, and a decline must
      // still be possible until the reward comes.
      if (a == "decline" || a == "rewarded") {
        EXPECT_FALSE(Shown("SkinClaimButton"));
        EXPECT_FALSE(Shown("SkinNoThanksButton"));
      }
    }
    world.Step(3);  // the skin flies into the shop button; the reveal of "No thanks" never comes back
    EXPECT_FALSE(Shown("SkinNoThanksButton"));
    ASSERT_TRUE(RunUntil([&] { return MeterShown(gm); }, 3));
    EXPECT_FALSE(screen.claimPanel->activeSelf());
    EXPECT_EQ(SaveManager::LoadInt("UnlockPlays", 0), 5);
    // Set in all the cases, since the shop has something new to show whether the skin was given or
    // put on sale for gems.
    EXPECT_EQ(SaveManager::LoadInt("NewItem", 0), 1);

    ShopItem& gold = Gold(gm);
    EXPECT_EQ(gold.data().isUnlocked, c.owned);
    // Ownership and wearing are checked apart, because the auto claim gives the skin but leaves
    // the first one on.
    EXPECT_EQ(shop.activeItemIndex == shop.IndexOf(gold), c.equipped);
    EXPECT_EQ(SaveManager::LoadInt("ActiveItem", 0) == shop.IndexOf(gold), c.equipped);
    EXPECT_EQ(gold.data().itemType == ShopItemType::CurrencyUnlockable, c.gemItem);
    if (c.gemItem) {
      EXPECT_EQ(gold.data().unlockCost, 1);
    }
    // The document on disk says the same.
    const std::string saved = SaveManager::LoadString("ShopData", "");
    // A plain text search, so it depends on the field order and spacing of the stored shop
    // document: the UID must follow isUnlocked directly. A change in how the shop is written has
    // to be repeated in these strings.
    EXPECT_NE(saved.find(c.gemItem ? R"("itemType":1,"isUnlocked":false,"UID":"HoleSkin_Gold")"
                                   : R"("isUnlocked":true,"UID":"HoleSkin_Gold")"),
              std::string::npos)
        << saved;
    Videos().Reset();
    Decline(gm);
    NextAttempt(3);
  }
}

}  // namespace
}  // namespace pitmaw::testing
