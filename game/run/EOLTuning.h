#pragma once
// The end-of-level run's tuning, read from data/run/EOL.json: the path's section slots, the gates'
// values and colours, the enemy sets per level, the gem frequency before the remote value
// arrives, the runner's speed, reach and steering, and the weapon-unlock progress per level.
// Also the value types the run manager keeps them in (EOLManager::EnemySet and so on).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace pitmaw {

// One enemy set of a level: the group template used before the gates up to this share of the path.
struct EnemySet {
  float maxPercent = 100;  // 0 ... 100 of the path
  std::string enemySet;    // an enemy group template ("EnemyGroup_Trio")
};

// The enemy sets of one level, ordered by rising maxPercent; the last reaches 100.
struct EOLEnemies {
  std::vector<EnemySet> sets;
};

// One step of the weapon-unlock progress: the weapon's name, the widget's parts that show it and
// the fill before and after the level. An entry whose endValue is exactly 1 unlocks its weapon.
struct WeaponUnlockData {
  std::string weaponName;
  engine::GameObject* icon = nullptr;       // the weapon's icon (its images and its children's)
  engine::GameObject* model = nullptr;      // the weapon's model, shown at the unlock
  engine::GameObject* glow = nullptr;       // behind the model at the unlock
  engine::GameObject* unlockVFX = nullptr;  // the burst of the unlock
  engine::Image* fillImage = nullptr;       // the progress, a fill amount
  float startValue = 0;                     // 0 ... 1
  float endValue = 0;                       // 0 ... 1
};

struct EOLTuning {
  // Path: section n (1-based) sits at startPosition + sectionLength x n, metres of local z.
  float pathStartPosition = -10;
  float pathLength = 30;
  // Gates, in path order from the first of the fixed path on.
  float multiplierStart = 1.1f;      // value of the first gate
  float multiplierIncrement = 0.1f;  // added from one gate to the next
  std::vector<engine::Color> gateColors{engine::Color::FromHex(0x3FA7FF, 0.55f)};  // used in turn
  engine::Color gatePassedColor = engine::Color::FromHex(0xFFD84A, 0.65f);
  int diamondLevelGap = 3;  // gem frequency until gems_frequency replaces it
  // Runner.
  float walkingSpeed = 2;                      // x 5 = metres per second
  float fireRadius = 24;                       // metres ahead the reach of its throws covers
  float throwDistance = 30;                    // metres ahead its throws land
  float dragMagnitude = 0.02f;                 // metres of sideways move per pixel dragged
  float dragSpeed = 18;                        // share of the way to the dragged position per second
  float leftLimit = -3.6f, rightLimit = 3.6f;  // metres of local x
  // One entry per level index (levels past the table use the last).
  std::vector<EOLEnemies> levelWiseEnemySets;
  // Weapon-unlock progress: level 0's entry, and one per level counted without the bonus levels.
  WeaponUnlockData level0_unlockDataPerLevel;
  std::vector<WeaponUnlockData> unlockDataPerLevel;
};

// "run/EOL". Every bad field is logged with the file and the field and gets the default above; an
// enemy set table whose last set stops short of 100 % is logged (its last set serves the rest of
// the path), and an empty one leaves that level without enemies.
[[nodiscard]] EOLTuning LoadEOLTuning();

}  // namespace pitmaw
