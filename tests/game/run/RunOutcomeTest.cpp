// The rules that fix a run before it starts: the outcome for the power collected, the steps and
// the firing rhythm, the gem's levels, the per-level tables and the enemy sets along the path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/run/RunOutcome.h"

namespace pitmaw::run {
namespace {

// A path measured from z 0 to z 83 (two fixed gates and two sections, the end of the walk 3 m past
// the last step), the runner's offset 2 as the scene sets it.
constexpr float kStart = 0, kEnd = 83, kOffset = 2;

TEST(RunOutcome, ThePowerAgainstTheRequirementFixesTheWinTheStepsAndTheStopPoint) {
  struct Case {
    int power, required;
    bool win;
    int steps;
    float finalTarget;
  };
  const Case cases[] = {
      {100, 100, true, 8, kEnd},  // exactly the requirement is a win: the finish
      {250, 100, true, 8, kEnd},  // more does not go further than the finish
      {50, 100, false, 4, 38},    // half of 83 m: 41.5 m, 4 whole steps, 2 m short of the 4th's end
      {99, 100, false, 8, 78},    // 82.17 m: every step but the finish
      {0, 100, false, 0, -2},     // nothing collected: no step at all
      {30, 120, false, 2, 18},    // a real division: 30 / 120 of the path, not 0
      {0, 0, true, 8, kEnd},      // nothing required is always met
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.power << "/" << c.required);
    const RunOutcome o = DecideRun(c.power, c.required, kStart, kEnd, kOffset);
    EXPECT_EQ(o.win, c.win);
    EXPECT_EQ(o.targetMultValue, c.steps);
    EXPECT_FLOAT_EQ(o.finalTarget, c.finalTarget);
  }
}

TEST(RunOutcome, AStepCountsWhenItDoesNotGoPastTheDistance) {
  const std::pair<float, int> cases[] = {{-5, 0}, {0, 0}, {9.99f, 0}, {10, 1}, {20, 2}, {25, 2}, {30, 3}};
  for (const auto& [distance, steps] : cases) EXPECT_EQ(CountSteps(distance), steps) << distance;
}

TEST(RunOutcome, TheFiringStepsUseUpEveryWeaponWithTheRemainderRule) {
  auto counts = [](std::initializer_list<std::pair<WeaponType, int>> kinds) {
    std::array<int, kWeaponTypeCount> c{};
    for (const auto& [type, n] : kinds) c[static_cast<size_t>(WeaponIndex(type))] = n;
    return c;
  };
  EXPECT_EQ(FiringSteps(counts({})), 0);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::Bullet, 9}})), 1);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::Bullet, 10}})), 1) << "a remainder of one bullet adds no step";
  EXPECT_EQ(FiringSteps(counts({{WeaponType::Bullet, 11}})), 2);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::ShotgunShell, 9}})), 1);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::ShotgunShell, 10}})), 2);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::Shuriken, 3}})), 1);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::Grenade, 4}})), 2);
  EXPECT_EQ(FiringSteps(counts({{WeaponType::Bullet, 20},
                                {WeaponType::Pistol, 2},
                                {WeaponType::Nuke, 1},
                                {WeaponType::C4, 3},
                                {WeaponType::Shuriken, 5}})),
            3 + 2 + 1 + 3 + 2);
}

TEST(RunOutcome, TheRhythmSharesTheTimeByRealDivisionAndNeverTurnsNoWeaponsIntoTicks) {
  EXPECT_FLOAT_EQ(FireRate(10, 4), 2.5f);
  EXPECT_FLOAT_EQ(FireRate(3, 7), 3.0f / 7.0f);
  EXPECT_FLOAT_EQ(FireRate(-4, 3), 0) << "a negative wait is no wait";
  EXPECT_TRUE(std::isinf(FireRate(10, 0))) << "no weapons, no firing";
  EXPECT_TRUE(std::isinf(FireRate(0, 0)));

  // The time-up comes 20 m before the stop point; a runner already past it is out of time at once.
  EXPECT_FLOAT_EQ(TimeToReachEnd(60, -24, 10), 6.4f);
  EXPECT_FLOAT_EQ(TimeToReachEnd(-10, -24, 10), 0);
  EXPECT_FLOAT_EQ(TimeToReachEnd(60, -24, 0), 0) << "a runner that cannot walk";
}

TEST(RunOutcome, TheGemLiesOnEveryGapPlusOneLevelAndABadGapNeverDividesByZero) {
  for (int level = 1; level <= 6; ++level) EXPECT_TRUE(ShowsGem(level, 0)) << level;
  std::vector<int> withGem;
  for (int level = 1; level <= 10; ++level)
    if (ShowsGem(level, 2)) withGem.push_back(level);
  EXPECT_EQ(withGem, (std::vector<int>{1, 4, 7, 10}));
  // A remote gap of -1 (or less) is read as 0: every level.
  for (int gap : {-1, -7}) EXPECT_TRUE(ShowsGem(5, gap)) << gap;
}

TEST(RunOutcome, APerLevelRowIsClampedToItsTableSoLevelZeroTakesTheFirst) {
  EXPECT_EQ(LevelRow(0, 10), 0) << "level 0 has level index 0: row -1 would be out of the table";
  EXPECT_EQ(LevelRow(1, 10), 0);
  EXPECT_EQ(LevelRow(7, 10), 6);
  EXPECT_EQ(LevelRow(40, 10), 9);
  EXPECT_EQ(LevelRow(3, 0), -1) << "an empty table has no row";
}

TEST(RunOutcome, LaterEnemySetsStandFurtherAlongAndTheSetMovesOnByOneAtMost) {
  // Eight gates: 12.5 % of the path each.
  EXPECT_EQ(ChooseEnemySets({50, 100}, 8), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
  // Sets narrower than a gate's share are stepped through one per gate, never skipped.
  EXPECT_EQ(ChooseEnemySets({10, 20, 30, 100}, 4), (std::vector<int>{1, 2, 3, 3}));
  // A table that stops short of 100 % keeps its last set for the rest of the path.
  EXPECT_EQ(ChooseEnemySets({20, 40}, 5), (std::vector<int>{0, 1, 1, 1, 1}));
  EXPECT_TRUE(ChooseEnemySets({}, 5).empty());
  EXPECT_TRUE(ChooseEnemySets({100}, 0).empty());
}

TEST(RunOutcome, ABossLevelsMultiplierAddsATenthPerStep) {
  EXPECT_FLOAT_EQ(MultiplierForSteps(0), 1);
  EXPECT_NEAR(MultiplierForSteps(8), 1.8f, 1e-5f);
}

}  // namespace
}  // namespace pitmaw::run
