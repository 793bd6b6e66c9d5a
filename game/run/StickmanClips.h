#pragma once
// The stickman's animation clips and the animator set-ups of its three users. Clips are keyed
// poses of the figure's bones (Stickman.h) that the engine's Animator blends.
//
// Runner (the run's player figure), parameters as the runner sets them:
//   bool "Shoot"         throwing (an upper-body loop: an overhand throw, or aiming for the
//                        pistol and the uzi, picked by "WeaponIndex")
//   bool "Switch"        reaching for the next weapon (a short upper-body clip)
//   float "WeaponIndex"  the kind being thrown (WeaponType index)
//   trigger "Walk"       from standing: walks, or runs when float "MoveSpeed" is above 3 m/s
//   trigger "Jump"       the leap at the finish
//   trigger "Sad"        the losing stop
//   trigger "Victory"    arms up, hopping
// Enemy: stands in an idle loop (started at a random moment, so a group never moves in step).
// Giant boss: triggers "Walk" (a heavy stomp), "Kick" (held at its end), "Hit" (an upper-body
// flinch that hands back to the walk) and "Fall" (toppling backwards).
#include <string_view>

namespace engine {
class Animator;
}

namespace pitmaw {

namespace stickman_parameters {
inline constexpr std::string_view kShoot = "Shoot";
inline constexpr std::string_view kSwitch = "Switch";
inline constexpr std::string_view kWeaponIndex = "WeaponIndex";
inline constexpr std::string_view kMoveSpeed = "MoveSpeed";
inline constexpr std::string_view kWalk = "Walk";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kSad = "Sad";
inline constexpr std::string_view kVictory = "Victory";
inline constexpr std::string_view kKick = "Kick";
inline constexpr std::string_view kHit = "Hit";
inline constexpr std::string_view kFall = "Fall";
}  // namespace stickman_parameters

// Layer 0 carries the whole body; layer 1 the spine, head and arms over it.
inline constexpr int kStickmanBodyLayer = 0;
inline constexpr int kStickmanUpperLayer = 1;

// Every clip by name: "Idle", "Walk", "Run", "Jump", "Sad", "Victory", "BossWalk", "Kick", "Fall"
// (whole body); "Throw", "Aim", "Switch", "Hit" and the empty "UpperNone" (upper body).
void AddStickmanClips(engine::Animator& animator);

// The clips, transitions and starting clips of each user. Call once, on a figure's animator.
void SetupRunnerAnimator(engine::Animator& animator);
void SetupEnemyAnimator(engine::Animator& animator);
void SetupBossAnimator(engine::Animator& animator);

}  // namespace pitmaw
