// The tuning tables of the game scene: data/scene/GameManager.json, LevelManager.json and
// PlayerController.json. A missing table keeps its built-in values; a bad field is logged and
// keeps its default.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "game/hole/LevelData.h"
#include "game/hole/LevelDataReading.h"

namespace pitmaw {
namespace {

using data_reading::BoundedArray;
using data_reading::OptionalColor;
using data_reading::ReportSkipped;
using data_reading::ReportSkippedEntry;
using data_reading::SourceName;
using data_reading::WeaponNameList;
using engine::Color;
using engine::JsonDocument;
using engine::JsonReader;

// The tuning table at `path`, or null (logged, and `loaded` cleared) when it cannot be read;
// the caller then reads the built-in values through an empty reader.
std::shared_ptr<const JsonDocument> OpenTable(std::string_view path, bool& loaded) {
  auto doc = engine::Resources::LoadJson(path);
  // The flag is only ever cleared here, so one unavailable table leaves it false whatever the
  // other tables do.
  if (!doc) {
    engine::LogError("Tuning table \"{}\" is unavailable; using the built-in values", path);
    loaded = false;
  }
  return doc;
}

// A list of numbers in [min, max]. Any bad element makes the whole list fall back to `def`: a table
// with one entry dropped would shift every later level by one.
template <class T>
std::vector<T> NumberList(const JsonReader& r, std::string_view key, const std::vector<T>& def, T min,
                          T max) {
  // No table at all: OpenTable has logged that once, so the fields fall back without a report
  // each.
  if (!r.valid()) return def;
  if (!r.Has(key)) {
    r.ReportField(key, "is missing");
    return def;
  }
  const JsonDocument& v = (*r.node())[std::string(key)];
  if (!v.is_array()) {
    r.ReportField(key, fmt::format("should be an array of numbers but is {}", JsonReader::Excerpt(v)));
    return def;
  }
  std::vector<T> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const JsonDocument& e = v[i];
    bool ok = e.is_number();
    T value{};
    if (ok) {
      if constexpr (std::is_integral_v<T>) {
        // Read as a double so that 3.0 counts as a whole number while 3.5 is refused.
        const double d = e.get<double>();
        ok = d == std::floor(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max);
        value = static_cast<T>(d);
      } else {
        // The range test needs a value even when the conversion gives none; has_value() is what
        // then refuses the element.
        const std::optional<float> f = JsonReader::AsFloat(e);
        value = f.value_or(T{});
        ok = f.has_value() && value >= min && value <= max;
      }
    }
    if (!ok) {
      r.ReportField(fmt::format("{}[{}]", key, i),
                    fmt::format("is {}, not {} in [{}, {}]", JsonReader::Excerpt(e),
                                std::is_integral_v<T> ? "a whole number" : "a number", min, max));
      return def;
    }
    out.push_back(value);
  }
  // An empty array in the data passes as an empty list without a report, so callers that need an
  // entry check for it themselves.
  return out;
}

// Pads a per-level table to `count` entries with its last entry (or `fill` when empty), so an index
// up to `count` never reads past it.
void PadTable(std::vector<int>& table, size_t count, int fill, const std::string& source,
              std::string_view field) {
  // A table longer than the level count is left as it is; nothing is cut off.
  if (table.size() >= count) return;
  // {50, 70} for 4 levels becomes {50, 70, 70, 70}; an empty table becomes `fill` throughout.
  const int last = table.empty() ? fill : table.back();
  engine::LogWarning("{}: field '{}' has {} entries for {} levels; the missing ones repeat {}", source, field,
                     table.size(), count, last);
  table.resize(count, last);
}

// Reads each field against a fresh default tuning, so a bad field falls back alone. The per-level
// lists are padded to `levelCount` only once all of them are read, and the weapon list is
// completed last.
void LoadGameManager(GameManagerTuning& g, size_t levelCount, bool& loaded) {
  constexpr std::string_view kPath = "scene/GameManager";
  const std::string source = SourceName(kPath);
  const auto doc = OpenTable(kPath, loaded);
  const JsonReader r(doc.get(), source);
  const GameManagerTuning def;

  g.upgradeScales = NumberList<float>(r, "upgradeScales", def.upgradeScales, 0.001f, 100.0f);
  // NumberList checks the range of single entries, not their order. Equal neighbours pass: {0.1,
  // 0.1, 0.2} is kept, {0.2, 0.1} gives way to the built-in list.
  if (g.upgradeScales.empty() || !std::is_sorted(g.upgradeScales.begin(), g.upgradeScales.end())) {
    r.ReportField("upgradeScales", "must be a non-empty list in rising order");
    g.upgradeScales = def.upgradeScales;
  }
  g.sizeUpScale = r.Float("sizeUpScale", def.sizeUpScale, 0, 10);
  g.holeForceMultiplier = r.Float("holeForceMultiplier", def.holeForceMultiplier, 0, 100);
  g.gravity = r.Float("gravity", def.gravity, 0, 1000);
  g.upgradeRequirement = NumberList<int>(r, "upgradeRequirement", def.upgradeRequirement, 1, 1000000);
  // Covers a list that is present but holds nothing, which NumberList accepts.
  if (g.upgradeRequirement.empty()) {
    r.ReportField("upgradeRequirement", "is empty");
    g.upgradeRequirement = def.upgradeRequirement;
  }
  g.playerHoleSizeUpThreshold = r.Float("playerHoleSizeUpThreshold", def.playerHoleSizeUpThreshold, 1, 1e7f);
  g.sizeTestLevel = r.Int("sizeTestLevel", def.sizeTestLevel, -1, 1000);
  g.isFuelBased = r.Bool("isFuelBased", def.isFuelBased);
  g.time = r.Float("time", def.time, 1, 3600);
  g.timerPowerupValue = r.Int("timerPowerupValue", def.timerPowerupValue, 0, 600);
  g.speedPowerupValue = r.Float("speedPowerupValue", def.speedPowerupValue, 0.1f, 10);
  g.level0_reward = r.Int("level0_reward", def.level0_reward, 0, 1000000);
  g.level0_multiplier = r.Float("level0_multiplier", def.level0_multiplier, 0, 100);
  // The reward lists have no built-in values to fall back on: a missing or bad one comes back
  // empty and the padding below fills it with 50s.
  g.rewardsList_v11 = NumberList<int>(r, "rewardsList_v11", {}, 0, 100000000);
  g.rewardsList_v12 = NumberList<int>(r, "rewardsList_v12", {}, 0, 100000000);
  // Has() is asked first so that leaving the field out is not reported; the v11 rewards then stand
  // in. A list that is present but bad does not get them: it becomes empty and is padded with 50s.
  g.rewardsList =
      r.Has("rewardsList") ? NumberList<int>(r, "rewardsList", {}, 0, 100000000) : g.rewardsList_v11;
  // Share of the level's power, in hundredths; above 100 no level could be won.
  g.powerRequiredList = NumberList<int>(r, "powerRequiredList", {}, 0, 100);
  g.bonusLevelHoleSizeLevels =
      NumberList<int>(r, "bonusLevelHoleSizeLevels", def.bonusLevelHoleSizeLevels, 0, 1000);
  if (g.bonusLevelHoleSizeLevels.empty()) {
    r.ReportField("bonusLevelHoleSizeLevels", "is empty");
    g.bonusLevelHoleSizeLevels = def.bonusLevelHoleSizeLevels;
  }
  g.combo_minAttemptsRequired = r.Int("combo_minAttemptsRequired", def.combo_minAttemptsRequired, 0, 1000);
  g.combo_minLevelRequired = r.Int("combo_minLevelRequired", def.combo_minLevelRequired, 0, 100000);
  g.reviveTimer = r.Float("reviveTimer", def.reviveTimer, 0.5f, 60);
  // Minimum, maximum and default are the same number, so the data can confirm the weapon type
  // count but not change it.
  g.weaponWiseDamageSize =
      r.Int("weaponWiseDamageSize", kWeaponTypeCount, kWeaponTypeCount, kWeaponTypeCount);

  // Each list is padded from its own last entry. With no powerRequiredList at all, each level up
  // to `levelCount` asks for 60 hundredths of its power.
  PadTable(g.rewardsList_v11, levelCount, 50, source, "rewardsList_v11");
  PadTable(g.rewardsList_v12, levelCount, 50, source, "rewardsList_v12");
  PadTable(g.rewardsList, levelCount, 50, source, "rewardsList");
  PadTable(g.powerRequiredList, levelCount, 60, source, "powerRequiredList");

  // Entries from the data replace whatever the list held; they are not added to it.
  g.weaponData.clear();
  for (const auto& e : BoundedArray(r, "weaponData", kMaxPatternEntries)) {
    if (!e.IsObject()) {
      ReportSkippedEntry(e, "should be an object with a \"type\" and a \"weaponPrefab\"");
      continue;
    }
    const std::string typeName = e.String("type", "");
    const auto type = WeaponTypeFromName(typeName);
    if (!type) {
      // Skipping the entry does not leave a known kind without a template, because the loop after
      // this one fills in the kinds still absent.
      ReportSkipped(e, "type", fmt::format("is \"{}\", not one of {}", typeName, WeaponNameList()));
      continue;
    }
    std::string prefab = e.String("weaponPrefab", "");
    if (prefab.empty()) {
      ReportSkipped(e, "weaponPrefab", "is missing or empty");
      continue;
    }
    // Two entries of one type are both stored, but FetchWeaponByType returns the first, so the
    // earlier one in the data wins.
    g.weaponData.push_back({*type, std::move(prefab)});
  }
  // Every kind a pattern may place needs a template, or its spawners would make nothing.
  for (const auto& kind : kWeaponKinds) {
    // A kind named X without an entry gets the template "Weapon_X".
    if (!g.FetchWeaponByType(kind.type).empty()) continue;
    std::string prefab = "Weapon_" + std::string(kind.name);
    // Without a table each kind would be absent, and OpenTable has already logged the reason, so
    // the warnings are left out.
    if (doc)
      engine::LogWarning("{}: field 'weaponData' has no entry for {}; using \"{}\"", source, kind.name,
                         prefab);
    g.weaponData.push_back({kind.type, std::move(prefab)});
  }
}

// Reads maxLevel before the section list, because the list is padded to that many entries. The
// value is also the level count that LoadGameManager pads its own lists to.
void LoadLevelManager(LevelManagerTuning& l, bool& loaded) {
  constexpr std::string_view kPath = "scene/LevelManager";
  const std::string source = SourceName(kPath);
  const auto doc = OpenTable(kPath, loaded);
  const JsonReader r(doc.get(), source);
  const LevelManagerTuning def;
  l.maxLevel = r.Int("maxLevel", def.maxLevel, 1, 10000);
  l.eolSectionData = NumberList<int>(r, "eolSectionData", {}, 1, 100);
  // A missing or bad list is empty at this point, so it becomes 3 for each level.
  PadTable(l.eolSectionData, static_cast<size_t>(l.maxLevel), 3, source, "eolSectionData");
  l.groundMaterials.clear();
  for (const auto& m : BoundedArray(r, "groundMaterials", kMaxPatternEntries)) {
    if (!m.IsObject()) {
      ReportSkippedEntry(m, "should be an object with a \"color\"");
      continue;
    }
    l.groundMaterials.push_back(m.Color("color", Color::FromHex(0x8FD16A)));
  }
  // Keeps the list from ever being empty after loading, also when the table is missing or its
  // entries were all skipped.
  if (l.groundMaterials.empty()) {
    if (doc) r.ReportField("groundMaterials", "holds no material; using one green ground");
    l.groundMaterials.push_back(Color::FromHex(0x8FD16A));
  }
  l.testLevel = r.Int("testLevel", def.testLevel, 0, 100000);
  l.shouldTestLevels = r.Bool("shouldTestLevels", def.shouldTestLevels);
}

// Fills the values that PlayerController::Configure and BuildHole work from. After it the skin
// list holds at least one skin and the victim layers are all level object layers.
void LoadPlayerController(PlayerControllerTuning& p, bool& loaded) {
  constexpr std::string_view kPath = "scene/PlayerController";
  const std::string source = SourceName(kPath);
  const auto doc = OpenTable(kPath, loaded);
  const JsonReader r(doc.get(), source);
  const PlayerControllerTuning def;
  p.speed = r.Float("speed", def.speed, 0.01f, 1000);
  p.scale = r.Float("scale", def.scale, 0.001f, 100);
  p.collMulFactor = r.Float("collMulFactor", def.collMulFactor, 0, 10000);
  // The range 0 to 31 only makes an entry a possible bit of a 32-bit layer mask; the loop below
  // narrows it to layers that level objects use.
  p.victimLayers = NumberList<int>(r, "victimLayers", def.victimLayers, 0, 31);
  for (int layer : p.victimLayers) {
    if (!IsLevelObjectLayer(layer)) {
      r.ReportField("victimLayers",
                    fmt::format("holds {}; the hole takes only layers 6, 9, 11 and 12", layer));
      // One wrong layer drops the whole list: {9, 3} passes the range test, fails on 3 and becomes
      // the default. The break is required, because the assignment replaces the vector this loop
      // is walking.
      p.victimLayers = def.victimLayers;
      break;
    }
  }
  p.skins.clear();
  for (const auto& s : BoundedArray(r, "skins", kMaxPatternEntries)) {
    if (!s.IsObject()) {
      ReportSkippedEntry(s, "should be an object with a \"name\"");
      continue;
    }
    std::string name = s.String("name", "");
    // The name becomes the last part of "HoleSkins/<name>", so a slash in it would point to a
    // different path.
    if (name.empty() || name.find('/') != std::string::npos) {
      ReportSkipped(s, "name", fmt::format("is \"{}\", not a plain skin name", name));
      continue;
    }
    p.skins.push_back({std::move(name), OptionalColor(s, "holeMat", Color{0, 0, 0, 1})});
  }
  // Gives the hole a skin 0 to wear even when the table is missing or no entry was usable.
  if (p.skins.empty()) {
    if (doc) r.ReportField("skins", "holds no skin; the hole wears \"Default\"");
    p.skins.push_back({"Default", Color{0, 0, 0, 1}});
  }
}

}  // namespace

// Returns the first match, or an empty view when the type has no entry. The view points into
// weaponData, so it must not be kept across a change to that list; the loader only tests it for
// emptiness before adding.
std::string_view GameManagerTuning::FetchWeaponByType(WeaponType type) const {
  for (const auto& entry : weaponData)
    if (entry.type == type) return entry.weaponPrefab;
  return {};
}

SceneTuning LoadSceneTuning() {
  SceneTuning tuning;
  // Set before the loaders run, since they can only clear it.
  tuning.loaded = true;
  // Must come before LoadGameManager, which needs the final maxLevel to size its per-level lists.
  // The hole's table depends on neither.
  LoadLevelManager(tuning.levelManager, tuning.loaded);
  LoadGameManager(tuning.gameManager, static_cast<size_t>(tuning.levelManager.maxLevel), tuning.loaded);
  LoadPlayerController(tuning.playerController, tuning.loaded);
  return tuning;
}

}  // namespace pitmaw
