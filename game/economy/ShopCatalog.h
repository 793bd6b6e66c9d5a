#pragma once
// The authored items of the two shops, read from data/shop:
//   shop/HoleSkinShop  the tabs and one card per hole skin (skin, tab, unlock record, perks)
//   shop/WeaponShop    one set per weapon, in weapon order, with its three styles
// Every bad field is logged with the file and the field; a card or set that cannot be used is
// left out, and a missing file yields an empty catalog (the shop then has no cards).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopItemData.h"
#include "game/run/WeaponType.h"

namespace pitmaw {

struct ShopTab {
  std::string name;
  engine::Color color{};  // the shop's background while the tab is shown
};

struct HoleSkinCard {
  std::string skin;   // "HoleSkins/<skin>"
  std::string title;  // shown on the card
  int tab = 0;
  bool isOwnedFromStart = false;
  ShopItemData item;
  SkinPerks perks;
  std::string perk, perkFuel;  // perkDescription, perkDescription_Fuel
};

struct HoleSkinCatalog {
  std::vector<ShopTab> tabs;
  std::vector<HoleSkinCard> cards;
};

struct WeaponStyleCard {
  bool isOwnedFromStart = false;
  ShopItemData item;
};

struct WeaponSetEntry {
  WeaponType weapon = WeaponType::Bullet;
  std::string title;
  std::string key;                     // KEY_ACTIVE_ITEM
  std::string weaponTemplate;          // the model its cards show
  std::vector<WeaponStyleCard> items;  // default, realistic, crazy
};

inline constexpr const char* kHoleSkinShopPath = "shop/HoleSkinShop";
inline constexpr const char* kWeaponShopPath = "shop/WeaponShop";

[[nodiscard]] HoleSkinCatalog LoadHoleSkinCatalog(const std::string& path = kHoleSkinShopPath);
[[nodiscard]] std::vector<WeaponSetEntry> LoadWeaponCatalog(const std::string& path = kWeaponShopPath);

}  // namespace pitmaw
