/*
 * Converts shop item records between structs and JSON in both directions, for the save store and
 * for the authored files. ToJson and ParseShopSavedData form a pair and must agree on field names,
 * while ReadAuthoredItem reads the same fields more loosely, allowing type names and absent
 * fields. Bad saved records are dropped one by one so the others survive; a bad authored type
 * falls back to level. A new field has to be added to all three functions.
 */
#include "game/economy/ShopItemData.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"

namespace pitmaw {

namespace {

// The position of each name is the ShopItemType value it stands for, and the array's size is the
// upper limit for valid numbers. Keep the order in step with the enum.
constexpr std::array<std::string_view, 4> kTypeNames = {"level", "gems", "video", "plays"};

}  // namespace

std::optional<ShopItemType> ShopItemTypeFromInt(int value) {
  // Checked before the cast because saved numbers may be anything, including the -1 that
  // ParseShopSavedData uses when the field is absent.
  if (value < 0 || value >= static_cast<int>(kTypeNames.size())) return std::nullopt;
  return static_cast<ShopItemType>(value);
}

std::optional<ShopItemType> ShopItemTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (kTypeNames[i] == name) return static_cast<ShopItemType>(i);
  return std::nullopt;
}

// Uses ordered_json because the plain json type sorts keys by name, which would break the fixed
// field order.
std::string ToJson(const ShopSavedData& data) {
  // Made an array explicitly: a default value would be written as null when there are no items,
  // and ParseShopSavedData accepts only an array.
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const ShopItemData& item : data.shopItems) {
    nlohmann::ordered_json record;
    record["itemType"] = static_cast<int>(item.itemType);
    record["isUnlocked"] = item.isUnlocked;
    record["UID"] = item.UID;
    record["unlocksAtLevel"] = item.unlocksAtLevel;
    record["unlockStartsFromLevel"] = item.unlockStartsFromLevel;
    record["unlockCost"] = item.unlockCost;
    record["RVsWatched"] = item.RVsWatched;
    record["RVsNeededToUnlock"] = item.RVsNeededToUnlock;
    record["playsToUnlock"] = item.playsToUnlock;
    record["unlockStartsFromPlay"] = item.unlockStartsFromPlay;
    // A float field: 1 is written as 1.0, as a float-typed record writes it.
    record["version"] = static_cast<double>(item.version);
    items.push_back(std::move(record));
  }
  nlohmann::ordered_json root;
  root["shopItems"] = std::move(items);
  return root.dump();
}

std::optional<ShopSavedData> ParseShopSavedData(std::string_view text, std::string_view source) {
  // With exceptions off, malformed text gives a discarded value, which the next test turns into
  // nullopt.
  const engine::JsonDocument doc = engine::JsonDocument::parse(text, nullptr, /*allow_exceptions*/ false);
  // The order matters: indexing a const document with a key it lacks is undefined, so contains has
  // to be tested before the array check.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("shopItems") || !doc["shopItems"].is_array())
    return std::nullopt;
  ShopSavedData data;
  const engine::JsonReader root(doc, std::string(source));
  for (const engine::JsonReader& e : root.Array("shopItems")) {
    if (!e.IsObject()) {
      engine::LogWarning("{}: {} is not a shop item record; it is dropped", source, e.where());
      continue;
    }
    const int type = e.Int("itemType", -1);
    const std::optional<ShopItemType> itemType = ShopItemTypeFromInt(type);
    const std::string uid = e.Has("UID") ? e.String("UID", "") : std::string();
    // Without a known type no unlock rule applies, and without a UID no authored item could ever
    // find the record again. Dropping it lets the merge append the authored one instead.
    if (!itemType || uid.empty()) {
      engine::LogWarning("{}: {} has {}; the record is dropped", source, e.where(),
                         !itemType ? fmt::format("the unknown item type {}", type) : std::string("no UID"));
      continue;
    }
    ShopItemData item;
    item.itemType = *itemType;
    item.UID = uid;
    item.isUnlocked = e.Bool("isUnlocked", false);
    item.unlocksAtLevel = e.Int("unlocksAtLevel", 0);
    item.unlockStartsFromLevel = e.Int("unlockStartsFromLevel", 0);
    // The last argument is the lowest value allowed: cost and video counts may not be negative.
    item.unlockCost = e.Int64("unlockCost", 0, 0);
    item.RVsWatched = e.Int("RVsWatched", 0, 0);
    item.RVsNeededToUnlock = e.Int("RVsNeededToUnlock", 0, 0);
    item.playsToUnlock = e.Int("playsToUnlock", 0);
    item.unlockStartsFromPlay = e.Int("unlockStartsFromPlay", 0);
    // The same default as in ReadAuthoredItem, so a saved and an authored record that both lack a
    // version compare equal and progress is kept.
    item.version = e.Float("version", 1);
    data.shopItems.push_back(std::move(item));
  }
  return data;
}

ShopItemData ReadAuthoredItem(const engine::JsonReader& r) {
  ShopItemData item;
  if (r.Has("itemType")) {
    std::optional<ShopItemType> type;
    // Looks at the raw node because the field may be text or a number: "video" and 2 both give
    // RvUnlockable. A fraction such as 2.0 is neither and is reported.
    const engine::JsonDocument* node = r.node() ? &(*r.node())["itemType"] : nullptr;
    if (node && node->is_string())
      type = ShopItemTypeFromName(node->get<std::string>());
    else if (node && node->is_number_integer())
      type = ShopItemTypeFromInt(node->get<int>());
    // When the type is not understood the item keeps the struct's default, LevelUnlockable, and is
    // still returned.
    if (type)
      item.itemType = *type;
    else
      r.ReportField("itemType", "should be one of level, gems, video, plays (or 0 ... 3); using level");
  }
  item.isUnlocked = r.Has("isUnlocked") && r.Bool("isUnlocked", false);
  // Read without asking Has first, unlike the optional fields, since an item needs a UID. An empty
  // one is logged by ShopDocument::CheckKey when its record is added.
  item.UID = r.String("UID", "");
  // An absent field quietly becomes 0, so an item needs to list only the fields its own unlock
  // type uses.
  auto optionalInt = [&r](std::string_view key, int min) { return r.Has(key) ? r.Int(key, 0, min) : 0; };
  item.unlocksAtLevel = optionalInt("unlocksAtLevel", 0);
  item.unlockStartsFromLevel = optionalInt("unlockStartsFromLevel", 0);
  item.unlockCost = r.Has("unlockCost") ? r.Int64("unlockCost", 0, 0) : 0;
  item.RVsWatched = optionalInt("RVsWatched", 0);
  item.RVsNeededToUnlock = optionalInt("RVsNeededToUnlock", 0);
  item.playsToUnlock = optionalInt("playsToUnlock", 0);
  item.unlockStartsFromPlay = optionalInt("unlockStartsFromPlay", 0);
  item.version = r.Has("version") ? r.Float("version", 1) : 1;
  return item;
}

}  // namespace pitmaw
