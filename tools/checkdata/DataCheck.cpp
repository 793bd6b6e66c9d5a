/*
 * Runs a data folder or a remote configuration file through the game's own loaders and gathers
 * every complaint as one line of a Report. The folder check first parses all JSON, then loads the
 * scene tuning and the template names, because the later passes over skins, shops and level
 * patterns look names up in those two. Loader complaints arrive through a log capture, while
 * missing cross-references are added directly. Nothing stops at the first problem, so one call
 * reports as much as it can.
 */
#include "tools/checkdata/DataCheck.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/services/RemoteValues.h"
#include "game/economy/ShopCatalog.h"
#include "game/economy/UpgradeSO.h"
#include "game/foundation/ABTestValues.h"
#include "game/hole/LevelData.h"
#include "game/hole/PlayerController.h"
#include "game/rewards/RewardMultiplierTuning.h"

namespace pitmaw::checkdata {
namespace fs = std::filesystem;

namespace {

// Runs `load` and adds every warning or error it logs to the report.
template <class Load>
void Collect(Report& report, Load&& load) {
  // The capture has to exist before load() runs and still be alive when its lines are read.
  engine::LogCapture log;
  load();
  for (const std::string& line : log.Lines()) report.problems.push_back(line);
}

// File names without ".json", from this folder only and not its subfolders. A folder that cannot
// be opened gives an empty list instead of an exception, so its expected files then show up as
// missing.
std::vector<std::string> StemsIn(const fs::path& folder) {
  std::vector<std::string> stems;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") stems.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting keeps the report in the same order from run to run.
  std::sort(stems.begin(), stems.end());
  return stems;
}

void CheckPattern(Report& report, const std::string& resourcePath, const std::set<std::string>& templates,
                  const SceneTuning& tuning, bool level0) {
  // Only used in messages. It says "data/" whatever folder is being checked, unlike the JSON
  // syntax problems, which print the real path.
  const std::string source = "data/" + resourcePath + ".json";
  LevelPattern pattern;
  Collect(report, [&] { pattern = LoadLevelPatternAt(resourcePath); });
  // Reports per placement, not per name: five objects using one missing template give five lines.
  auto needTemplate = [&](const std::string& name, std::string_view what) {
    if (!templates.contains(name))
      report.problems.push_back(
          fmt::format("{}: {} \"{}\" has no template in data/templates", source, what, name));
  };
  for (const Placement& p : pattern.objects) needTemplate(p.templateName, "object");
  for (const Placement& p : pattern.keys) needTemplate(p.templateName, "key");
  if (pattern.trialSkin) needTemplate(pattern.trialSkin->templateName, "trial skin");
  // Weapon placements hold a type, not a name, so the template name comes from the scene tuning.
  for (const WeaponPlacement& w : pattern.weapons)
    needTemplate(std::string(tuning.gameManager.FetchWeaponByType(w.type)), "weapon");
  if (!level0) return;
  // Level 0 ends when its last weapon is swallowed; its timer does not run. Every weapon must fit
  // a new hole, or a new player could never leave it.
  const bool anyWeapon = !pattern.weapons.empty() ||
                         std::any_of(pattern.objects.begin(), pattern.objects.end(), [&](const Placement& p) {
                           // The contains() test comes first so that only templates known to exist
                           // are loaded; a missing one already has its line from needTemplate.
                           return templates.contains(p.templateName) &&
                                  LoadTemplate(p.templateName).kind == TemplateKind::Weapon;
                         });
  if (!anyWeapon)
    report.problems.push_back(fmt::format("{}: level 0 has no weapon, so it could never end", source));
  const float opening = PlayerController::OpeningDiameter(tuning.gameManager.upgradeScales.front());
  // Skips names without a template, already reported above, and objects that are not weapons,
  // since those need not be swallowed to end the level.
  auto mustFit = [&](const std::string& name, engine::Vector3 at) {
    if (!templates.contains(name)) return;
    const ObjectTemplate t = LoadTemplate(name);
    if (t.kind != TemplateKind::Weapon) return;
    const engine::Vector2 half = t.FootprintHalfExtents();
    // The wider side decides: half extents of 0.3 and 0.5 make 1.0 m across. The comparison is
    // strict, so a weapon exactly as wide as the opening passes.
    const float size = 2 * std::max(half.x, half.y);
    if (size > opening)
      report.problems.push_back(fmt::format(
          "{}: the {} at ({}, {}) is {} m across, wider than a new hole's {} m opening; level 0 could not be "
          "finished",
          source, name, at.x, at.z, size, opening));
  };
  for (const WeaponPlacement& w : pattern.weapons)
    mustFit(std::string(tuning.gameManager.FetchWeaponByType(w.type)), w.position);
  for (const Placement& p : pattern.objects) mustFit(p.templateName, p.position);
}

}  // namespace

Report CheckDataFolder(const fs::path& root) {
  Report report;
  // The loaders below take no folder, so the root must be set before the first of them. It stays
  // set after the return.
  engine::Resources::SetDataRoot(root);

  // Every JSON file parses, whatever reads it.
  std::error_code ec;
  // This pass also covers files no loader asks for. A broken file can appear twice, here and again
  // when its loader logs it.
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    ++report.files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    engine::JsonDocument doc;
    std::string error;
    if (!engine::Resources::ParseJson(text.str(), doc, error))
      report.problems.push_back(fmt::format("{}: is not valid JSON ({})", entry.path().string(), error));
  }

  SceneTuning tuning;
  Collect(report, [&] { tuning = LoadSceneTuning(); });
  if (!tuning.loaded) report.problems.push_back("data/scene: a tuning table is missing");
  // The loaded values are dropped here and in similar calls below; only what the loaders log
  // matters.
  Collect(report, [&] {
    for (std::string_view track : {"Size", "Time", "Power"}) (void)UpgradeSO::Load(track, 0.0f);
  });
  Collect(report, [&] { (void)LoadRewardMultiplierTuning(); });

  const std::vector<std::string> templateNames = StemsIn(root / "templates");
  for (const std::string& name : templateNames) {
    Collect(report, [&] {
      // The error is logged inside Collect, so it becomes a problem line like the loader's own.
      const ObjectTemplate t = LoadTemplate(name);
      if (!t.loaded) engine::LogError("data/templates/{}.json: the template could not be used", name);
    });
  }
  // Includes templates that failed to load, so a broken one is not also reported as missing
  // wherever it is placed.
  const std::set<std::string> templates(templateNames.begin(), templateNames.end());
  for (const auto& kind : kWeaponKinds) {
    const std::string name(tuning.gameManager.FetchWeaponByType(kind.type));
    if (!templates.contains(name))
      report.problems.push_back(
          fmt::format("data/scene/GameManager.json: weapon {} names the template \"{}\", "
                      "which data/templates lacks",
                      kind.name, name));
  }

  // Loads every skin file, even one no slot names; the loop after it checks the other direction,
  // from slot to file.
  for (const std::string& name : StemsIn(root / "HoleSkins"))
    Collect(report, [&] { (void)LoadHoleSkin(name); });
  for (const HoleSkinSlot& slot : tuning.playerController.skins)
    if (!fs::exists(root / "HoleSkins" / (slot.name + ".json")))
      report.problems.push_back(fmt::format(
          "data/scene/PlayerController.json: skin \"{}\" has no file in data/HoleSkins", slot.name));

  // The shops' authored items: every card names a skin that exists, every set a weapon template.
  HoleSkinCatalog skins;
  Collect(report, [&] { skins = LoadHoleSkinCatalog(); });
  // Without this test an empty shop would pass, as the loop over its cards would have nothing to
  // check.
  if (skins.cards.empty())
    report.problems.push_back("data/shop/HoleSkinShop.json: the hole skin shop has no card");
  for (const HoleSkinCard& card : skins.cards)
    if (!fs::exists(root / "HoleSkins" / (card.skin + ".json")))
      report.problems.push_back(fmt::format(
          "data/shop/HoleSkinShop.json: card \"{}\" names the skin \"{}\", which data/HoleSkins lacks",
          card.title, card.skin));
  std::vector<WeaponSetEntry> sets;
  Collect(report, [&] { sets = LoadWeaponCatalog(); });
  if (sets.size() != kWeaponKinds.size())
    report.problems.push_back(
        fmt::format("data/shop/WeaponShop.json: {} weapon sets, one per weapon kind ({}) expected",
                    sets.size(), kWeaponKinds.size()));
  for (const WeaponSetEntry& set : sets)
    if (!templates.contains(set.weaponTemplate))
      report.problems.push_back(fmt::format(
          "data/shop/WeaponShop.json: set \"{}\" shows the template \"{}\", which data/templates lacks",
          set.title, set.weaponTemplate));

  const std::vector<std::string> patterns = StemsIn(root / "levelPatterns");
  if (std::find(patterns.begin(), patterns.end(), "Level_0") == patterns.end())
    report.problems.push_back("data/levelPatterns/Level_0.json: missing; a new player starts there");
  // Patterns beyond maxLevel are checked too; only Level_0 gets the extra rules about finishing.
  for (const std::string& name : patterns)
    CheckPattern(report, "levelPatterns/" + name, templates, tuning, name == "Level_0");
  // Both ends count: a maxLevel of 3 needs Level_1, Level_2 and Level_3. Level_0 has its own test
  // above.
  for (int level = 1; level <= tuning.levelManager.maxLevel; ++level) {
    const std::string name = "Level_" + std::to_string(level);
    if (std::find(patterns.begin(), patterns.end(), name) == patterns.end())
      report.problems.push_back(fmt::format("data/levelPatterns/{}.json: missing, but maxLevel is {}", name,
                                            tuning.levelManager.maxLevel));
  }
  return report;
}

// Counts as one file even when loading fails.
Report CheckRemoteConfig(const fs::path& file) {
  Report report;
  report.files = 1;
  Collect(report, [&] {
    engine::RemoteValues& remote = engine::RemoteValues::Instance();
    // RemoteValues is a shared instance, so it is emptied before loading, to keep earlier values
    // out of this check, and again afterwards, so the next file starts fresh. Values a caller had
    // loaded are gone afterwards.
    remote.Reset();
    remote.LoadFile(file);
    ABTestValues values;
    values.CopyRemoteValues();
    remote.Reset();
  });
  return report;
}

}  // namespace pitmaw::checkdata
