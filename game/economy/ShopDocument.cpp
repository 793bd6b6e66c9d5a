/*
 * Merges a shop's authored items with the records saved under its key and hands back the index of
 * each item's record. Load clears the records, then either copies the authored list or parses the
 * saved text and matches items by UID, and finally saves the result. Records are only appended
 * during the merge, so indices already handed out stay valid. Cards then edit records in place and
 * call Save.
 */
#include "game/economy/ShopDocument.h"

#include "engine/core/Log.h"
#include "game/foundation/SaveManager.h"

namespace pitmaw {

// The result runs parallel to authored: entry i is the record index of authored[i]. The indices
// belong to this load and must be bound to the cards again after another one.
std::vector<size_t> ShopDocument::Load(const std::vector<ShopItemData>& authored) {
  std::vector<size_t> indices;
  indices.reserve(authored.size());
  _data.shopItems.clear();
  if (SaveManager::KeyExists(_key))
    LoadExistingShopData(authored, indices);
  else
    CreateNewShopData(authored, indices);
  // Written back in both cases, so new items, new versions and a fresh start after unreadable text
  // are stored right away.
  Save();
  return indices;
}

void ShopDocument::Save() const { SaveManager::SaveString(_key, ToJson(_data)); }

size_t ShopDocument::Find(std::string_view uid) const {
  for (size_t i = 0; i < _data.shopItems.size(); ++i)
    if (_data.shopItems[i].UID == uid) return i;
  return npos;
}

// Only logs; the caller adds the record either way. `before` limits the search to records already
// present, so an item is not compared with itself.
void ShopDocument::CheckKey(const ShopItemData& item, size_t before) const {
  if (item.UID.empty()) {
    engine::LogError("Shop item key is null ({}, record {})", _key, before);
    return;
  }
  for (size_t i = 0; i < before && i < _data.shopItems.size(); ++i) {
    if (_data.shopItems[i].UID == item.UID) {
      engine::LogError("Shop item has duplicate key \"{}\" ({})", item.UID, _key);
      return;
    }
  }
}

void ShopDocument::CreateNewShopData(const std::vector<ShopItemData>& authored,
                                     std::vector<size_t>& indices) {
  for (const ShopItemData& item : authored) {
    CheckKey(item, _data.shopItems.size());
    // Taken before push_back, so it is the position the new record is about to get.
    indices.push_back(_data.shopItems.size());
    _data.shopItems.push_back(item);
  }
}

void ShopDocument::LoadExistingShopData(const std::vector<ShopItemData>& authored,
                                        std::vector<size_t>& indices) {
  const std::string text = SaveManager::LoadString(_key, "");
  if (std::optional<ShopSavedData> saved = ParseShopSavedData(text, "save key \"" + _key + "\"")) {
    _data = std::move(*saved);
  } else {
    // The player's records are in there: keep them where a later build (or a person) can reach
    // them rather than writing over them.
    const std::string backup = _key + std::string(kBackupSuffix);
    engine::LogError(
        "Shop document under save key \"{}\" cannot be read; its text is kept under \"{}\" and "
        "the shop starts from its authored items",
        _key, backup);
    // Must happen before Load reaches its final Save, which replaces the text under the main key.
    // The records are still empty at this point, so every authored item below is appended as new.
    SaveManager::SaveString(backup, text);
  }
  for (const ShopItemData& item : authored) indices.push_back(FetchOrCreateData(item));
}

size_t ShopDocument::FetchOrCreateData(const ShopItemData& authored) {
  // An empty UID is never searched for, so such an item gets a new record on each load and cannot
  // keep progress.
  const size_t found = authored.UID.empty() ? npos : Find(authored.UID);
  if (found == npos) {
    CheckKey(authored, _data.shopItems.size());
    _data.shopItems.push_back(authored);
    return _data.shopItems.size() - 1;
  }
  ShopItemData& saved = _data.shopItems[found];
  if (saved.version != authored.version) {
    // A saved record at version 1, locked with 2 videos watched, takes the authored count, usually
    // 0, when version 2 arrives. An owned record keeps all its old values, and only its version
    // moves on, so this runs once per version change.
    if (!saved.isUnlocked) AssignAllValues(saved, authored);
    saved.version = authored.version;
  }
  return found;
}

// Copies everything except UID, which already matched, and version, which the caller sets. A field
// added to ShopItemData has to be added here too, or a new version will not update it.
void ShopDocument::AssignAllValues(ShopItemData& savedData, const ShopItemData& updatedData) {
  savedData.itemType = updatedData.itemType;
  savedData.isUnlocked = updatedData.isUnlocked;
  savedData.unlocksAtLevel = updatedData.unlocksAtLevel;
  savedData.unlockStartsFromLevel = updatedData.unlockStartsFromLevel;
  savedData.unlockCost = updatedData.unlockCost;
  savedData.RVsWatched = updatedData.RVsWatched;
  savedData.RVsNeededToUnlock = updatedData.RVsNeededToUnlock;
  savedData.playsToUnlock = updatedData.playsToUnlock;
  savedData.unlockStartsFromPlay = updatedData.unlockStartsFromPlay;
}

}  // namespace pitmaw
