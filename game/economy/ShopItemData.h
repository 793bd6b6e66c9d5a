#pragma once
// The record of one shop item and the shop's saved document. Both shops (hole skins, weapon
// skins) sell items that unlock in one of four ways; the authored records live in data/shop, the
// player's progress (owned flags, videos watched) in one JSON document per shop in the save store:
//   {"shopItems":[{"itemType":2,"isUnlocked":false,"UID":"...","unlocksAtLevel":0,
//     "unlockStartsFromLevel":0,"unlockCost":0,"RVsWatched":1,"RVsNeededToUnlock":3,
//     "playsToUnlock":0,"unlockStartsFromPlay":0,"version":1.0}]}
// Field names and their order are the document's format and never change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class JsonReader;
}

namespace pitmaw {

// How an item unlocks; stored as its integer value.
enum class ShopItemType : int {
  LevelUnlockable = 0,     // owned while the current level is greater than unlocksAtLevel
  CurrencyUnlockable = 1,  // bought for unlockCost gems
  RvUnlockable = 2,        // owned after RVsNeededToUnlock rewarded videos
  PlaysUnlockable = 3,     // owned while "UnlockPlays" is at least playsToUnlock
};

[[nodiscard]] std::optional<ShopItemType> ShopItemTypeFromInt(int value);
// "level", "gems", "video", "plays": the spelling of the authored files.
[[nodiscard]] std::optional<ShopItemType> ShopItemTypeFromName(std::string_view name);

struct ShopItemData {
  ShopItemType itemType = ShopItemType::LevelUnlockable;
  bool isUnlocked = false;
  std::string UID;                // identifies the item across saves; non-empty and unique within a shop
  int unlocksAtLevel = 0;         // level rule: the last level at which it is still locked
  int unlockStartsFromLevel = 0;  // level rule: where the end screen starts showing progress
  int64_t unlockCost = 0;         // gems
  int RVsWatched = 0;
  int RVsNeededToUnlock = 0;
  int playsToUnlock = 0;         // plays rule: won levels needed
  int unlockStartsFromPlay = 0;  // plays rule: where the end screen starts showing progress
  float version = 1;             // authoring version: a new one re-applies the authored terms

  bool operator==(const ShopItemData&) const = default;
};

struct ShopSavedData {
  std::vector<ShopItemData> shopItems;
};

// The document's text, fields in the format's order.
[[nodiscard]] std::string ToJson(const ShopSavedData& data);

// Parses a saved document. Null when the text is not a JSON object with a "shopItems" array;
// a record with a bad field keeps that field's default, one without a UID or with an unknown
// type is dropped; each such record is logged naming `source` and its index.
[[nodiscard]] std::optional<ShopSavedData> ParseShopSavedData(std::string_view text, std::string_view source);

// One authored record from data/shop: the same fields, with "itemType" as a name or a number.
[[nodiscard]] ShopItemData ReadAuthoredItem(const engine::JsonReader& reader);

}  // namespace pitmaw
