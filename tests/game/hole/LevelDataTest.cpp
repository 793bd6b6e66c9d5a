/*
 * Checks the loaders for levels, templates, hole skins and tuning tables, first on the game's own
 * data and then on data broken on purpose. The tests on the game's data mostly gather problems
 * into one string, so a single run names every bad file or placement. Placements are reduced to
 * turned rectangles with a height range, which serve the checks on the floor's edge, the hole's
 * start and overlaps. The tests on broken data point the global data root elsewhere and put it
 * back afterwards, then use the captured log to see which file and field were named.
 */
#include "game/hole/LevelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/economy/UpgradeSO.h"
#include "game/foundation/ABTestValues.h"
#include "game/rewards/RewardMultiplierTuning.h"
#include "game/scene/Scenes.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using namespace pitmaw;

// Runs `load` and returns every log line it wrote, so a bad file fails with its own message.
std::string LinesOf(const std::function<void()>& load) {
  // The capture covers just this call, so lines from one file are not blamed on the next.
  engine::LogCapture log;
  load();
  std::string all;
  for (const auto& line : log.Lines()) all += "\n  " + line;
  return all;
}

// Lists one folder without its subfolders. The order of a directory iterator is unspecified, so
// sorting keeps the report the same on every machine. A folder that does not exist makes the
// iterator throw.
std::vector<std::string> JsonStems(std::string_view folder) {
  std::vector<std::string> out;
  const fs::path dir = engine::Resources::DataRoot() / folder;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Every pattern the game can load: Level_0 ... Level_<maxLevel> and the bonus pattern.
std::vector<LevelPattern> AllPatterns(const SceneTuning& tuning) {
  // The upper bound is included, so a maxLevel of 20 gives 21 numbered patterns plus the bonus
  // one, 22 in all.
  std::vector<LevelPattern> out;
  for (int i = 0; i <= tuning.levelManager.maxLevel; ++i) out.push_back(LoadLevelPattern(i));
  out.push_back(LoadBonusPattern());
  return out;
}

// Adds up the score of every weapon in the pattern, without skin or perk bonuses. Each weapon type
// must lead to a template that has a weapon section.
int TotalPower(const LevelPattern& p, const SceneTuning& tuning) {
  int total = 0;
  for (const auto& w : p.weapons)
    total += LoadTemplate(tuning.gameManager.FetchWeaponByType(w.type)).weapon->collectibleScore;
  return total;
}

// A placed object as the floor sees it: a turned rectangle and a height range.
struct Footprint {
  std::string what;
  // The centre is x, z and the yaw is in degrees. hx and hz are half extents along the rectangle's
  // own axes, before turning, and y0 to y1 is the height range.
  float x, z, yaw, hx, hz, y0, y1;
};

// The template's half extents are a two-component vector, so its y is the depth and is scaled by
// scale.z. Only the rotation about the vertical axis is used, so a tilted object is measured as if
// it stood upright.
Footprint FootprintOf(const ObjectTemplate& t, const engine::Vector3& pos, const engine::Vector3& rot,
                      const engine::Vector3& scale, std::string what) {
  const auto half = t.FootprintHalfExtents();
  // The values follow the order in which Footprint declares its fields, so adding or moving a
  // field there means changing this list too.
  return {std::move(what),
          pos.x,
          pos.z,
          rot.y,
          half.x * scale.x,
          half.y * scale.z,
          pos.y,
          pos.y + t.Height() * scale.y};
}

// Gives the rectangle's two side directions on the floor as unit vectors, so projecting onto them
// yields metres. At yaw 0 they are (1, 0) and (0, 1). At yaw 90 the first turns to (0, -1) and the
// second to (1, 0).
std::array<engine::Vector2, 2> Axes(const Footprint& f) {
  const float a = f.yaw * engine::math::kDeg2Rad;
  return {engine::Vector2(std::cos(a), -std::sin(a)), engine::Vector2(std::sin(a), std::cos(a))};
}

// Separating-axis test of the two rectangles, each shrunk by `shrink` so that touching edges and
// centimetre slop do not count; height ranges must overlap too (a crate on a pallet is fine).
bool Overlap(const Footprint& a, const Footprint& b, float shrink) {
  // Heights may overlap by up to 5 cm. A crate starting at 1.00 on a pallet whose top is at 1.04
  // passes, since 1.00 is not below 0.99.
  if (a.y0 >= b.y1 - 0.05f || b.y0 >= a.y1 - 0.05f) return false;
  auto corners = [shrink](const Footprint& f) {
    const auto ax = Axes(f);
    std::array<engine::Vector2, 4> c;
    int i = 0;
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f})
        c[static_cast<size_t>(i++)] =
            engine::Vector2(f.x, f.z) + ax[0] * (f.hx * shrink * sx) + ax[1] * (f.hz * shrink * sz);
    return c;
  };
  const auto ca = corners(a), cb = corners(b);
  const auto aa = Axes(a), ab = Axes(b);
  // For two rectangles the four side directions are enough: if they are apart at all, a gap shows
  // along one of these.
  for (const auto& axis : {aa[0], aa[1], ab[0], ab[1]}) {
    // The start values lie far outside any floor position, so the first corner replaces them.
    float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
    for (const auto& p : ca)
      minA = std::min(minA, glm::dot(p, axis)), maxA = std::max(maxA, glm::dot(p, axis));
    for (const auto& p : cb)
      minB = std::min(minB, glm::dot(p, axis)), maxB = std::max(maxB, glm::dot(p, axis));
    // A single axis with a gap, or with edges that just touch, proves the two are apart. With a
    // shrink of 0.9, unit boxes 0.95 m apart pass, because each reaches 0.45 and the sum of 0.90
    // is less than 0.95.
    if (maxA <= minB || maxB <= minA) return false;
  }
  return true;
}

// Distance from the hole's start to the nearest point of the rectangle.
float DistanceFromHoleStart(const Footprint& f) {
  // The offset to the hole's start is measured along the rectangle's own axes, which turns the
  // problem into one with straight sides.
  const auto ax = Axes(f);
  const engine::Vector2 d(kHoleStartPosition.x - f.x, kHoleStartPosition.z - f.z);
  // Subtracting the half extent leaves the distance beyond the side, and clamping at 0 covers a
  // start point level with the rectangle. A box with half extents of 1 whose centre is 4 and 5 m
  // away along its axes gives 3 and 4, so the distance is 5. A start inside the box gives 0.
  const float lx = std::max(std::abs(glm::dot(d, ax[0])) - f.hx, 0.0f);
  const float lz = std::max(std::abs(glm::dot(d, ax[1])) - f.hz, 0.0f);
  return std::sqrt(lx * lx + lz * lz);
}

// ---- the shipped data -------------------------------------------------------------------------

TEST(LevelDataFiles, EveryFileLoadsWithoutAComplaint) {
  std::string problems;
  // A file fails when it does not load, and also when it loads but logs anything, because loaders
  // replace bad fields with fallback values and still report success.
  auto check = [&](const std::string& path, bool loaded, const std::string& lines) {
    if (!loaded || !lines.empty()) problems += "\n" + path + (loaded ? "" : " (not loaded)") + lines;
  };
  // The names come from the folder rather than from level numbers, so a file that no level refers
  // to is checked as well.
  for (const auto& name : JsonStems("levelPatterns")) {
    bool loaded = false;
    const auto lines = LinesOf([&] { loaded = LoadLevelPatternAt("levelPatterns/" + name).loaded; });
    check("data/levelPatterns/" + name + ".json", loaded, lines);
  }
  for (const auto& name : JsonStems("templates")) {
    bool loaded = false;
    const auto lines = LinesOf([&] { loaded = LoadTemplate(name).loaded; });
    check("data/templates/" + name + ".json", loaded, lines);
  }
  for (const auto& name : JsonStems("HoleSkins")) {
    bool loaded = false;
    const auto lines = LinesOf([&] { loaded = LoadHoleSkin(name).loaded; });
    check("data/HoleSkins/" + name + ".json", loaded, lines);
  }
  bool loaded = false;
  const auto lines = LinesOf([&] { loaded = LoadSceneTuning().loaded; });
  check("data/scene/*.json", loaded, lines);
  for (const char* track : {"Size", "Time", "Power"}) {
    // Nothing returned here is examined for success, so the log alone decides and the check is
    // passed true.
    const auto upgradeLines = LinesOf([&] { (void)pitmaw::UpgradeSO::Load(track, 0); });
    check(std::string("data/scene/Upgrades.json (") + track + ")", true, upgradeLines);
  }
  const auto meterLines = LinesOf([&] { (void)pitmaw::LoadRewardMultiplierTuning(); });
  check("data/scene/RewardMultiplier.json", true, meterLines);
  pitmaw::ABTestValues holder;
  check("data/scene/ABTest.json", true, LinesOf([&] { pitmaw::ReadHolderSettings(holder); }));
  // A table file nobody reads would be a silent typo in its name.
  const std::set<std::string> known = {"ABTest",           "GameManager",      "LevelManager",
                                       "PlayerController", "RewardMultiplier", "Upgrades"};
  for (const auto& name : JsonStems("scene"))
    if (!known.contains(name))
      problems += "\ndata/scene/" + name + ".json is not a tuning table the game reads";
  EXPECT_TRUE(problems.empty()) << problems;
}

TEST(LevelDataFiles, EveryNamedTemplateAndSkinExistsAndFits) {
  const auto tuning = LoadSceneTuning();
  // The checks below run over whatever maxLevel allows, so a low value would quietly shrink what
  // they cover.
  ASSERT_GE(tuning.levelManager.maxLevel, 20);
  std::string problems;
  for (const auto& kind : kWeaponKinds) {
    // The type is read only after the weapon section is known to exist, because the tests in the
    // condition stop at the first failure.
    const auto t = LoadTemplate(tuning.gameManager.FetchWeaponByType(kind.type));
    if (!t.loaded || !t.weapon || t.weapon->type != kind.type || t.layer != kLayerWeapon)
      problems +=
          fmt::format("\nweaponData of {} names \"{}\", not a weapon template of that kind on layer 9",
                      kind.name, t.name);
  }
  for (const auto& slot : tuning.playerController.skins)
    if (!LoadHoleSkin(slot.name).loaded) problems += "\nhole skin \"" + slot.name + "\" is missing";
  EXPECT_GE(tuning.playerController.skins.size(), 4u);

  for (const auto& p : AllPatterns(tuning)) {
    // The list starts empty for each pattern, as objects from different levels are never on the
    // floor together.
    std::vector<Footprint> placed;
    // Checks one object and then remembers it. An empty mustBe accepts every kind of template, as
    // used for plain objects. After a missing template the other checks still run, using the
    // fallback's footprint.
    auto place = [&](const std::string& templateName, const engine::Vector3& pos, const engine::Vector3& rot,
                     const engine::Vector3& scale, std::optional<TemplateKind> mustBe) {
      const auto t = LoadTemplate(templateName);
      const std::string what =
          fmt::format("{}: {} at ({}, {}, {})", p.name, templateName, pos.x, pos.y, pos.z);
      if (!t.loaded) problems += "\n" + what + ": no such template";
      if (mustBe && t.kind != *mustBe) problems += "\n" + what + ": wrong kind of template";
      const auto f = FootprintOf(t, pos, rot, scale, what);
      if (!FootprintInsideFloor({f.hx, f.hz}, f.yaw, f.x, f.z))
        problems += "\n" + what + ": sticks out of the floor";
      // Only things that rest on the floor count here, so something stacked higher may lie above
      // the start. The clear radius is eased by a tenth to forgive small inaccuracies in
      // placement.
      if (f.y0 < 0.05f && DistanceFromHoleStart(f) < kHoleStartClearRadius * 0.9f)
        problems += "\n" + what + ": sits on the hole's start";
      // Comparing with the objects placed so far covers each pair once, across weapons, objects,
      // keys and the trial skin.
      for (const auto& other : placed)
        if (Overlap(f, other, 0.9f)) problems += "\n" + what + ": overlaps " + other.what;
      placed.push_back(f);
    };
    // Weapon entries are measured at a scale of 1.
    for (const auto& w : p.weapons)
      place(std::string(tuning.gameManager.FetchWeaponByType(w.type)), w.position, w.rotation,
            engine::Vector3(1), TemplateKind::Weapon);
    for (const auto& o : p.objects) place(o.templateName, o.position, o.rotation, o.scale, std::nullopt);
    for (const auto& k : p.keys) place(k.templateName, k.position, k.rotation, k.scale, TemplateKind::Key);
    if (p.trialSkin)
      place(p.trialSkin->templateName, p.trialSkin->position, p.trialSkin->rotation, p.trialSkin->scale,
            TemplateKind::TrialSkin);
  }
  EXPECT_TRUE(problems.empty()) << problems;
}

TEST(LevelDataFiles, WeaponKindsArriveInOrderAndDifficultyRises) {
  const auto tuning = LoadSceneTuning();
  const int maxLevel = tuning.levelManager.maxLevel;
  // The list has no entry for Level_0, so Level_1 reads entry 0 and at least maxLevel entries are
  // needed.
  ASSERT_GE(static_cast<int>(tuning.gameManager.powerRequiredList.size()), maxLevel);

  std::map<WeaponType, int> firstLevel;
  int previousPower = 0;
  size_t previousCount = 0;
  for (int index = 1; index <= maxLevel; ++index) {
    SCOPED_TRACE("Level_" + std::to_string(index));
    const auto p = LoadLevelPattern(index);
    const int power = TotalPower(p, tuning);
    // Required power is share x (power / 100, whole): below 100 the level could not be lost.
    EXPECT_GE(power, 100);
    // Total power may dip by a tenth at most: after a level worth 500, the next must offer at
    // least 450.
    EXPECT_GE(power, previousPower * 9 / 10) << "total weapon power falls from the level before";
    // Both sides are multiplied instead of dividing, which avoids rounding. After a level with 10
    // weapons the next needs 8, since 8 x 10 = 10 x 8.
    EXPECT_GE(p.weapons.size() * 10, previousCount * 8) << "far fewer weapons than the level before";
    // The division is whole. With a share of 60 and a power of 250 the requirement is 60 x 2 =
    // 120, well under the limit of 225 checked below.
    const int required = tuning.gameManager.powerRequiredList[static_cast<size_t>(index - 1)] * (power / 100);
    EXPECT_GT(required, 0);
    EXPECT_LE(required, power * 9 / 10) << "a level must leave room to miss some weapons";
    previousPower = power;
    previousCount = p.weapons.size();
    // Levels are visited in rising order and try_emplace keeps an existing entry, so each kind
    // ends up with the first level it appears in.
    for (const auto& w : p.weapons) firstLevel.try_emplace(w.type, index);
  }
  // This has to stop the test, because the map lookups below would insert a 0 for a kind that is
  // absent and compare that instead.
  ASSERT_EQ(firstLevel.size(), static_cast<size_t>(kWeaponTypeCount))
      << "every weapon kind appears in some level";
  EXPECT_EQ(firstLevel[WeaponType::Bullet], 1);
  // Neighbouring kinds may arrive in the same level, but a later kind may not come first. Only the
  // Nuke, checked after the loop, must appear strictly later than the C4.
  for (int k = 1; k < kWeaponTypeCount; ++k)
    EXPECT_GE(firstLevel[static_cast<WeaponType>(k)], firstLevel[static_cast<WeaponType>(k - 1)])
        << WeaponTypeName(static_cast<WeaponType>(k)) << " arrives before the kind below it";
  EXPECT_GT(firstLevel[WeaponType::Nuke], firstLevel[WeaponType::C4]);

  // The first play is gentle: a few of the smallest weapons; it ends when all are swallowed.
  const auto level0 = LoadLevelPattern(0);
  EXPECT_GT(level0.weapons.size(), 0u);
  EXPECT_LE(level0.weapons.size(), 30u);
  for (const auto& w : level0.weapons) EXPECT_LE(WeaponIndex(w.type), WeaponIndex(WeaponType::ShotgunShell));
  // The bonus vault pays coins.
  const auto bonus = LoadBonusPattern();
  // One paying item anywhere in the vault is enough. The weapon section is tested first, because
  // most kinds of object may lack one.
  const bool hasBonusItem = std::any_of(bonus.objects.begin(), bonus.objects.end(), [](const Placement& o) {
    const auto t = LoadTemplate(o.templateName);
    return t.weapon && t.weapon->isBonusItem && t.weapon->bonusScore > 0;
  });
  EXPECT_TRUE(hasBonusItem);
}

TEST(LevelDataFiles, WeaponTemplatesCarryThreeSkinsOfTheirOwnShape) {
  const auto tuning = LoadSceneTuning();
  // Starting from 0 means the first kind must be worth something, and every later one must be
  // worth more than the kind before it.
  int previousScore = 0;
  for (const auto& kind : kWeaponKinds) {
    SCOPED_TRACE(std::string(kind.name));
    const auto t = LoadTemplate(tuning.gameManager.FetchWeaponByType(kind.type));
    ASSERT_TRUE(t.weapon);
    EXPECT_EQ(t.weapon->level(), WeaponLevel(kind.type));
    EXPECT_GT(t.weapon->collectibleScore, previousScore) << "a later kind is worth more power";
    previousScore = t.weapon->collectibleScore;
    ASSERT_EQ(t.weapon->skins.size(), 3u);
    // Only the number of parts is compared, so this catches a part added to the model but not to
    // the default skin, or the other way round.
    EXPECT_EQ(t.weapon->skins[0].parts.size(), t.parts.size()) << "the default skin is the template's model";
    for (const auto& skin : t.weapon->skins) EXPECT_FALSE(skin.parts.empty()) << skin.name;
    // The perks are in skin order: nothing for the default skin, then 5 and 10 percent.
    EXPECT_EQ(t.weapon->SkinPowerPerks(), (std::vector<float>{0, 5, 10}));
  }
}

// ---- bad data ---------------------------------------------------------------------------------

class LevelDataFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data root is shared by the whole process, so the old value is kept for TearDown, which
    // runs even when an assertion ends the test early.
    _previous = engine::Resources::DataRoot();
    engine::Resources::SetDataRoot(fs::path(PITMAW_SOURCE_DIR) / "tests/fixtures/levels");
  }
  void TearDown() override { engine::Resources::SetDataRoot(_previous); }

 private:
  fs::path _previous;
};

// The fixture mixes good and bad entries in the same lists. The good ones must survive whatever
// their neighbours contain, and each bad one is named by its index in the file.
TEST_F(LevelDataFixtures, BadPlacementsAreSkippedAndNamedTheRestIsKept) {
  engine::LogCapture log;
  const auto p = LoadLevelPattern(1);
  EXPECT_TRUE(p.loaded);
  ASSERT_EQ(p.weapons.size(), 1u);
  EXPECT_EQ(p.weapons[0].type, WeaponType::Bullet);
  ASSERT_EQ(p.objects.size(), 1u);
  EXPECT_EQ(p.objects[0].templateName, "Crate");
  EXPECT_EQ(p.objects[0].scale, engine::Vector3(1.5f));
  EXPECT_FLOAT_EQ(p.objects[0].rotation.y, 45.0f);
  ASSERT_EQ(p.keys.size(), 1u);
  EXPECT_EQ(p.keys[0].templateName, kKeyTemplate);
  for (const char* field : {"'template.weapons[1].type'", "'template.weapons[2].position'",
                            "'template.objects[1].template'", "'template.objects[2].position'"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(log.Count(field), 1u);
  }
  // Two weapon fields and two object fields make four lines, so the total shows that no other
  // entry of the file drew a complaint.
  EXPECT_EQ(log.Count("data/levelPatterns/Level_1.json"), 4u);
}

TEST_F(LevelDataFixtures, UnusablePatternsYieldAnEmptyLevel) {
  struct Case {
    const char* what;
    std::function<LevelPattern()> load;
    const char* logged;
  };
  // Each load is stored as a function and called only once its own LogCapture exists. Loading
  // while the table is built would lose the lines.
  const std::vector<Case> cases = {
      {"missing file", [] { return LoadLevelPattern(9); }, "levelPatterns/Level_9"},
      {"not JSON", [] { return LoadLevelPattern(2); }, "levelPatterns/Level_2"},
      {"no template field", [] { return LoadLevelPattern(3); }, "'template'"},
      {"negative index", [] { return LoadLevelPattern(-1); }, "-1"},
      {"missing bonus", [] { return LoadBonusPattern(); }, "levelPatterns/bonus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    const auto p = c.load();
    EXPECT_FALSE(p.loaded);
    // A failed pattern must have nothing in it, so a caller that goes through its lists places no
    // objects.
    EXPECT_TRUE(p.weapons.empty() && p.objects.empty() && p.keys.empty() && !p.trialSkin);
    EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "nothing logged" : log.Lines().front());
  }
}

TEST_F(LevelDataFixtures, BadTemplateFieldsFallBackOneByOne) {
  engine::LogCapture log;
  // One template carries four separate faults. It still counts as loaded, because each bad field
  // is replaced or dropped on its own while the rest is kept.
  const auto t = LoadTemplate("BadWeapon");
  EXPECT_TRUE(t.loaded);
  EXPECT_EQ(t.layer, kLayerWeapon) << "an illegal layer becomes the kind's layer";
  ASSERT_EQ(t.parts.size(), 1u) << "the unknown mesh is dropped";
  ASSERT_TRUE(t.weapon);
  EXPECT_EQ(t.weapon->type, WeaponType::Pistol);
  EXPECT_EQ(t.weapon->collectibleScore, 1);
  EXPECT_EQ(t.weapon->collectibleCoinsValue, 2);
  ASSERT_EQ(t.weapon->skins.size(), 2u);
  EXPECT_EQ(t.weapon->skins[1].parts[0].color, engine::Color::FromHex(0xFF0000)) << "recolour ignored";
  EXPECT_FLOAT_EQ(t.weapon->skins[1].powerPerk, 10.0f);
  for (const char* field :
       {"'layer'", "'parts[1].mesh'", "'weapon.collectibleScore'", "'weapon.skins[1].colors'"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(log.Count(field), 1u);
  }
  // Four faults give four lines, so no valid field was reported along with them.
  EXPECT_EQ(log.Count("data/templates/BadWeapon.json"), 4u);

  // Contains looks through everything captured so far, so the log is emptied before each new load.
  log.Clear();
  const auto noColliders = LoadTemplate("NoColliders");
  ASSERT_EQ(noColliders.colliders.size(), 1u) << "a default box keeps the object takeable";
  EXPECT_TRUE(log.Contains("data/templates/NoColliders.json: field 'colliders'"));

  // The second name would lead out of the templates folder to a table that does exist among the
  // fixtures. It must be treated just like a missing template.
  for (const char* name : {"Missing", "../scene/GameManager"}) {
    SCOPED_TRACE(name);
    log.Clear();
    const auto fallback = LoadTemplate(name);
    EXPECT_FALSE(fallback.loaded);
    // The fallback keeps the requested name, even though its model is a generic prop with parts
    // and colliders.
    EXPECT_EQ(fallback.name, name);
    EXPECT_EQ(fallback.kind, TemplateKind::Prop);
    EXPECT_FALSE(fallback.parts.empty());
    EXPECT_FALSE(fallback.colliders.empty());
    EXPECT_TRUE(log.Contains(name));
  }
}

TEST_F(LevelDataFixtures, BadSkinsAndTablesKeepSafeValues) {
  engine::LogCapture log;
  const auto skin = LoadHoleSkin("Broken");
  EXPECT_TRUE(skin.loaded);
  EXPECT_EQ(skin.rimColor, engine::Color::FromHex(0xFFFFFF));
  EXPECT_TRUE(log.Contains("data/HoleSkins/Broken.json: field 'template.rimColor'"));
  EXPECT_FALSE(LoadHoleSkin("Nowhere").loaded);

  log.Clear();
  // One table is absent and others contain errors. The loaded flag reports that, while the
  // remaining values stay usable.
  const auto tuning = LoadSceneTuning();
  EXPECT_FALSE(tuning.loaded) << "PlayerController.json is missing from the fixtures";
  const auto& g = tuning.gameManager;
  // One bad entry drops the whole list (a shifted table would be worse), padded to every level.
  EXPECT_EQ(g.powerRequiredList, (std::vector<int>{60, 60, 60, 60}));
  EXPECT_TRUE(log.Contains("data/scene/GameManager.json: field 'powerRequiredList[2]'"));
  // The expected tails repeat one value, 20 here and 3 in the next list, so that all these lists
  // reach the same length of four.
  EXPECT_EQ(g.rewardsList_v11, (std::vector<int>{10, 20, 20, 20}));
  EXPECT_EQ(tuning.levelManager.eolSectionData, (std::vector<int>{2, 3, 3, 3}));
  // After the bad weaponData, each kind is still reachable under the name built from Weapon_ and
  // its own name, so spawning by type always has a template name to use.
  for (const auto& kind : kWeaponKinds)
    EXPECT_EQ(g.FetchWeaponByType(kind.type), "Weapon_" + std::string(kind.name));
  EXPECT_TRUE(log.Contains("field 'weaponData' has no entry for Nuke"));
  EXPECT_TRUE(log.Contains("scene/PlayerController"));
  ASSERT_EQ(tuning.playerController.skins.size(), 1u);
  EXPECT_EQ(tuning.playerController.skins[0].name, "Default");
}

// Names and levels must both convert back to the same kind. Pool and analytics names are separate
// spellings, and the lookup by name does not accept the pool's.
TEST(WeaponType, NamesLevelsAndTheTwoSpellingsOfEachKind) {
  for (int i = 0; i < kWeaponTypeCount; ++i) {
    const auto type = static_cast<WeaponType>(i);
    EXPECT_EQ(WeaponTypeFromName(WeaponTypeName(type)), type);
    EXPECT_EQ(WeaponTypeFromLevel(WeaponLevel(type)), type);
  }
  EXPECT_EQ(WeaponTypeFromName("Shotgun"), std::nullopt) << "the pool name is not the kind's name";
  // Levels run from 1 to 11, so 0 and 12 are the nearest values outside the range at either end.
  EXPECT_EQ(WeaponTypeFromLevel(0), std::nullopt);
  EXPECT_EQ(WeaponTypeFromLevel(12), std::nullopt);
  EXPECT_EQ(WeaponPoolTemplateName(WeaponType::ShotgunShell), "Shotgun");
  EXPECT_EQ(WeaponAnalyticsName(WeaponType::ShotgunShell), "ShotgunShells");
  EXPECT_EQ(WeaponPoolTemplateName(WeaponType::Uzi), "SMG");
  EXPECT_EQ(WeaponPoolTemplateName(WeaponType::JerryCan), "Jerrycan");
  EXPECT_EQ(WeaponAnalyticsName(WeaponType::JerryCan), "JerryCan");
  EXPECT_EQ(WeaponLevel(WeaponType::Nuke), 11);
}

// ---- hostile data ------------------------------------------------------------------------------

class LevelDataHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    _previous = engine::Resources::DataRoot();
    // The folder is a member and lives until after TearDown, so the root is moved back before the
    // folder goes away.
    engine::Resources::SetDataRoot(data.path());
  }
  void TearDown() override { engine::Resources::SetDataRoot(_previous); }
  // Takes a path without the extension, as the loaders do, and creates the folders it needs.
  void Write(const std::string& resourcePath, const std::string& text) {
    const fs::path file = data.path() / (resourcePath + ".json");
    fs::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is fully on
    // disk before anything loads it. Binary mode keeps the bytes unchanged on every platform.
    std::ofstream(file, std::ios::binary) << text;
    (void)engine::Resources::UnloadUnusedAssets();
  }
  pitmaw::testing::TempDir data;

 private:
  fs::path _previous;
};

TEST_F(LevelDataHostile, NumbersNoDoubleOrFloatCanHoldFallBackWithTheFileNamed) {
  // A double ends near 1.8e308, so 1e400 cannot be read as a number at all and the whole file is
  // refused, not just the mass.
  Write("templates/Heavy", R"({ "kind": "prop", "mass": 1e400, "parts": [], "colliders": [] })");
  engine::LogCapture log;
  const ObjectTemplate heavy = LoadTemplate("Heavy");
  EXPECT_FALSE(heavy.loaded) << "a plain crate stands in";
  EXPECT_TRUE(log.Contains("templates/Heavy.json is not valid JSON"));

  // A double can hold 1e39, but a float ends near 3.4e38, so here the file is read and only the
  // fields fail. A weapon without a usable position is dropped, leaving one of two, while the
  // object stays and gets a scale of 1.
  Write("levelPatterns/Level_1", R"({ "template": { "weapons": [
      { "type": "Bullet", "position": [1e39, 0, 0] }, { "type": "Bullet", "position": [1, 0, 1] } ],
      "objects": [ { "template": "Crate", "position": [0, 0, 0], "scale": 1e39 } ] } })");
  log.Clear();
  const LevelPattern p = LoadLevelPattern(1);
  EXPECT_EQ(p.weapons.size(), 1u);
  ASSERT_EQ(p.objects.size(), 1u);
  EXPECT_EQ(p.objects[0].scale, engine::Vector3(1.0f));
  EXPECT_TRUE(log.Contains("data/levelPatterns/Level_1.json: field 'template.weapons[0].position'"));
  EXPECT_TRUE(log.Contains("data/levelPatterns/Level_1.json: field 'template.objects[0].scale'"));
}

TEST_F(LevelDataHostile, ALevelOfTwoHundredThousandWeaponsIsCutToWhatALevelCanUse) {
  std::string weapons;
  for (int i = 0; i < 200000; ++i) weapons += R"({ "type": "Bullet", "position": [1, 0, 1] },)";
  // Every entry was written with a comma after it. The last comma has to go, or the file would be
  // refused as invalid JSON and the limit would not be reached.
  weapons.pop_back();
  Write("levelPatterns/Level_1", R"({ "template": { "weapons": [)" + weapons + "] } }");
  engine::LogCapture log;
  const LevelPattern p = LoadLevelPattern(1);
  EXPECT_EQ(p.weapons.size(), kMaxPatternEntries);
  // The message gives the number found in the file, not the number kept.
  EXPECT_TRUE(log.Contains("field 'template.weapons' holds 200000 entries"));
}

TEST_F(LevelDataHostile, NestingDeeperThanTheLimitIsRefused) {
  // The brackets are balanced, so the text is well formed and only its depth of 100000 can cause
  // the refusal. The whole pattern is rejected, even though the nesting sits in a single field.
  Write("levelPatterns/Level_1",
        R"({ "template": { "theme": )" + std::string(100000, '[') + std::string(100000, ']') + "} }");
  engine::LogCapture log;
  const LevelPattern p = LoadLevelPattern(1);
  EXPECT_FALSE(p.loaded);
  EXPECT_TRUE(log.Contains("nests arrays and objects deeper than"));
  EXPECT_TRUE(log.Contains("levelPatterns/Level_1.json"));
}

}  // namespace
