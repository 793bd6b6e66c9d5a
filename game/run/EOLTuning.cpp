/*
 * Turns run/EOL.json into one EOLTuning, starting from the struct's own defaults and replacing
 * them field by field, so a file that can't be read yields the plain defaults with empty enemy and
 * unlock tables. Each section gets its own reader, and the value already in the struct is passed
 * along as the fallback. Entries that make no sense are logged; an enemy set without a group is
 * dropped, while rows and unlock steps keep their place because their position is the level index.
 */
#include "game/run/EOLTuning.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonReader.h"

namespace pitmaw {
namespace {

constexpr std::string_view kTuningResource = "run/EOL";
constexpr size_t kMaxRows = 200;  // levels, sets or unlock steps: more is a broken file

// Fills the name and the two fill amounts; the widget pointers stay null, as the file can't name
// scene objects.
WeaponUnlockData ReadUnlock(const engine::JsonReader& r) {
  WeaponUnlockData data;
  data.weaponName = r.String("weaponName", "");
  if (data.weaponName.empty()) r.ReportField("weaponName", "is empty; the unlock shows no name");
  data.startValue = r.Float("startValue", 0, 0, 1);
  data.endValue = r.Float("endValue", 0, 0, 1);
  // Logged only: both values are kept as read.
  if (data.endValue < data.startValue)
    r.ReportField("endValue", "is below startValue; the fill goes back down");
  return data;
}

}  // namespace

EOLTuning LoadEOLTuning() {
  EOLTuning t;
  const std::string source = "data/" + std::string(kTuningResource) + ".json";
  const auto doc = engine::Resources::LoadJson(kTuningResource);
  const engine::JsonReader root(doc.get(), source);
  if (!root.valid()) return t;

  const engine::JsonReader path = root.Object("path");
  // With the defaults, section 1 sits at -10 + 30 x 1 = 20 and section 2 at 50.
  t.pathStartPosition = path.Float("startPosition", t.pathStartPosition, -1000, 1000);
  t.pathLength = path.Float("sectionLength", t.pathLength, 1, 1000);

  const engine::JsonReader gates = root.Object("gates");
  t.multiplierStart = gates.Float("firstValue", t.multiplierStart, 0, 100);
  t.multiplierIncrement = gates.Float("increment", t.multiplierIncrement, 0, 10);
  // Gathered apart from t.gateColors, whose first colour serves as fallback during the loop and
  // which must stay as it is if the file lists none.
  std::vector<engine::Color> colors;
  for (const engine::JsonReader& c : gates.Array("colors")) {
    if (colors.size() == kMaxRows) break;
    colors.push_back(c.Color("color", t.gateColors.front()));
  }
  if (colors.empty())
    gates.ReportField("colors", "holds no colour; every gate is blue");
  else
    t.gateColors = std::move(colors);
  t.gatePassedColor = gates.Color("passedColor", t.gatePassedColor);

  t.diamondLevelGap = root.Int("gemLevelGap", t.diamondLevelGap, -1, 1000);

  const engine::JsonReader runner = root.Object("runner");
  t.walkingSpeed = runner.Float("walkingSpeed", t.walkingSpeed, 0.01f, 100);
  t.fireRadius = runner.Float("fireRadius", t.fireRadius, 1, 200);
  t.throwDistance = runner.Float("throwDistance", t.throwDistance, 0, 200);
  t.dragMagnitude = runner.Float("dragMagnitude", t.dragMagnitude, 0, 10);
  t.dragSpeed = runner.Float("dragSpeed", t.dragSpeed, 0, 1000);
  t.leftLimit = runner.Float("leftLimit", t.leftLimit, -100, 0);
  t.rightLimit = runner.Float("rightLimit", t.rightLimit, 0, 100);

  for (const engine::JsonReader& level : root.Array("enemySets")) {
    if (t.levelWiseEnemySets.size() == kMaxRows) break;
    EOLEnemies row;
    // Below the lowest percentage accepted (0), so the first set can't trigger the order message.
    float previous = -1;
    for (const engine::JsonReader& set : level.Elements()) {
      if (row.sets.size() == kMaxRows) break;
      EnemySet entry;
      entry.maxPercent = set.Float("maxPercent", 100, 0, 1000);
      const std::string group = set.String("group", "");
      if (group.empty()) {
        set.ReportField("group", "names no enemy group; the set is left out");
        continue;
      }
      // Must match kEnemyGroupPrefix plus the group's name, as RegisterEnemyTemplates registers
      // it: "Trio" becomes "EnemyGroup_Trio".
      entry.enemySet = "EnemyGroup_" + group;
      if (entry.maxPercent < previous)
        set.ReportField("maxPercent", "is below the set before it; sets must rise along the path");
      previous = entry.maxPercent;
      row.sets.push_back(std::move(entry));
    }
    if (row.sets.empty()) {
      engine::LogWarning("{}: {}: holds no enemy set; that level's path has no enemies", source,
                         level.where());
    } else if (row.sets.back().maxPercent < 100) {
      engine::LogWarning("{}: {}: the last set stops at {} %; it also serves the rest of the path", source,
                         level.where(), row.sets.back().maxPercent);
    }
    // An empty row is stored too; leaving it out would shift the rows of later levels down by one.
    t.levelWiseEnemySets.push_back(std::move(row));
  }
  if (t.levelWiseEnemySets.empty()) root.ReportField("enemySets", "holds no level; the run has no enemies");

  // Optional: when absent, the entry keeps its defaults and ReadUnlock doesn't report an empty
  // name.
  if (root.Has("level0Unlock")) t.level0_unlockDataPerLevel = ReadUnlock(root.Object("level0Unlock"));
  for (const engine::JsonReader& u : root.Array("unlocks")) {
    if (t.unlockDataPerLevel.size() == kMaxRows) break;
    t.unlockDataPerLevel.push_back(ReadUnlock(u));
  }
  return t;
}

}  // namespace pitmaw
