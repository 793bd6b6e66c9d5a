// The two shops in the real game scene: their entries open them, a purchase dresses the hole, a
// saved weapon style dresses the level's weapons with its perk, and a trial re-pick replaces the
// model on the level's stand.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopManager.h"
#include "game/economy/TrialSkin.h"
#include "game/economy/WeaponsShop.h"
#include "game/foundation/SaveManager.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

// A player past the first levels, who has won a few: both shops are offered on the home screen.
void SeedReturningPlayer(int64_t gems) {
  PastTheTeaching();
  SaveManager::SaveInt("IsFirstLaunch", 0);
  SaveManager::SaveInt("GameSessions", 6);  // past the session of the powerup onboarding
  SaveManager::SaveInt("level", 7);
  SaveManager::SaveInt("UnlockPlays", 5);
  SaveManager::SaveString("DiamondsOwned", std::to_string(gems));
}

class ShopsTest : public GameSceneTest {
 protected:
  // A tap on the named control, and the press feedback's moment before its action runs.
  void Press(std::string_view name) {
    TapObject(Find(name));
    world.Step(0.2);
  }
};

TEST_F(ShopsTest, TheSkinShopOpensFromItsEntryAndAPurchaseAtTheBalanceDressesTheHole) {
  SeedReturningPlayer(50);
  GameManager& gm = StartAttempt();
  ShopManager* shop = gm.managers().shopManager;
  ASSERT_NE(shop, nullptr);
  ASSERT_GE(shop->shopItems.size(), 12u) << "twelve hole skins at least";
  engine::GameObject* start = Find("StartPanel");
  ASSERT_TRUE(start && start->activeSelf());

  Press("HoleSkinShopButton");
  world.Step(0.4);
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_FALSE(gm.state().started) << "a tap in the shop never starts play";
  EXPECT_FALSE(start->activeSelf()) << "the home screen fades out under the shop";
  for (const ShopItem* card : shop->shopItems)
    EXPECT_TRUE(card->itemImage && card->itemImage->sprite.valid) << card->itemName << " has its picture";

  // Candy costs 50 gems: exactly the balance.
  Press("Tab_RARE");
  Press("Card_Candy");
  const int candy = 2;
  ASSERT_EQ(shop->shopItems[candy]->itemName, "Candy");
  EXPECT_TRUE(shop->shopItems[candy]->IsOwned());
  EXPECT_EQ(gm.managers().diamondManager->GetTotalCurrencyOwned(), 0);
  EXPECT_EQ(SaveManager::LoadInt("ActiveItem", 0), candy);
  EXPECT_NE(gm.managers().pc->skins[candy].spawnedSkin.Get(), nullptr) << "the hole wears it at once";
  EXPECT_FLOAT_EQ(gm.managers().pc->powerPerk, shop->shopItems[candy]->skinPerks.powerPerk);

  Press("HoleSkinShopCloseButton");
  world.Step(0.4);
  EXPECT_FALSE(shop->IsOpen());
  EXPECT_TRUE(start->activeSelf());
  EXPECT_FALSE(shop->shopItems[0]->itemImage->sprite.valid) << "the pictures go with the shop";
}

TEST_F(ShopsTest, ASavedWeaponStyleReachesTheLevelsWeaponsWithItsPowerPerk) {
  SeedReturningPlayer(0);
  SaveManager::SaveInt("WeaponSkin_Bullet", 1);  // realistic
  GameManager& gm = StartAttempt();
  int bullets = 0;
  for (const auto& ref : gm.managers().levelManager->totalWeapons) {
    const Weapon* w = ref.Get();
    if (!w) continue;
    if (w->level == WeaponLevel(WeaponType::Bullet)) {
      ++bullets;
      EXPECT_EQ(w->_currentSkinIndex, 1);
      EXPECT_TRUE(w->_skins[1]->activeSelf());
      EXPECT_FALSE(w->_skins[0]->activeSelf());
      EXPECT_GT(w->FetchSkinPowerPerk(), 0) << "the style's perk counts when it is swallowed";
    } else {
      EXPECT_EQ(w->_currentSkinIndex, 0);
    }
  }
  ASSERT_GT(bullets, 0) << "level 7 has bullets";

  // Choosing another style in the shop re-dresses them and saves the choice at once.
  WeaponsShop* shop = gm.managers().weaponShopManager;
  ASSERT_NE(shop, nullptr);
  Press("WeaponShopButton");
  world.Step(0.4);
  Press("Card_Bullet_DEFAULT");
  EXPECT_EQ(SaveManager::LoadInt("WeaponSkin_Bullet", -1), 0);
  for (const auto& ref : gm.managers().levelManager->totalWeapons) {
    if (const Weapon* w = ref.Get(); w && w->level == 1) {
      EXPECT_EQ(w->_currentSkinIndex, 0);
    }
  }
  // Sets past the highest level reached are blacked out and take no taps.
  const WeaponSkinSet& nuke = *shop->skinSets.back();
  EXPECT_FALSE(nuke._isUnlocked);
  EXPECT_FALSE(nuke.setItems[0]->button->interactable);
  Press("WeaponShopCloseButton");
  world.Step(0.4);
  EXPECT_FALSE(shop->IsOpen());
}

TEST_F(ShopsTest, ARePickedTrialSkinReplacesTheModelOnTheStand) {
  SeedReturningPlayer(0);
  GameManager& gm = StartAttempt();
  ShopManager& shop = *gm.managers().shopManager;
  engine::GameObject& stand = engine::CreateGameObject("TrialStand");
  engine::GameObject& point = engine::CreateGameObject("SpawnPoint", &stand.transform());
  auto& trial = stand.AddComponent<TrialSkin>();
  trial._spawnPoint = &point.transform();
  GameManagerAccess::Managers(gm).trialSkin = &trial;
  for (int i = 0; i < 3; ++i) {
    shop.InitRVSkin();
    ASSERT_GE(shop.trialSkinIndex, 0);
    trial.EnableTrialSkin();
  }
  world.Frames(1);
  int models = 0;
  for (engine::Transform* child : stand.transform().children())
    if (&child->gameObject() != &point && !child->gameObject().IsDestroyed()) ++models;
  EXPECT_EQ(models, 1);
  EXPECT_TRUE(stand.activeSelf());
}

}  // namespace
}  // namespace pitmaw::testing
