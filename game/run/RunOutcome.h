#pragma once
// The rules that fix a run before it starts, and the rhythm that presents it: how far the runner
// gets and how many gates it passes for the power collected, the firing interval that uses up
// every weapon on the way, which enemy set stands before each gate, and whether the gem lies on
// the path. Plain arithmetic, no scene: the run manager (EOLManager.h) applies it.
//
// Units: metres along the path's z; seconds; power in whole points.
#include <array>
#include <limits>
#include <vector>

#include "game/run/WeaponType.h"

namespace pitmaw::run {

// One step of the run is 10 m of path: the gates stand 10 m apart, so each whole step travelled
// passes one more gate.
inline constexpr float kStepLength = 10;
// The time-up of a losing run comes this far before its stop point, so that the last volley
// flies while the runner walks on to the last gate it passes.
inline constexpr float kTimeUpLead = 20;

struct RunOutcome {
  bool win = false;
  float distanceToMove = 0;  // of the measurable run, metres
  int targetMultValue = 0;   // whole steps travelled: the gates passed
  float finalTarget = 0;     // world z where the walk ends
};

// The outcome of a run with `collectedWeaponPower` against `powerRequired`, on a path measured
// from startZ to endZ: a win reaches endZ; a loss travels the same share of the path as of the
// power (a real division), counts its whole steps, and stops `finalTargetOffset` before the end
// of its last step.
[[nodiscard]] RunOutcome DecideRun(int collectedWeaponPower, int powerRequired, float startZ, float endZ,
                                   float finalTargetOffset);

// Whole 10 m steps in `distance`: a step counts when it does not go past the distance (20 gives
// 2, 25 gives 2, 30 gives 3); none for a distance of 0 or less.
[[nodiscard]] int CountSteps(float distance);

// The firing steps that use up `counts` (weapons per kind): 9 bullets and 8 shotgun shells go in
// one step, with a remainder of exactly one left for nothing; shurikens and grenades go two at a
// time; every other weapon takes a step of its own.
[[nodiscard]] int FiringSteps(const std::array<int, kWeaponTypeCount>& counts);

// Seconds from the start of the walk at `speed` (metres per second) until the time-up, which
// comes kTimeUpLead before `finalTarget`; never negative (a runner that starts past that point is
// out of time at once), and 0 without a speed.
[[nodiscard]] float TimeToReachEnd(float finalTarget, float runnerZ, float speed);

// Seconds between two firing steps: the time shared by the steps (a real division); infinite
// without steps, which means no firing at all after the first step.
[[nodiscard]] float FireRate(float timeToReachEnd, int steps);
inline constexpr float kNoFiring = std::numeric_limits<float>::infinity();

// Whether the gem lies on the path of `level` with the gem frequency `gap`: when (level - 1) is a
// multiple of gap + 1. A gap below 0 counts as 0 (every level), so the divisor is never 0.
[[nodiscard]] bool ShowsGem(int level, int gap);

// The row of a per-level table (`rows` entries) for a level index (1-based): index - 1, clamped
// to the table, so level 0 (index 0) takes the first row and levels past the table the last.
[[nodiscard]] int LevelRow(int levelIndex, int rows);

// Which set of `maxPercent` (ordered by rising share of the path) stands before each of `gates`
// gates: gate j of n is at j / n of the path, and the set moves on by at most one per gate when
// that share passes its set's maxPercent. Never past the last set.
[[nodiscard]] std::vector<int> ChooseEnemySets(const std::vector<float>& maxPercent, int gates);

// The multiplier of a run of `steps` steps on a boss level: 1, plus 0.1 per step, added up in
// single precision as the gates add their increments.
[[nodiscard]] float MultiplierForSteps(int steps);

}  // namespace pitmaw::run
