/*
 * Builds a shop scene from plain records, so a test describes cards as data and reads the results
 * from live components or from storage. LoadGame runs Build, which turns cards[i] into the shop's
 * item i and into entry i of the banner lists. Weapon sets follow the same pattern but are built
 * only if a test supplies some. Saved gems, levels and documents have to be written before
 * LoadGame; UnloadGame followed by LoadGame stands for a restart on the same storage.
 */
#pragma once
// A small game scene for the shop tests: the remote values holder, the ad facade, a game manager
// that only holds references (disabled), the gem wallet, and a hole skin shop whose cards carry
// the records a test authors. The shop's first frame runs in LoadGame(); "Empty" unloads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopManager.h"
#include "game/economy/WeaponsShop.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

// One card as a test authors it.
struct AuthoredCard {
  // Tests fill this struct by position, as in {item, true}, so the order of the fields matters.
  ShopItemData item;
  bool ownedFromStart = false;
  int tab = 0;
};

// Sets the key and kind alone. Prices, counts and levels keep their defaults, so a test writes out
// just the terms it is about.
inline ShopItemData Item(std::string uid, ShopItemType type) {
  ShopItemData d;
  d.UID = std::move(uid);
  d.itemType = type;
  return d;
}

class ShopTest : public ::testing::Test {
 protected:
  // The index here is the one used by Card(), the banner lists and the saved active item.
  std::vector<AuthoredCard> cards;                    // set before LoadGame()
  std::vector<std::vector<AuthoredCard>> weaponSets;  // the weapon shop's sets, in weapon order

  TestWorld world;
  GameManager* gm = nullptr;
  CurrencyManager* gems = nullptr;
  ShopManager* shop = nullptr;
  WeaponsShop* weaponShop = nullptr;
  // Text labels of the current scene. Plays items show their text in the level banner too.
  std::vector<engine::Text*> levelBanner, gemBanner, videoBanner;  // per card

  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    engine::Analytics::ClearMemory();
    engine::RewardedVideoService::Instance().Reset();
    engine::RewardedVideoSettings ads;
    ads.scripted = true;
    engine::RewardedVideoService::Instance().Configure(ads);
    auto& sm = engine::SceneManager::Get();
    // Build reads cards and weaponSets at load time, so a test can swap them between two loads to
    // play a later build of the game.
    sm.Register("Game", [this](engine::Scene& s) { Build(s); });
    sm.Register("Empty", [](engine::Scene&) {});
  }
  void TearDown() override {
    engine::SceneManager::Get().Reset();
    engine::RewardedVideoService::Instance().Reset();
    engine::Storage::Close();
  }

  void LoadGame() {
    engine::SceneManager::Get().LoadScene("Game");
    world.Frames(2);
  }
  void UnloadGame() {
    engine::SceneManager::Get().LoadScene("Empty");
    world.Frames(1);
    gm = nullptr;
    gems = nullptr;
    shop = nullptr;
    weaponShop = nullptr;
  }
  // at() throws on a bad index. The shop pointer is null after UnloadGame, so call this with the
  // scene loaded.
  ShopItem& Card(size_t i) { return *shop->shopItems.at(i); }
  // Writes storage and not the live wallet, so it belongs before LoadGame.
  static void SetGems(int64_t balance) { SaveManager::SaveString("DiamondsOwned", std::to_string(balance)); }
  [[nodiscard]] static int64_t SavedGems() {
    // A missing entry counts as 0; text that is not a number makes stoll throw.
    return std::stoll(SaveManager::LoadString("DiamondsOwned", "0"));
  }
  [[nodiscard]] static ShopSavedData SavedDocument(const std::string& key = "ShopData") {
    // Parses the stored text anew on each call, so tests see what a restart would read. A document
    // that cannot be parsed fails the test and comes back empty.
    auto parsed = ParseShopSavedData(SaveManager::LoadString(key, ""), key);
    EXPECT_TRUE(parsed.has_value()) << key;
    return parsed.value_or(ShopSavedData{});
  }

 private:
  static engine::GameObject& Ui(engine::Scene& s, std::string name, engine::Transform* parent = nullptr) {
    return s.CreateObject(std::move(name), parent, engine::GameObject::Kind::Rect);
  }
  // Creates a banner object with a text child and enters both into the card's own banner struct,
  // so the card can toggle the object and write the label.
  engine::Text* Banner(engine::Scene& s, engine::Transform& card, const char* name, ShopItemBanner& banner) {
    engine::GameObject& go = Ui(s, name, &card);
    banner.bannerGameObject = &go;
    banner.bannerText = &Ui(s, "Text", &go.transform()).AddComponent<engine::Text>();
    return banner.bannerText;
  }

  void Build(engine::Scene& s) {
    if (!ABTest::instance) s.CreateObject("ABTest").AddComponent<ABTest>();
    if (!advert::instance) s.CreateObject("advert").AddComponent<advert>().showOverlay = false;
    gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
    gm->SetEnabled(false);
    GameManager::Managers managers;
    gems = &s.CreateObject("Gems").AddComponent<CurrencyManager>();
    // Has to match the key in SetGems and SavedGems, or tests would set up a balance the wallet
    // never reads.
    gems->KEY_CURRENCY_OWNED = "DiamondsOwned";
    managers.diamondManager = gems;
    shop = &s.CreateObject("ShopManager").AddComponent<ShopManager>();
    managers.shopManager = shop;
    engine::GameObject& canvas = Ui(s, "Canvas");
    // Build runs on each load and appends below, so labels of the previous scene have to go first.
    levelBanner.clear();
    gemBanner.clear();
    videoBanner.clear();
    for (size_t i = 0; i < cards.size(); ++i) {
      engine::GameObject& go = Ui(s, "Card" + std::to_string(i), &canvas.transform());
      auto& card = go.AddComponent<ShopItem>();
      card.authoredData = cards[i].item;
      card.isOwnedFromStart = cards[i].ownedFromStart;
      card.tabIndex = cards[i].tab;
      card.itemName = cards[i].item.UID;
      // Gives each card a distinct perk equal to its index, so a test can tell from the perks
      // which skin is active.
      card.skinPerks.powerPerk = static_cast<float>(i);
      card.activeOutline = &Ui(s, "Outline", &go.transform());
      levelBanner.push_back(Banner(s, go.transform(), "Level", card._banner_levelUnlockable));
      gemBanner.push_back(Banner(s, go.transform(), "Gems", card._banner_currencyUnlockable));
      videoBanner.push_back(Banner(s, go.transform(), "Video", card._banner_rvUnlockable));
      shop->shopItems.push_back(&card);
    }
    // Without sets no weapon shop exists and weaponShop stays null.
    if (!weaponSets.empty()) {
      weaponShop = &s.CreateObject("WeaponsShop").AddComponent<WeaponsShop>();
      managers.weaponShopManager = weaponShop;
      for (size_t j = 0; j < weaponSets.size(); ++j) {
        engine::GameObject& row = Ui(s, "Set" + std::to_string(j), &canvas.transform());
        auto& set = row.AddComponent<WeaponSkinSet>();
        // Every set saves its chosen style under its own key: the first uses "WeaponSkin_0" and
        // has weapon level 1.
        set.KEY_ACTIVE_ITEM = "WeaponSkin_" + std::to_string(j);
        set._weaponLevel = static_cast<int>(j) + 1;
        for (const AuthoredCard& authored : weaponSets[j]) {
          engine::GameObject& go = Ui(s, authored.item.UID, &row.transform());
          auto& card = go.AddComponent<WeaponShopItem>();
          card.authoredData = authored.item;
          card.isOwnedFromStart = authored.ownedFromStart;
          card.activeOutline = &Ui(s, "Outline", &go.transform());
          // The three banners hang under one holder, so a locked set can hide them all at once.
          card.bannerHolder = &Ui(s, "Banners", &go.transform());
          (void)Banner(s, card.bannerHolder->transform(), "Level", card._banner_levelUnlockable);
          (void)Banner(s, card.bannerHolder->transform(), "Gems", card._banner_currencyUnlockable);
          (void)Banner(s, card.bannerHolder->transform(), "Video", card._banner_rvUnlockable);
          set.setItems.push_back(&card);
        }
        weaponShop->skinSets.push_back(&set);
      }
    }
    // Comes last, when all manager references have been collected.
    gm->Configure(GameManagerTuning{}, managers, {});
  }
};

}  // namespace pitmaw::testing
