#pragma once
// A shop's saved document ("ShopData", "WeaponShopData") merged with the shop's authored items.
// At the shop's first frame Load() reads the saved records and, card by card in card order,
// finds each authored record's saved copy by UID:
//   - same version: the saved record as it is (progress kept);
//   - another version: a locked saved record takes the authored terms (type, flag, thresholds,
//     costs, videos); an owned one stays owned; both take the new version;
//   - none: the authored record is appended.
// Saved records no card carries any more stay in the document. Cards refer to their record by
// index and change it in place; every change is saved at once (Save), so the document on disk
// always holds what the player has paid for.
//
// A saved text that does not parse is logged, kept under `key` + kBackupSuffix, and the shop goes
// on from its authored records, which are then saved under the key.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/ShopItemData.h"

namespace pitmaw {

class ShopDocument {
 public:
  static constexpr std::string_view kBackupSuffix = "_Damaged";

  explicit ShopDocument(std::string key) : _key(std::move(key)) {}

  // Loads (or creates) and saves the document; returns, per authored record, its record's index.
  [[nodiscard]] std::vector<size_t> Load(const std::vector<ShopItemData>& authored);
  void Save() const;

  [[nodiscard]] const std::string& key() const { return _key; }
  [[nodiscard]] ShopSavedData& data() { return _data; }
  [[nodiscard]] const ShopSavedData& data() const { return _data; }
  [[nodiscard]] ShopItemData& record(size_t index) { return _data.shopItems[index]; }
  [[nodiscard]] const ShopItemData& record(size_t index) const { return _data.shopItems[index]; }
  // The index of the first record with that UID, or npos.
  [[nodiscard]] size_t Find(std::string_view uid) const;
  static constexpr size_t npos = static_cast<size_t>(-1);

  // Steps of Load, public for the tests of the merge rules.
  [[nodiscard]] size_t FetchOrCreateData(const ShopItemData& authored);
  static void AssignAllValues(ShopItemData& savedData, const ShopItemData& updatedData);

 private:
  void CreateNewShopData(const std::vector<ShopItemData>& authored, std::vector<size_t>& indices);
  void LoadExistingShopData(const std::vector<ShopItemData>& authored, std::vector<size_t>& indices);
  // Logs an empty UID, or a UID already among the first `before` records.
  void CheckKey(const ShopItemData& item, size_t before) const;

  std::string _key;
  ShopSavedData _data;
};

}  // namespace pitmaw
