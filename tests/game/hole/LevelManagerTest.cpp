// Level numbering, pattern choice, required power, ground materials and level generation.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/Level.h"
#include "game/hole/LevelManager.h"
#include "game/hole/LevelMenuManager.h"
#include "game/session/GameManager.h"
#include "tests/game/hole/LevelsFixture.h"

namespace pitmaw {
namespace {

using testing::LevelsTest;

// ---- arithmetic ---------------------------------------------------------------------------------

TEST(LevelNumbering, BonusLevelsAreSkippedByTheOrdinalAndRecognised) {
  // `n` is the level the player sees, and `ordinal` its position once bonus levels are taken out.
  struct Case {
    int n;
    bool bonus;
    int ordinal;
  };
  // Level 3 is a bonus level, and so are 8, 12, 16, 20 and 24, while 4 is not. The gap between
  // level and ordinal is 1 from level 3, 2 from level 9 and 3 from level 13 to the end of the
  // table: 4 gives 3, 9 gives 7, 13 gives 10 and 24 gives 21.
  const Case cases[] = {
      {0, false, 0},   {1, false, 1},  {2, false, 2},   {3, true, 2},   {4, false, 3},   {5, false, 4},
      {7, false, 6},   {8, true, 7},   {9, false, 7},   {11, false, 9}, {12, true, 10},  {13, false, 10},
      {15, false, 12}, {16, true, 13}, {17, false, 14}, {20, true, 17}, {21, false, 18}, {24, true, 21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelManager::IsBonusLevel(c.n), c.bonus) << "level " << c.n;
    EXPECT_EQ(LevelManager::GetLevelNumberExcludingBonus(c.n), c.ordinal) << "level " << c.n;
  }
}

// Up to maxLevel + 3 the pattern index is the level's ordinal: level 4 gives 3, and level 15 gives
// 12, the last of 12 patterns. Above that the index is drawn with a seed that depends on the
// level.
TEST(LevelNumbering, HandMadePatternsUpToMaxLevelPlusThreeThenSeededRandomOnes) {
  constexpr int kMax = 12;
  EXPECT_EQ(LevelManager::PatternIndexFor(1, kMax), 1);
  EXPECT_EQ(LevelManager::PatternIndexFor(4, kMax), 3);
  EXPECT_EQ(LevelManager::PatternIndexFor(15, kMax), 12) << "maxLevel + 3 is the last hand-made one";

  // The shared generator is seeded differently before each of the two calls. Equal results show
  // that the draw depends on the level and not on whatever the game has drawn before.
  engine::Random::InitState(42);
  const int first = LevelManager::PatternIndexFor(17, kMax);
  engine::Random::InitState(7);
  EXPECT_EQ(LevelManager::PatternIndexFor(17, kMax), first) << "level 17 always gets the same pattern";

  // Collecting the indices over several hundred levels catches a range that is one too short,
  // which the bounds checks alone would miss.
  std::set<int> seen;
  for (int n = 16; n < 400; ++n) {
    if (LevelManager::IsBonusLevel(n)) continue;
    const int index = LevelManager::PatternIndexFor(n, kMax);
    ASSERT_GE(index, 1) << "level " << n;
    ASSERT_LE(index, kMax) << "level " << n;
    seen.insert(index);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kMax))
      << "every hand-made pattern comes back, the last one included";
}

TEST(LevelNumbering, TheLevelSeedLeavesTheSharedGeneratorWhereItWas) {
  engine::Random::InitState(99);
  (void)engine::Random::Range(0, 1000);
  // The state is taken after one draw, so it is not simply that of a fresh seed; reseeding with 99
  // would not pass for restoring it.
  const auto before = engine::Random::GetState();
  std::vector<int> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(engine::Random::Range(0, 1000));

  // The five expected draws moved the generator on, so it is rewound before the calls under test.
  // Both the pattern draw and the bonus material draw must leave it here.
  engine::Random::SetState(before);
  (void)LevelManager::GenerateRandomLevel(31, 20);
  (void)LevelManager::GetLevelMaterialIndex(8, 8, /*bonus*/ true, 5);
  EXPECT_EQ(engine::Random::GetState(), before);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine::Random::Range(0, 1000), expected[static_cast<size_t>(i)]);
}

// The total is cut down to whole hundreds and multiplied by the table entry for the level index,
// counted from 1. For index 5 and total 1234 that is 60 x 12 = 720; a total of 99 has no whole
// hundred and gives 0. An index outside the table uses the nearest end.
TEST(RequiredPower, SharesOfWholeHundredsWithTheTableEdgeRepeated) {
  const std::vector<int> list{50, 52, 55, 57, 60};
  struct Case {
    int index, total;
    bool level0;
    int expected;
  };
  const Case cases[] = {
      {5, 1234, false, 720},                     // 60 x 12
      {1, 1234, false, 600}, {3, 99, false, 0},  // under one hundred: nothing to collect
      {3, 0, false, 0},                          // a pattern without weapons
      {7, 1000, false, 600},                     // past the table: its last entry
      {0, 1000, false, 500},                     // before the table: its first entry
      {4, 1234, true, 1234},                     // level 0 needs everything
  };
  for (const auto& c : cases)
    EXPECT_EQ(LevelManager::PowerRequired(c.index, c.total, c.level0, list), c.expected)
        << "index " << c.index << ", total " << c.total;

  // The capture has to exist before the call, since it is there to catch the message about the
  // empty table. Without a table the whole total is required.
  engine::LogCapture log;
  EXPECT_EQ(LevelManager::PowerRequired(3, 800, false, {}), 800);
  EXPECT_TRUE(log.Contains("powerRequiredList is empty"));
}

// Levels count from 1 and the table from 0, so level n takes entry n - 1. With 4 entries, level 4
// takes index 3 and level 5 gets index 0.
TEST(GroundMaterial, LevelsTakeTheTableInOrderThenTheFirstAndBonusLevelsADraw) {
  constexpr int kCount = 4;
  for (int n = 1; n <= kCount; ++n)
    EXPECT_EQ(LevelManager::GetLevelMaterialIndex(n, n, false, kCount), n - 1);
  EXPECT_EQ(LevelManager::GetLevelMaterialIndex(5, 5, false, kCount), 0);
  EXPECT_EQ(LevelManager::GetLevelMaterialIndex(77, 77, false, kCount), 0);
  EXPECT_EQ(LevelManager::GetLevelMaterialIndex(0, 0, false, kCount), 0) << "level 0 clamps to the first";
  // The drawn value itself is not fixed, only its range; the repeated call below shows that the
  // same bonus level gets the same one again.
  const int bonus = LevelManager::GetLevelMaterialIndex(8, 8, true, kCount);
  EXPECT_GE(bonus, 0);
  EXPECT_LT(bonus, kCount);
  EXPECT_EQ(LevelManager::GetLevelMaterialIndex(8, 8, true, kCount), bonus);
  // An empty table gives -1, which no valid index can be, so a caller must check it before
  // indexing.
  EXPECT_EQ(LevelManager::GetLevelMaterialIndex(3, 3, false, 0), -1);
}

// ---- generation ---------------------------------------------------------------------------------

class LevelGeneration : public LevelsTest {
 protected:
  // The number at the end of a weapon template's name is the power it adds in these tests, so
  // Bullet100 and Grenade334 together give 434. The six numbered patterns match the `maxLevel` of
  // 6 set in `MakeManager`.
  void SetUp() override {
    LevelsTest::SetUp();
    WritePattern("Level_0", {"Bullet100", "Bullet100", "Prop"});
    for (int i = 1; i <= 6; ++i)
      WritePattern("Level_" + std::to_string(i), {"Bullet100", "Grenade334", "Prop"});
    // This replaces the Level_3 written by the loop, so it has to come after it.
    WritePattern("Level_3", {});  // a pattern without weapons
    WritePattern("bonus", {"Nuke500", "Bullet100"});
  }

  // A level manager as the game scene holds it, with its two labels.
  LevelManager& MakeManager() {
    // Only the fields are filled in here. The level is generated by the next frame or by an
    // explicit `GenerateLevel`, so a test can still change the manager or the saved values after
    // this returns.
    auto& go = engine::CreateGameObject("LevelManager");
    auto& lm = go.AddComponent<LevelManager>();
    lm.maxLevel = 6;
    // Three entries for six patterns, so that an index past the end of the table can be tested.
    lm.eolSectionData = {2, 3, 4};
    lm.levelLabel = &engine::CreateUIObject("LevelLabel").AddComponent<engine::Text>();
    lm.levelAttemptLabel = &engine::CreateUIObject("AttemptLabel").AddComponent<engine::Text>();
    return lm;
  }
  // A saved "Level0" of 1 marks level 0 as done. Without it the manager plays level 0 and ignores
  // the saved level number.
  static void Played(int level) {
    SaveManager::SaveInt("Level0", 1);
    SaveManager::SaveInt("level", level);
  }
};

// Nothing is saved beforehand, which is what a first start looks like. The first frame generates
// the level and the second counts its weapons, so the two flags are checked a frame apart.
TEST_F(LevelGeneration, FreshInstallPlaysLevelZeroWhichNeedsEveryWeapon) {
  LevelManager& lm = MakeManager();
  world.Frames(1);
  EXPECT_TRUE(lm.isGenerated);
  EXPECT_FALSE(lm.areWeaponsCollected) << "weapons are counted one frame after the generation";
  EXPECT_EQ(lm.level, 0);
  EXPECT_EQ(lm.levelIndex, 0);
  EXPECT_TRUE(lm.isLevel0);
  ASSERT_TRUE(lm.spawnedLevelPattern);
  EXPECT_EQ(lm.spawnedLevelPattern->gameObject().name(), "Level_0");
  EXPECT_EQ(lm.spawnedLevelPattern->parent(), &lm.transform());
  EXPECT_EQ(lm.levelLabel->text(), "0");
  EXPECT_EQ(lm.levelAttemptLabel->text(), "ATTEMPT: 1");

  world.Frames(1);
  EXPECT_TRUE(lm.areWeaponsCollected);
  EXPECT_EQ(lm.weapons.size(), 2u);
  EXPECT_EQ(lm.totalWeapons.size(), 2u);
  EXPECT_EQ(lm.testCount[0], 2);
  EXPECT_EQ(lm.maxLevelPower, 200);
  // Level 0 skips the share table: two weapons of 100 make 200, and all of it is required.
  EXPECT_EQ(lm.powerRequiredForThisLevel, 200);
}

// Level 5 plays pattern 4, because bonus level 3 is left out of the count.
TEST_F(LevelGeneration, NormalLevelCountsWeaponsByLevelAndTakesItsEolSections) {
  Played(5);
  SaveManager::SaveInt("LevelAttempts", 4);
  LevelManager& lm = MakeManager();
  world.Frames(2);
  EXPECT_EQ(lm.level, 5);
  EXPECT_EQ(lm.levelIndex, 4);
  EXPECT_FALSE(lm.isLevel0);
  EXPECT_FALSE(lm.isBonusLevel);
  EXPECT_EQ(lm.spawnedLevelPattern->gameObject().name(), "Level_4");
  EXPECT_EQ(lm.levelLabel->text(), "5");
  EXPECT_EQ(lm.levelAttemptLabel->text(), "ATTEMPT: 4");
  EXPECT_EQ(lm.eolSections, 4) << "index 4 is past the 3-entry table: its last entry";
  // Slot 0 counts the bullets and slot 3 the grenades; the pattern has one of each, and their
  // power is 100 + 334 = 434.
  EXPECT_EQ(lm.testCount[0], 1);
  EXPECT_EQ(lm.testCount[3], 1);
  EXPECT_EQ(lm.maxLevelPower, 434);
  ASSERT_EQ(lm.weapons.size(), 2u);

  // The hole swallows one: it leaves the remaining list only.
  ASSERT_TRUE(lm.RemoveWeapon(*lm.weapons[0]));
  EXPECT_EQ(lm.weapons.size(), 1u);
  EXPECT_EQ(lm.totalWeapons.size(), 2u);
}

// Level 4 has ordinal 3 and so plays the pattern that the set-up left empty. The weapon count
// still finishes and gives a requirement of 0.
TEST_F(LevelGeneration, PatternWithoutWeaponsNeedsNoPower) {
  Played(4);  // pattern 3
  LevelManager& lm = MakeManager();
  world.Frames(2);
  EXPECT_EQ(lm.levelIndex, 3);
  EXPECT_TRUE(lm.weapons.empty());
  EXPECT_EQ(lm.maxLevelPower, 0);
  EXPECT_EQ(lm.powerRequiredForThisLevel, 0);
}

TEST_F(LevelGeneration, BonusLevelLoadsTheBonusPatternAndClearsTheFlag) {
  Played(8);
  // The flag is set as if an earlier bonus level had been cleared, so the generation has something
  // to reset.
  SaveManager::SaveInt("BonusCleared", 1);
  LevelManager& lm = MakeManager();
  world.Frames(2);
  EXPECT_TRUE(lm.isBonusLevel);
  EXPECT_FALSE(lm.isBonusLevelCleared);
  // The default of -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(SaveManager::LoadInt("BonusCleared", -1), 0);
  // A bonus level keeps its own number as the index, 8 and not an ordinal; the pattern comes from
  // the "bonus" file, whatever the number.
  EXPECT_EQ(lm.levelIndex, 8);
  EXPECT_EQ(lm.spawnedLevelPattern->gameObject().name(), "bonus");
  // The items are still in `weapons`, so the hole can collect them; only `totalWeapons` and the
  // power leave them out.
  EXPECT_EQ(lm.weapons.size(), 2u);
  EXPECT_TRUE(lm.totalWeapons.empty()) << "bonus items are not counted as the level's weapons";
  EXPECT_EQ(lm.maxLevelPower, 0);

  lm.MarkBonusLevelComplete();
  EXPECT_TRUE(lm.isBonusLevelCleared);
  EXPECT_EQ(SaveManager::LoadInt("BonusCleared", -1), 1);
}

TEST_F(LevelGeneration, BonusClearedFlagSurvivesOrdinaryLevelsButNotMultiplesOfFive) {
  struct Case {
    int level;
    int savedAfter;
    // The value of `isBonusLevelCleared` right after the generation, which may differ from the
    // saved flag.
    bool mirror;  // as read at the generation; only a bonus level clears it at once
  };
  // Level 9 keeps the saved flag. Levels 10 and 0 are multiples of five: they reset the saved
  // flag, but the manager still holds the value it read before. Level 3 is a bonus level and
  // clears both.
  for (const Case c : {Case{9, 1, true}, Case{10, 0, true}, Case{3, 0, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(c.level);
    Played(c.level);
    // `Played` marks level 0 as done, so the mark is taken back for the row that wants level 0.
    if (c.level == 0) SaveManager::SaveInt("Level0", 0);
    SaveManager::SaveInt("BonusCleared", 1);
    LevelManager& lm = MakeManager();
    lm.GenerateLevel();
    EXPECT_EQ(lm.isBonusLevelCleared, c.mirror);
    EXPECT_EQ(SaveManager::LoadInt("BonusCleared", -1), c.savedAfter);
    // The manager is destroyed and a frame is run before the next round, so that two managers do
    // not meet in one scene.
    engine::Destroy(lm.gameObject());
    world.Frames(1);
  }
}

TEST_F(LevelGeneration, LevelBeyondTheHandMadeOnesUsesItsSeededPattern) {
  Played(17);  // maxLevel 6: beyond 9 every level is drawn
  LevelManager& lm = MakeManager();
  // The generator gets a known state right before the generation, so the comparison below covers
  // `GenerateLevel` alone.
  engine::Random::InitState(5);
  const auto before = engine::Random::GetState();
  lm.GenerateLevel();
  EXPECT_EQ(engine::Random::GetState(), before) << "the level's seed is undone";
  // With `maxLevel` 6 the hand-made range ends at 6 + 3 = 9, so level 17 is drawn. The expected
  // index comes from the same static function, which gives the same answer for the same level.
  EXPECT_EQ(lm.levelIndex, LevelManager::GenerateRandomLevel(17, 6));
  EXPECT_EQ(lm.spawnedLevelPattern->gameObject().name(), "Level_" + std::to_string(lm.levelIndex));
}

// The new number has to reach both the running manager and the save, since the next scene reads
// only the saved one.
TEST_F(LevelGeneration, IncreaseLevelStoresTheNextLevel) {
  Played(4);
  LevelManager& lm = MakeManager();
  lm.GenerateLevel();
  lm.IncreaseLevel();
  EXPECT_EQ(lm.level, 5);
  EXPECT_EQ(SaveManager::LoadInt("level", 0), 5);
}

// The forced level is also written to the save, replacing the 2 stored there, so it stays after
// the test hook is switched off.
TEST_F(LevelGeneration, TestHookForcesTheSavedLevel) {
  Played(2);
  LevelManager& lm = MakeManager();
  lm.shouldTestLevels = true;
  lm.testLevel = 6;
  lm.GenerateLevel();
  EXPECT_EQ(lm.level, 6);
  EXPECT_EQ(SaveManager::LoadInt("level", 0), 6);
}

// A negative number has no pattern, so the generation falls back to level 1 and logs the value it
// found.
TEST_F(LevelGeneration, ADamagedLevelNumberPlaysLevelOne) {
  Played(-4);
  LevelManager& lm = MakeManager();
  lm.GenerateLevel();
  EXPECT_EQ(lm.level, 1);
  EXPECT_EQ(lm.levelIndex, 1);
  EXPECT_TRUE(world.log.Contains("holds -4, not a level number"));
}

TEST_F(LevelGeneration, GroundMaterialFollowsTheLevel) {
  Played(2);
  LevelManager& lm = MakeManager();
  LevelManagerTuning tuning;
  tuning.maxLevel = 6;
  // Two colours for six levels, so level 2 takes the second material and level 9 runs past the
  // table and gets the first.
  tuning.groundMaterials = {engine::Color::FromHex(0xFF0000), engine::Color::FromHex(0x00FF00)};
  lm.Configure(tuning);
  lm.GenerateLevel();
  ASSERT_EQ(lm.groundMaterials.size(), 2u);
  EXPECT_TRUE(lm.groundMaterials[0]->stencilCutout) << "the hole still opens the recoloured floor";
  EXPECT_EQ(lm.GetLevelMaterial(2), lm.groundMaterials[1]);
  EXPECT_EQ(lm.GetLevelMaterial(9), lm.groundMaterials[0]);
  // With the materials gone there is no valid index, and the lookup must return null and not read
  // from the empty list.
  lm.groundMaterials.clear();
  EXPECT_EQ(lm.GetLevelMaterial(2), nullptr);
}

// ---- custom levels ------------------------------------------------------------------------------

TEST_F(LevelGeneration, ReplayingAnEarlierLevelLastsOneAttemptAndAdvancesNothing) {
  // The highest level reached is 9, and level 5 is chosen for a replay. The stored attempt count
  // of 3 belongs to level 9, so the replay shows 1 and must leave the 3 untouched.
  Played(9);
  SaveManager::SaveInt("LevelAttempts", 3);
  SaveManager::SaveInt("CustomLevel", 5);
  {
    LevelManager& lm = MakeManager();
    lm.GenerateLevel();
    EXPECT_TRUE(lm.isCustomLevel);
    EXPECT_EQ(lm.level, 5);
    EXPECT_EQ(lm.levelIndex, 4);
    EXPECT_EQ(lm.levelAttemptLabel->text(), "ATTEMPT: 1");
    EXPECT_EQ(SaveManager::LoadInt("CustomLevel", 0), -1) << "read once, then cleared";
    // On a replay this call must not store anything: writing 6 here would throw the player back
    // from level 9.
    lm.IncreaseLevel();  // a won replay
    EXPECT_EQ(SaveManager::LoadInt("level", 0), 9);
    engine::Destroy(lm.gameObject());
    world.Frames(1);
  }
  // A second manager stands for the next time the scene is loaded. The choice was cleared when the
  // first one read it, so play resumes at level 9 with its own attempt count.
  LevelManager& next = MakeManager();
  next.GenerateLevel();
  EXPECT_FALSE(next.isCustomLevel);
  EXPECT_EQ(next.level, 9);
  EXPECT_EQ(next.levelAttemptLabel->text(), "ATTEMPT: 3");
}

// The static check reads the saved choice, so it is true only until `GenerateLevel` consumes it;
// afterwards the answer has to come from the manager's own flag.
TEST_F(LevelGeneration, TheCustomLevelFlagReachesTheSceneMenu) {
  Played(9);
  SaveManager::SaveInt("CustomLevel", 2);
  // Without a game manager the menu is not reachable, so the level manager keeps its own flag;
  // the menu's own static check answers the same before the generation consumes the choice.
  EXPECT_TRUE(LevelMenuManager::IsCustomLevel());
  LevelManager& lm = MakeManager();
  lm.GenerateLevel();
  EXPECT_TRUE(lm.isCustomLevel);
  EXPECT_FALSE(LevelMenuManager::IsCustomLevel());
}

TEST_F(LevelGeneration, CustomLevelValuesThatAreNoReplay) {
  struct Case {
    int stored;
    const char* why;
  };
  // A replay needs a level from 1 up to one below the saved level, here 8. The saved level itself
  // counts as a normal attempt, since winning it must move the player on.
  for (const Case c : {Case{9, "the highest level is a normal attempt"}, Case{-1, "none chosen"},
                       Case{0, "damaged: below level 1"}, Case{40, "damaged: never reached"}}) {
    SCOPED_TRACE(c.why);
    Played(9);
    SaveManager::SaveInt("CustomLevel", c.stored);
    LevelManager& lm = MakeManager();
    lm.GenerateLevel();
    EXPECT_FALSE(lm.isCustomLevel);
    EXPECT_EQ(lm.level, 9);
    engine::Destroy(lm.gameObject());
    world.Frames(1);
  }
  // After the loop the save holds what the last row, 40, left behind, so this checks that a
  // damaged value is cleared and not only ignored.
  EXPECT_EQ(SaveManager::LoadInt("CustomLevel", 0), -1) << "a damaged value is cleared";
  EXPECT_TRUE(world.log.Contains("not a level reached"));
}

// `Played` is not used here, so level 0 still counts as unfinished and wins over both saved
// numbers. The replay choice is cleared all the same and cannot come up later.
TEST_F(LevelGeneration, LevelZeroWinsOverACustomChoice) {
  SaveManager::SaveInt("level", 4);
  SaveManager::SaveInt("CustomLevel", 2);
  LevelManager& lm = MakeManager();
  lm.GenerateLevel();
  EXPECT_EQ(lm.level, 0);
  EXPECT_TRUE(lm.isLevel0);
  EXPECT_EQ(SaveManager::LoadInt("CustomLevel", 0), -1);
}

// ---- the pattern component ----------------------------------------------------------------------

TEST_F(LevelGeneration, PatternComponentCountsItsObjectsAndPaintsTheCamera) {
  // This replaces the Level_2 of the set-up. The unknown template stands between two good ones to
  // show that it is skipped without stopping the rest of the list.
  WriteData("levelPatterns/Level_2",
            R"({ "template": { "name": "Level_2", "position": [0, 0, 1],
                 "colors": { "groundColor": "#112233", "cameraColor": "#445566" },
                 "objects": [ { "template": "Prop", "position": [1, 0, 1] },
                              { "template": "Unknown", "position": [2, 0, 1] },
                              { "template": "Prop", "position": [3, 0, 1], "rotation": [0, 90, 0] } ] } })");
  // The camera has to exist and carry the MainCamera tag before the level is generated, because
  // the pattern's camera colour is applied to it.
  auto& camObject = engine::CreateGameObject("Camera");
  camObject.SetTag("MainCamera");
  auto& cam = camObject.AddComponent<engine::Camera>();
  Played(2);
  LevelManager& lm = MakeManager();
  world.Frames(2);
  auto* level = lm.spawnedLevelPattern->gameObject().GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Level::Instance.Get(), level);
  EXPECT_EQ(level->totalObjects, 2) << "the unknown template is left out";
  EXPECT_EQ(lm.spawnedLevelPattern->position(), engine::Vector3(0, 0, 1));
  EXPECT_TRUE(world.log.Contains("no template named 'Unknown'"));
  EXPECT_EQ(cam.backgroundColor, engine::Color::FromHex(0x445566));
  // The unknown entry creates no child, so the third entry of the list is child 1. Its position is
  // local: the root itself has been moved to (0, 0, 1) by the pattern.
  auto* third = lm.spawnedLevelPattern->GetChild(1);
  EXPECT_NEAR(third->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(third->localPosition(), engine::Vector3(3, 0, 1));
}

}  // namespace
}  // namespace pitmaw

namespace pitmaw {
namespace {

// ---- with the game manager of the scene ----------------------------------------------------------

class LevelWithGameManager : public testing::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    // These weapons give a type and no template name, so the game manager's weapon table decides
    // what is spawned: three bullets, two grenades and a nuke, for which the table below has no
    // row.
    WriteData("levelPatterns/Level_2", R"({ "template": { "name": "Level_2", "weapons": [
        { "type": "Bullet", "position": [1, 0, 1] }, { "type": "Bullet", "position": [2, 0, 1] },
        { "type": "Bullet", "position": [3, 0, 1] }, { "type": "Grenade", "position": [4, 0, 1] },
        { "type": "Grenade", "position": [5, 0, 1] }, { "type": "Nuke", "position": [6, 0, 1] } ] } })");
    WritePattern("bonus", {"Nuke500"});
    SaveManager::SaveInt("Level0", 1);

    lm = &engine::CreateGameObject("LevelManager").AddComponent<LevelManager>();
    LevelManagerTuning tuning;
    tuning.maxLevel = 6;
    tuning.groundMaterials = {engine::Color::FromHex(0x111111), engine::Color::FromHex(0x222222)};
    lm->Configure(tuning);
    // Looping over the addresses of the two pointers fills both grounds with separate objects,
    // each with its own renderer to receive the material.
    for (engine::GameObject** ground : {&lm->levelGround, &lm->fightGround}) {
      *ground = &engine::CreateGameObject("Ground");
      (*ground)->AddComponent<engine::MeshRenderer>();
    }

    auto& hub = engine::CreateGameObject("GameManager");
    gm = &hub.AddComponent<GameManager>();
    GameManagerTuning table;
    table.weaponData = {{WeaponType::Bullet, "Bullet100"}, {WeaponType::Grenade, "Grenade334"}};
    table.powerRequiredList = {50, 60};
    GameManager::Managers managers;
    managers.levelManager = lm;
    GameViews views;
    for (int i = 0; i < 4; ++i)
      views.hud.weaponButtons.push_back(
          &engine::CreateUIObject("WeaponButton").AddComponent<engine::Button>());
    // The button pointers are copied here because `views` is moved into `Configure` below and must
    // not be read after that.
    weaponButtons = views.hud.weaponButtons;
    gm->Configure(table, managers, std::move(views));
    // The listener is added before the first frame, so no announcement can be missed and the exact
    // list of calls can be checked.
    gm->OnLevelPowerKnown.AddListener([this](int required) { reported.push_back(required); });
  }
  // The static pointer outlives the scene; left set, it would point at a destroyed manager in the
  // next test.
  void TearDown() override {
    GameManager::gm = nullptr;
    LevelsTest::TearDown();
  }

  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  std::vector<engine::Button*> weaponButtons;
  std::vector<int> reported;  // OnLevelPowerKnown
};

TEST_F(LevelWithGameManager, WeaponsFromTheSceneTableSetTheRequiredPowerAndTheGrounds) {
  SaveManager::SaveInt("level", 2);
  world.Frames(2);
  ASSERT_TRUE(lm->areWeaponsCollected);
  EXPECT_TRUE(world.log.Contains("no weapon template for kind Nuke"));
  // The nuke has no template and is left out, so five of the six weapons remain.
  EXPECT_EQ(lm->weapons.size(), 5u);
  EXPECT_EQ(lm->testCount[0], 3);
  EXPECT_EQ(lm->testCount[3], 2);
  // Three bullets and two grenades give 3 x 100 + 2 x 334 = 968. Level 2 takes the second share,
  // 60, times the 9 whole hundreds, which makes 540.
  EXPECT_EQ(gm->state().maxLevelPower, 968);
  EXPECT_EQ(gm->state().powerRequiredForThisLevel, 60 * 9);
  EXPECT_FALSE(gm->state().isLevel0);
  EXPECT_FALSE(gm->state().isBonusLevel);

  // Comparing with a list of one element checks the value and the number of calls together.
  EXPECT_EQ(reported, std::vector<int>{60 * 9}) << "the required power is announced once, when it is known";

  EXPECT_FALSE(lm->fightGround->activeSelf());
  EXPECT_EQ(lm->levelGround->GetComponent<engine::MeshRenderer>()->material(), lm->groundMaterials[1]);
  EXPECT_EQ(lm->fightGround->GetComponent<engine::MeshRenderer>()->material(), lm->groundMaterials[1]);
  // A button is shown only for a kind the level contains: slots 0 and 3 match the bullets and
  // grenades counted above, and slots 1 and 2 are empty.
  EXPECT_TRUE(weaponButtons[0]->gameObject().activeSelf());
  EXPECT_FALSE(weaponButtons[1]->gameObject().activeSelf());
  EXPECT_FALSE(weaponButtons[2]->gameObject().activeSelf());
  EXPECT_TRUE(weaponButtons[3]->gameObject().activeSelf());
}

// Level 0 ends only when its last weapon is swallowed: a pattern without one would keep a new
// player there for good.
TEST_F(LevelWithGameManager, ALevelZeroWithoutWeaponsPlaysTheBuiltInFirstLevel) {
  // The set-up marked level 0 as done, so the mark is taken back to make the manager play it.
  SaveManager::SaveInt("Level0", 0);
  WritePattern("Level_0", {"Prop"});  // its "weapons" field is missing
  world.Frames(2);
  ASSERT_TRUE(lm->areWeaponsCollected);
  EXPECT_TRUE(gm->state().isLevel0);
  EXPECT_TRUE(world.log.Contains("data/levelPatterns/Level_0.json: level 0 spawns no weapon"));
  // The count is compared with the built-in pattern itself, so the test still holds when that
  // pattern is changed.
  EXPECT_EQ(lm->weapons.size(), FallbackLevel0Pattern().weapons.size());
  EXPECT_GT(gm->state().powerRequiredForThisLevel, 0);
  EXPECT_EQ(gm->state().powerRequiredForThisLevel, gm->state().maxLevelPower)
      << "every weapon, as level 0 asks";
}

// Level 12 is a bonus level. Its one item is listed in `weapons`, yet the power passed on to the
// game manager stays 0.
TEST_F(LevelWithGameManager, ABonusLevelTellsTheManagerAndAddsNoPower) {
  SaveManager::SaveInt("level", 12);
  world.Frames(2);
  EXPECT_TRUE(gm->state().isBonusLevel);
  EXPECT_EQ(lm->weapons.size(), 1u);
  EXPECT_EQ(gm->state().maxLevelPower, 0) << "bonus items are no power";
}

}  // namespace
}  // namespace pitmaw
