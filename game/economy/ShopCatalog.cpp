/*
 * Turns the two authored shop files into plain structs: tabs and cards for hole skins, and one set
 * of styles per weapon. Each loader walks its JSON array in file order, fills in defaults for
 * optional fields and skips an entry whose identifying name is unusable. The unlock record of a
 * card or style is read by ReadAuthoredItem, so both shops share one format. Nothing is cached, so
 * each call reads through the resource loader again.
 */
#include "game/economy/ShopCatalog.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"

namespace pitmaw {

HoleSkinCatalog LoadHoleSkinCatalog(const std::string& path) {
  HoleSkinCatalog catalog;
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) return catalog;  // reported by the load
  // The second argument is the file name used in reports: "shop/HoleSkinShop" becomes
  // "data/shop/HoleSkinShop.json".
  const engine::JsonReader root(doc.get(), "data/" + path + ".json");
  for (const engine::JsonReader& t : root.Array("tabs"))
    catalog.tabs.push_back(
        {t.String("name", "SKINS"), t.Color("color", engine::Color{0.17f, 0.3f, 0.5f, 1})});
  // At least one tab must exist, because lastTab is the upper bound for a card's tab and would be
  // -1 without one.
  if (catalog.tabs.empty()) catalog.tabs.push_back({"SKINS", engine::Color{0.17f, 0.3f, 0.5f, 1}});
  const int lastTab = static_cast<int>(catalog.tabs.size()) - 1;
  for (const engine::JsonReader& c : root.Array("cards")) {
    HoleSkinCard card;
    card.skin = c.String("skin", "");
    // The skin name identifies the card's model, and there is no default to fall back on.
    if (card.skin.empty()) {
      c.ReportField("skin", "is missing; the card is left out");
      continue;
    }
    card.title = c.Has("title") ? c.String("title", card.skin) : card.skin;
    // Tabs are referred to by their position in the file, so reordering them moves cards unless
    // their tab numbers change as well.
    card.tab = c.Has("tab") ? c.Int("tab", 0, 0, lastTab) : 0;
    card.isOwnedFromStart = c.Has("isOwnedFromStart") && c.Bool("isOwnedFromStart", false);
    card.item = ReadAuthoredItem(c.Object("item"));
    if (c.Has("perks")) {
      const engine::JsonReader p = c.Object("perks");
      // Each perk is optional, so a card lists only those it grants and the rest stay 0.
      auto perk = [&p](const char* key) { return p.Has(key) ? p.Float(key, 0) : 0.0f; };
      card.perks = {perk("sizePerk"), perk("powerPerk"), perk("timerPerk"), perk("speedPerk")};
    }
    card.perk = c.Has("perk") ? c.String("perk", "") : "";
    // Without its own fuel text the card shows the normal perk text in fuel mode too.
    card.perkFuel = c.Has("perkFuel") ? c.String("perkFuel", card.perk) : card.perk;
    catalog.cards.push_back(std::move(card));
  }
  return catalog;
}

std::vector<WeaponSetEntry> LoadWeaponCatalog(const std::string& path) {
  std::vector<WeaponSetEntry> sets;
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) return sets;
  const engine::JsonReader root(doc.get(), "data/" + path + ".json");
  for (const engine::JsonReader& s : root.Array("sets")) {
    const std::string name = s.String("weapon", "");
    // An unknown name skips the whole set, since no weapon could be matched to its styles.
    const std::optional<WeaponType> type = WeaponTypeFromName(name);
    if (!type) {
      s.ReportField("weapon", fmt::format("\"{}\" is not a weapon kind; the set is left out", name));
      continue;
    }
    WeaponSetEntry set;
    set.weapon = *type;
    set.title = s.Has("title") ? s.String("title", name) : name;
    // Derived from the weapon name unless given: "Bullet" yields the key "WeaponSkin_Bullet" and,
    // below, the template "Weapon_Bullet". Renaming a weapon in the file therefore changes the key
    // as well, unless the file sets it.
    set.key = s.Has("key") ? s.String("key", "") : "WeaponSkin_" + name;
    set.weaponTemplate = s.Has("weaponTemplate") ? s.String("weaponTemplate", "") : "Weapon_" + name;
    for (const engine::JsonReader& i : s.Array("items")) {
      WeaponStyleCard card;
      card.isOwnedFromStart = i.Has("isOwnedFromStart") && i.Bool("isOwnedFromStart", false);
      card.item = ReadAuthoredItem(i.Object("item"));
      set.items.push_back(std::move(card));
    }
    // Only reported: the set is still added with however many styles it has, so users of items
    // must not assume three.
    if (set.items.size() != 3)
      s.ReportField("items",
                    fmt::format("has {} styles, not 3 (default, realistic, crazy)", set.items.size()));
    sets.push_back(std::move(set));
  }
  return sets;
}

}  // namespace pitmaw
