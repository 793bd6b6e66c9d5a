/*
 * Holds the end phase's arithmetic in functions that depend only on their arguments. DecideRun
 * turns collected power into a distance, a step count and a stopping point; TimeToReachEnd takes
 * such a point, and FireRate spreads the resulting time over a number of steps.
 */
#include "game/run/RunOutcome.h"

#include <algorithm>
#include <cmath>

namespace pitmaw::run {

RunOutcome DecideRun(int collectedWeaponPower, int powerRequired, float startZ, float endZ,
                     float finalTargetOffset) {
  RunOutcome outcome;
  outcome.win = collectedWeaponPower >= powerRequired;
  // A requirement of 0 or less is always met, so the share is only taken with a divisor above 0.
  const float share =
      outcome.win ? 1.0f
                  : std::clamp(static_cast<float>(collectedWeaponPower) / static_cast<float>(powerRequired),
                               0.0f, 1.0f);
  // With 30 of 40 power and a path from 10 to 50 the share is 0.75 and the distance 30.
  outcome.distanceToMove = share * (endZ - startZ);
  outcome.targetMultValue = CountSteps(outcome.distanceToMove);
  outcome.finalTarget =
      outcome.win ? endZ
                  : startZ - finalTargetOffset + static_cast<float>(outcome.targetMultValue) * kStepLength;
  return outcome;
}

int CountSteps(float distance) {
  int steps = 0;
  // Only whole steps count: 3.5 step lengths give 3, and a distance of zero or less gives 0.
  for (float travelled = kStepLength; travelled <= distance; travelled += kStepLength) ++steps;
  return steps;
}

int FiringSteps(const std::array<int, kWeaponTypeCount>& counts) {
  auto at = [&counts](WeaponType type) {
    return std::max(counts[static_cast<size_t>(WeaponIndex(type))], 0);
  };
  const int bullets = at(WeaponType::Bullet);
  const int shells = at(WeaponType::ShotgunShell);
  // Nine bullets or eight shells make a step, and a remainder adds one only from two up: 19
  // bullets give 2 steps, 20 give 3. An odd shuriken or grenade is dropped.
  int steps = bullets / 9 + (bullets % 9 > 1 ? 1 : 0) + shells / 8 + (shells % 8 > 1 ? 1 : 0) +
              at(WeaponType::Shuriken) / 2 + at(WeaponType::Grenade) / 2;
  for (WeaponType type : {WeaponType::CherryBomb, WeaponType::Pistol, WeaponType::Landmine, WeaponType::Uzi,
                          WeaponType::JerryCan, WeaponType::C4, WeaponType::Nuke})
    steps += at(type);
  return steps;
}

float TimeToReachEnd(float finalTarget, float runnerZ, float speed) {
  // Written as a negation so that a NaN speed returns 0 too.
  if (!(speed > 0)) return 0;
  return std::max((finalTarget - kTimeUpLead - runnerZ) / speed, 0.0f);
}

float FireRate(float timeToReachEnd, int steps) {
  if (steps <= 0) return kNoFiring;
  return std::max(timeToReachEnd, 0.0f) / static_cast<float>(steps);
}

bool ShowsGem(int level, int gap) {
  // A gap of 2 gives a divisor of 3, so levels 1, 4 and 7 show the gem; a gap of 0 or less shows
  // it on every level.
  const int divisor = std::max(gap, 0) + 1;
  return (level - 1) % divisor == 0;
}

int LevelRow(int levelIndex, int rows) {
  if (rows <= 0) return -1;
  // Levels count from 1, rows from 0, and levels past the table stay on its last row: with 10
  // rows, level 25 gives row 9.
  return std::clamp(levelIndex - 1, 0, rows - 1);
}

std::vector<int> ChooseEnemySets(const std::vector<float>& maxPercent, int gates) {
  std::vector<int> chosen;
  if (maxPercent.empty() || gates <= 0) return chosen;
  chosen.reserve(static_cast<size_t>(gates));
  const int last = static_cast<int>(maxPercent.size()) - 1;
  int set = 0;
  for (int j = 1; j <= gates; ++j) {
    const float share = std::clamp(static_cast<float>(j) / static_cast<float>(gates) * 100.0f, 0.0f, 100.0f);
    // Moves on by one set per gate at most, and never past the last. Limits of 50 and 100 with
    // four gates give shares of 25, 50, 75 and 100 and the sets 0, 0, 1, 1.
    if (share > maxPercent[static_cast<size_t>(set)] && set < last) ++set;
    chosen.push_back(set);
  }
  return chosen;
}

float MultiplierForSteps(int steps) {
  float value = 1;
  // Five steps give about 1.5; zero or fewer leave 1.
  for (int i = 0; i < steps; ++i) value += 0.1f;
  return value;
}

}  // namespace pitmaw::run
