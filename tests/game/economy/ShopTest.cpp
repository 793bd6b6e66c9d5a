/*
 * Checks both skin shops against what they leave in storage, mostly by loading the scene, acting
 * on cards and loading it again. The first tests cover how authored records merge with the saved
 * document, the next ones how each kind of item is unlocked. After that come the hole skin shop's
 * selection, swiping and overlays, then the weapon sets, and finally the shipped catalogs. Items
 * are paid with gems, won levels or plays, or watched videos, and video rewards are sent by hand
 * through the scripted video service.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/services/RewardedVideoService.h"
#include "engine/tween/Tweens.h"
#include "game/economy/ShopCatalog.h"
#include "game/economy/ShopDocument.h"
#include "game/economy/ShopOverlays.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelData.h"
#include "tests/game/economy/ResourceEvents.h"
#include "tests/game/economy/ShopFixture.h"

namespace pitmaw::testing {
namespace {

// ---- the saved document ----------------------------------------------------------------------

TEST_F(ShopTest, AFirstStartSavesEveryAuthoredRecordInCardOrderInTheDocumentFormat) {
  ShopItemData video = Item("Video", ShopItemType::RvUnlockable);
  // Progress of 1 out of 3 differs from the defaults, so the text below shows that both fields are
  // written.
  video.RVsWatched = 1;
  video.RVsNeededToUnlock = 3;
  cards = {{video}, {Item("Gems", ShopItemType::CurrencyUnlockable)}};
  LoadGame();
  // Fixes the order of the fields and the form of the numbers, such as 1.0 for the version, since
  // saved documents must stay readable.
  const std::string expected =
      R"({"shopItems":[{"itemType":2,"isUnlocked":false,"UID":"Video","unlocksAtLevel":0,)"
      R"("unlockStartsFromLevel":0,"unlockCost":0,"RVsWatched":1,"RVsNeededToUnlock":3,"playsToUnlock":0,)"
      R"("unlockStartsFromPlay":0,"version":1.0},)";
  const std::string text = SaveManager::LoadString("ShopData", "");
  // Compares the start of the text alone, up to the end of the first record. If the text is
  // shorter, substr returns less and the comparison fails.
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  const ShopSavedData saved = SavedDocument();
  ASSERT_EQ(saved.shopItems.size(), 2u);
  EXPECT_EQ(saved.shopItems[1].UID, "Gems");
}

TEST_F(ShopTest, TheMergeKeepsProgressAddsNewItemsKeepsRemovedOnesAndFollowsReordering) {
  ShopItemData a = Item("A", ShopItemType::RvUnlockable);
  a.RVsNeededToUnlock = 3;
  ShopItemData b = Item("B", ShopItemType::CurrencyUnlockable);
  b.unlockCost = 50;
  ShopItemData c = Item("C", ShopItemType::RvUnlockable);
  c.RVsNeededToUnlock = 2;
  cards = {{a}, {b}, {c}};
  LoadGame();
  // Changes the live records directly, which saves nothing by itself; SaveShopData below writes
  // them out.
  Card(0).data().RVsWatched = 2;     // progress on A
  Card(1).data().isUnlocked = true;  // B owned
  shop->SaveShopData();
  UnloadGame();

  // The next build: C is gone, D is new, B comes first; B's price and A's terms were re-authored.
  ShopItemData d = Item("D", ShopItemType::CurrencyUnlockable);
  ShopItemData b2 = b;
  b2.unlockCost = 80;
  // The raised version marks the terms as re-authored. B is owned and ignores them, while A is
  // locked and takes them.
  b2.version = 2;
  ShopItemData a2 = a;
  a2.RVsNeededToUnlock = 5;
  a2.version = 2;
  cards = {{b2}, {a2}, {d}};
  LoadGame();
  EXPECT_EQ(Card(0).data().UID, "B");
  EXPECT_TRUE(Card(0).data().isUnlocked) << "an owned item stays owned through a new version";
  EXPECT_EQ(Card(0).data().unlockCost, 50) << "and keeps the terms it was bought on";
  EXPECT_EQ(Card(1).data().UID, "A");
  EXPECT_EQ(Card(1).data().RVsNeededToUnlock, 5) << "a locked item takes the new terms";
  // The new record replaces the old one whole, so the two videos already watched are lost with the
  // old terms.
  EXPECT_EQ(Card(1).data().RVsWatched, 0);
  EXPECT_FLOAT_EQ(Card(1).data().version, 2);
  const ShopSavedData saved = SavedDocument();
  std::vector<std::string> uids;
  for (const auto& r : saved.shopItems) uids.push_back(r.UID);
  // The document keeps its stored order although the cards now run B, A, D. Cards must therefore
  // find their record by UID and not by position.
  EXPECT_EQ(uids, (std::vector<std::string>{"A", "B", "C", "D"})) << "C stays, D is appended";
}

TEST_F(ShopTest, AnUnreadableDocumentIsKeptUnderABackupKeyAndBadRecordsAreDroppedWithALogLine) {
  cards = {{Item("A", ShopItemType::CurrencyUnlockable)}, {Item("B", ShopItemType::CurrencyUnlockable)}};
  // Breaks off inside the first record. It claims that A is unlocked, so the check further down
  // shows that nothing is taken from a damaged text.
  const std::string damaged = R"({"shopItems":[{"itemType":1,"isUnlocked":true,"UID":"A",)";
  SaveManager::SaveString("ShopData", damaged);
  // Cleared so that the checks see just the lines logged by this load.
  world.log.Clear();
  LoadGame();
  EXPECT_TRUE(world.log.Contains("ShopData")) << "the damaged document is logged";
  EXPECT_EQ(SaveManager::LoadString("ShopData_Damaged", ""), damaged) << "its text is kept";
  EXPECT_FALSE(Card(0).IsOwned()) << "the shop goes on from its authored records";
  // The authored records have been saved in place of the damaged text, one for each card.
  EXPECT_EQ(SavedDocument().shopItems.size(), 2u);
  UnloadGame();

  // Readable, but one record has an unknown type and one no UID: each is dropped and logged.
  SaveManager::SaveString("ShopData",
                          R"({"shopItems":[{"itemType":7,"UID":"A"},{"itemType":1,"isUnlocked":true},)"
                          R"({"itemType":1,"isUnlocked":true,"UID":"B","version":1.0}]})");
  world.log.Clear();
  LoadGame();
  EXPECT_TRUE(world.log.Contains("unknown item type 7"));
  EXPECT_TRUE(world.log.Contains("no UID"));
  // A's record was dropped, so the card starts again from its locked authored state.
  EXPECT_FALSE(Card(0).IsOwned());
  EXPECT_TRUE(Card(1).IsOwned()) << "the good record is read";
}

TEST_F(ShopTest, EmptyAndRepeatedKeysAreReportedAndLoadingGoesOn) {
  cards = {{Item("", ShopItemType::CurrencyUnlockable)},
           {Item("X", ShopItemType::CurrencyUnlockable)},
           {Item("X", ShopItemType::RvUnlockable)}};
  world.log.Clear();
  LoadGame();
  EXPECT_TRUE(world.log.Contains("Shop item key is null"));
  EXPECT_TRUE(world.log.Contains("Shop item has duplicate key"));
  // One empty key and two times "X" make three records; the problem is reported but no card is
  // left without a record.
  EXPECT_EQ(shop->Document().data().shopItems.size(), 3u) << "a duplicate record is still appended";
}

// ---- unlock kinds ----------------------------------------------------------------------------

TEST_F(ShopTest, EachUnlockKindOwnsItsItemByItsOwnRule) {
  ShopItemData level = Item("Level", ShopItemType::LevelUnlockable);
  level.unlocksAtLevel = 10;
  ShopItemData plays = Item("Plays", ShopItemType::PlaysUnlockable);
  plays.playsToUnlock = 5;
  // Plays count from the first one on, so the span is 5 - 1 + 1 = 5 plays of 20 percent each.
  plays.unlockStartsFromPlay = 1;
  ShopItemData video = Item("Video", ShopItemType::RvUnlockable);
  video.RVsNeededToUnlock = 2;
  // The default card comes first, so the selection starts at 0 and the later move to 3 is visible.
  cards = {{Item("Default", ShopItemType::LevelUnlockable)}, {level}, {plays}, {video}};

  // Level: locked on level 10, owned from 11.
  SaveManager::SaveInt("level", 10);
  // Won plays are a counter of their own, separate from the level.
  SaveManager::SaveInt("UnlockPlays", 3);
  LoadGame();
  EXPECT_FALSE(Card(1).IsOwned());
  EXPECT_EQ(levelBanner[1]->text(), "LVL 10");
  // Plays: "2 PLAYS" with 3 of 5 won.
  EXPECT_FALSE(Card(2).IsOwned());
  // 5 - 3 = 2 plays are left, shown in the level banner.
  EXPECT_EQ(levelBanner[2]->text(), "2 PLAYS");
  EXPECT_FLOAT_EQ(Card(2).FetchIncrementPercent(), 20);  // 100 / (5 - 1 + 1)
  UnloadGame();
  // The level has to be above unlocksAtLevel: 10 is not enough for an item set to 10.
  SaveManager::SaveInt("level", 11);
  SaveManager::SaveInt("UnlockPlays", 4);
  LoadGame();
  EXPECT_TRUE(Card(1).IsOwned());
  EXPECT_FALSE(Card(1)._banner_levelUnlockable.bannerGameObject->activeSelf());
  // One play left uses the singular.
  EXPECT_EQ(levelBanner[2]->text(), "1 PLAY");
  UnloadGame();
  SaveManager::SaveInt("UnlockPlays", 5);
  LoadGame();
  EXPECT_TRUE(Card(2).IsOwned());
  EXPECT_FALSE(Card(2)._banner_levelUnlockable.bannerGameObject->activeSelf());

  // Video: each watched video counts and is saved at once; the last one owns and selects it.
  auto& ads = engine::RewardedVideoService::Instance();
  // A click on a locked video item asks for a video and changes no record until the reward
  // arrives.
  Card(3).ItemClicked();
  ASSERT_TRUE(ads.isShowing());
  EXPECT_EQ(ads.lastVideo().placement, "ShopSkin_Video");
  ads.SendStarted();
  ads.SendRewarded();
  ads.SendClosed();
  EXPECT_EQ(videoBanner[3]->text(), "1/2");
  // Index 3 works because the first start stored the records in card order.
  EXPECT_EQ(SavedDocument().shopItems[3].RVsWatched, 1) << "saved right after the change";
  Card(3).ItemClicked();
  ads.SendStarted();
  ads.SendRewarded();
  ads.SendClosed();
  EXPECT_TRUE(Card(3).IsOwned());
  EXPECT_TRUE(SavedDocument().shopItems[3].isUnlocked);
  EXPECT_EQ(shop->activeItemIndex, 3);
  // The default of 0 differs from 3, so this shows that the selection was saved.
  EXPECT_EQ(SaveManager::LoadInt("ActiveItem", 0), 3);
}

TEST_F(ShopTest, AGemItemIsBoughtAtExactlyItsPriceAndRefusedOneGemShort) {
  ShopItemData item = Item("Gems", ShopItemType::CurrencyUnlockable);
  item.unlockCost = 50;
  cards = {{Item("Default", ShopItemType::LevelUnlockable)}, {item}};
  // The refused purchase runs first. It leaves the saved selection at 0, which the second round
  // starts from.
  for (const int64_t balance : {49, 50}) {
    SCOPED_TRACE(balance);
    SetGems(balance);
    // Without the saved document the item starts locked in both rounds.
    SaveManager::DeleteKey("ShopData");
    LoadGame();
    // Drops what loading reported, so the count below belongs to the click alone.
    engine::Analytics::ClearMemory();
    Card(1).ItemClicked();
    const bool bought = balance >= 50;
    EXPECT_EQ(Card(1).IsOwned(), bought);
    EXPECT_EQ(gems->GetTotalCurrencyOwned(), bought ? 0 : 49);
    EXPECT_EQ(SavedGems(), bought ? 0 : 49);
    EXPECT_EQ(SavedDocument().shopItems[1].isUnlocked, bought);
    EXPECT_EQ(shop->activeItemIndex, bought ? 1 : 0);
    EXPECT_EQ(ResourceEvents(), bought ? 1u : 0u) << "one resource event per purchase";
    if (!bought) {
      // A short step, so the shake is still under way and the rotation differs from the identity.
      world.Step(0.02);
      EXPECT_NE(Card(1).transform().localRotation(), engine::Quaternion(1, 0, 0, 0)) << "a refusal shakes";
    }
    UnloadGame();
  }
}

// ---- the hole skin shop ----------------------------------------------------------------------

TEST_F(ShopTest, ASavedActiveItemOutsideTheCardsFallsBackToTheFirstSkin) {
  cards = {{Item("A", ShopItemType::LevelUnlockable)}, {Item("B", ShopItemType::LevelUnlockable)}};
  // One value below the range, one just past the last of two cards, and one valid index.
  for (const int saved : {-1, 2, 1}) {
    SCOPED_TRACE(saved);
    SaveManager::SaveInt("ActiveItem", saved);
    world.log.Clear();
    LoadGame();
    EXPECT_EQ(shop->ActiveSkinIndex(), saved == 1 ? 1 : 0);
    EXPECT_EQ(world.log.Contains("is not one of the 2 skins"), saved != 1);
    // The fixture sets powerPerk to the card index, so 1 means the second skin is active and 0 the
    // first.
    EXPECT_FLOAT_EQ(shop->FetchActiveSkinPerks().powerPerk, saved == 1 ? 1.0f : 0.0f);
    UnloadGame();
  }
}

TEST_F(ShopTest, ThePlaysSkinOfTheEndScreenAndTheTrialCandidateSkipWhatIsOwned) {
  // Placed before the three-play skin on purpose: the shop has to pick the locked skin with the
  // fewest plays needed, not the first in card order.
  ShopItemData playsFive = Item("Plays5", ShopItemType::PlaysUnlockable);
  playsFive.playsToUnlock = 5;
  ShopItemData playsThree = Item("Plays3", ShopItemType::PlaysUnlockable);
  playsThree.playsToUnlock = 3;
  ShopItemData playsOne = Item("Plays1", ShopItemType::PlaysUnlockable);
  playsOne.playsToUnlock = 1;
  ShopItemData cheap = Item("Cheap", ShopItemType::CurrencyUnlockable);
  cheap.unlockCost = 10;
  ShopItemData video = Item("Video", ShopItemType::RvUnlockable);
  video.RVsNeededToUnlock = 2;
  cards = {{Item("Default", ShopItemType::LevelUnlockable)},
           {playsFive},
           {playsOne, /*ownedFromStart*/ true},
           {playsThree},
           {cheap},
           {video},
           {Item("Free", ShopItemType::CurrencyUnlockable), /*ownedFromStart*/ true}};
  // Exactly the price of the cheap skin bought at the end.
  SetGems(10);
  LoadGame();
  ASSERT_NE(shop->FetchPlaysUnlockableSkin(), nullptr);
  EXPECT_EQ(shop->FetchPlaysUnlockableSkin()->data().UID, "Plays3")
      << "the one owned from the start is skipped";
  UnloadGame();
  SaveManager::SaveInt("UnlockPlays", 3);
  LoadGame();
  // With three plays won, "Plays3" is owned and the next goal is "Plays5".
  EXPECT_EQ(shop->FetchPlaysUnlockableSkin()->data().UID, "Plays5");

  // Only locked gem and video skins are trial candidates; buying one leaves the other.
  for (int i = 0; i < 20; ++i) {
    // Repeated so that a choice that varies between calls is caught too. Indices 4 and 5 are the
    // locked gem and video skins; index 6 is a gem skin but already owned.
    shop->InitRVSkin();
    ASSERT_TRUE(shop->trialSkinIndex == 4 || shop->trialSkinIndex == 5) << shop->trialSkinIndex;
  }
  Card(4).ItemClicked();
  ASSERT_TRUE(Card(4).IsOwned());
  EXPECT_EQ(shop->trialSkinIndex, 5) << "the purchase picked a new candidate";
}

TEST_F(ShopTest, TheSingleCardViewBuysWithGemsAtTheBalanceAndItsVideoButtonUnlocks) {
  ShopItemData gemsItem = Item("Gems", ShopItemType::CurrencyUnlockable);
  gemsItem.unlockCost = 30;
  ShopItemData video = Item("Video", ShopItemType::RvUnlockable);
  video.RVsNeededToUnlock = 1;
  cards = {{Item("Default", ShopItemType::LevelUnlockable)}, {gemsItem}, {video}};
  SetGems(30);
  SaveManager::SaveString("CoinsOwned", "1000");  // coins buy no skin
  LoadGame();
  // A swipe to the left moves to the next card, from 0 to 1.
  shop->SwipeLeft();
  EXPECT_EQ(shop->_currentItemIndex, 1);
  shop->ButtonClicked_CurrencyUnlock();
  EXPECT_TRUE(Card(1).IsOwned());
  // 30 - 30 = 0, taken from the gem balance and not from the coins.
  EXPECT_EQ(SavedGems(), 0);
  EXPECT_EQ(SaveManager::LoadString("CoinsOwned", ""), "1000");
  EXPECT_EQ(shop->activeItemIndex, 1);

  world.Step(0.3);  // the strip's scroll (if any) is over
  // Moves on from the bought card 1 to the video card 2, which the unlock button then acts on.
  shop->SwipeLeft();
  shop->ButtonClicked_RvUnlock();
  auto& ads = engine::RewardedVideoService::Instance();
  ASSERT_TRUE(ads.isShowing());
  ads.SendStarted();
  ads.SendRewarded();
  // One video is all this item needs, so it is owned and selected right away.
  ads.SendClosed();
  EXPECT_TRUE(Card(2).IsOwned());
  EXPECT_EQ(shop->activeItemIndex, 2);
}

TEST_F(ShopTest, AnEmptyUnlockSpanReadsAllOrNothingInsteadOfDividingByZero) {
  ShopItemData level = Item("Level", ShopItemType::LevelUnlockable);
  level.unlocksAtLevel = 4;
  level.unlockStartsFromLevel = 5;  // ReMap(current, 5, 4 + 1, ...): an empty span
  cards = {{level}};
  // Level 3 lies below the empty span at 5 and level 6 above it, so the expected results are 0 and
  // 100.
  for (const int at : {3, 6}) {
    SaveManager::SaveInt("level", at);
    LoadGame();
    EXPECT_FLOAT_EQ(Card(0).FetchCompletionPercent(at), at > 4 ? 100.0f : 0.0f) << at;
    UnloadGame();
  }
}

TEST_F(ShopTest, ClosingTheShopBringsBackOnlyTheHomeControlsThatWereShown) {
  cards = {{Item("Default", ShopItemType::LevelUnlockable)}};
  LoadGame();
  // The controls are added to the scene that is already loaded, because the fixture builds none.
  engine::Scene& scene = engine::SceneManager::Get().activeScene();
  engine::GameObject& shown = scene.CreateObject("Shown", nullptr, engine::GameObject::Kind::Rect);
  engine::GameObject& hidden = scene.CreateObject("Hidden", nullptr, engine::GameObject::Kind::Rect);
  shop->overlayCanvas = {&shown.AddComponent<engine::CanvasGroup>(),
                         &hidden.AddComponent<engine::CanvasGroup>()};
  // Has to happen before OpenShop, since the shop must know which controls were visible at that
  // moment.
  hidden.SetActive(false);
  shop->OpenShop();
  // Long enough for the fade to end; the control is hidden after it.
  world.Step(0.3);
  EXPECT_FALSE(shown.activeSelf()) << "faded out and hidden while the shop is open";
  shop->CloseShop();
  world.Step(0.3);
  EXPECT_TRUE(shown.activeSelf());
  // Being active again is not enough: the fade took the alpha down and closing has to restore it.
  EXPECT_FLOAT_EQ(shown.GetComponent<engine::CanvasGroup>()->alpha, 1);
  EXPECT_FALSE(hidden.activeSelf()) << "what the home screen had hidden stays hidden";
}

// ---- the weapon skin shop --------------------------------------------------------------------

TEST_F(ShopTest, WeaponSetsBeyondTheHighestLevelAreBlackAndVideoStylesCostThreeGemsWhileGemBased) {
  // Makes one weapon's three styles in their fixed order: an owned default, a gem style and a
  // style for two videos. Index 2 is therefore always the video style.
  auto set = [](const std::string& name) {
    ShopItemData crazy = Item(name + "_Crazy", ShopItemType::RvUnlockable);
    crazy.RVsNeededToUnlock = 2;
    return std::vector<AuthoredCard>{{Item(name + "_Default", ShopItemType::LevelUnlockable), true},
                                     {Item(name + "_Realistic", ShopItemType::CurrencyUnlockable)},
                                     {crazy}};
  };
  weaponSets = {set("Bullet"), set("Shell"), set("Shuriken"), set("Grenade")};
  SaveManager::SaveInt("level", 2);
  // Belongs to the second set and must not affect the other sets.
  SaveManager::SaveInt("WeaponSkin_1", 7);  // not one of the three styles
  SetGems(3);
  LoadGame();
  ASSERT_NE(weaponShop, nullptr);
  const std::vector<bool> available = {true, true, true, false};  // set j from level j on
  for (size_t j = 0; j < available.size(); ++j) {
    SCOPED_TRACE(j);
    const WeaponSkinSet& s = *weaponShop->skinSets[j];
    EXPECT_EQ(s._isUnlocked, available[j]);
    // A locked set hides its banner holder, so neither prices nor video labels show on it.
    EXPECT_EQ(s.setItems[0]->bannerHolder->activeSelf(), available[j]);
    if (!available[j]) {
      for (const WeaponShopItem* card : s.setItems) EXPECT_FALSE(card->activeOutline->activeSelf());
    }
  }
  EXPECT_EQ(weaponShop->skinSets[1]->activeItemIndex, 0)
      << "an unknown saved style falls back to the default";

  UnloadGame();
  // Set while no game scene is loaded. The remote values holder survives the unload and Build
  // reuses it, so the cards of the next scene start with the flag on.
  ABTest::instance->all_skins_gem_based = true;
  LoadGame();
  WeaponShopItem& crazy = *weaponShop->skinSets[0]->setItems[2];
  EXPECT_TRUE(crazy._banner_currencyUnlockable.bannerGameObject->activeSelf());
  // The price of 3 comes from the gem-based mode; the record itself was authored with two videos
  // and no unlockCost.
  EXPECT_EQ(crazy._banner_currencyUnlockable.bannerText->text(), "<sprite=0> 3");
  EXPECT_FALSE(crazy._banner_rvUnlockable.bannerGameObject->activeSelf());
  crazy.ItemClicked();
  EXPECT_TRUE(crazy.IsOwned()) << "bought with exactly three gems";
  EXPECT_EQ(SavedGems(), 0);
  // The default of -1 tells a missing key apart from a saved style.
  EXPECT_EQ(SaveManager::LoadInt("WeaponSkin_0", -1), 2) << "selected and saved at once";
  // The weapon shop has its own document with the styles of all sets in one list, where the first
  // set's third style is record 2.
  EXPECT_TRUE(SavedDocument("WeaponShopData").shopItems[2].isUnlocked);
  // Set back because the holder outlives the scene that the test loaded.
  ABTest::instance->all_skins_gem_based = false;
}

// ---- the authored items ---------------------------------------------------------------------

TEST_F(ShopTest, TheAuthoredShopsReadCleanlyWithUniqueKeysAndEveryWeaponInThreeStyles) {
  world.log.Clear();
  const HoleSkinCatalog skins = LoadHoleSkinCatalog();
  const std::vector<WeaponSetEntry> weapons = LoadWeaponCatalog();
  std::string lines;
  // Gathers the log into one string, so a failure prints each complaint instead of a bare count.
  for (const auto& line : world.log.Lines()) lines += "\n  " + line;
  EXPECT_TRUE(lines.empty()) << lines;

  ASSERT_GE(skins.cards.size(), 12u);
  std::set<std::string> uids, names;
  for (const HoleSkinCard& card : skins.cards) {
    // insert().second is false if the key was already there, so each repeated key is named in the
    // failure.
    EXPECT_TRUE(uids.insert(card.item.UID).second) << card.item.UID;
    EXPECT_TRUE(names.insert(card.skin).second) << card.skin;
    EXPECT_TRUE(LoadHoleSkin(card.skin).loaded) << card.skin << " has its data/HoleSkins file";
  }
  // An ASSERT, since one set per weapon type is the basis for the order check below.
  ASSERT_EQ(weapons.size(), static_cast<size_t>(kWeaponTypeCount));
  // Hole skins and weapon styles are saved in separate documents, so keys have to be unique within
  // each shop but not across both.
  uids.clear();
  for (size_t j = 0; j < weapons.size(); ++j) {
    EXPECT_EQ(WeaponIndex(weapons[j].weapon), static_cast<int>(j)) << "sets in weapon order";
    EXPECT_EQ(weapons[j].items.size(), 3u);
    for (const WeaponStyleCard& card : weapons[j].items) EXPECT_TRUE(uids.insert(card.item.UID).second);
  }
}

}  // namespace
}  // namespace pitmaw::testing
