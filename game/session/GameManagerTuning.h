#pragma once
// The game manager's tuning: one record, read from data/scene/GameManager.json by
// LoadSceneTuning and handed to the manager when the scene is built. Nothing copies these
// values into fields of their own; what changes during an attempt (the scaled size-up steps,
// the chosen reward table, the remaining time) is session state of the manager, started from
// here.
#include <string>
#include <string_view>
#include <vector>

#include "game/run/WeaponType.h"

namespace pitmaw {

// The weapon template of one kind, instantiated by the weapon spawners of the level patterns.
struct WeaponDataEntry {
  WeaponType type = WeaponType::Bullet;
  std::string weaponPrefab;  // a registered template name
};

struct GameManagerTuning {
  // ---- Hole growth -------------------------------------------------------------------------
  std::vector<float> upgradeScales{0.12f, 0.16f, 0.25f,
                                   0.35f};  // hole scales that each count as one hole level
  float sizeUpScale = 0.08f;                // scale added per size-up past upgradeScales
  float holeForceMultiplier = 1.2f;         // factor of the downward pull on swallowed objects
  float gravity = 10.0f;                    // strength of that pull
  std::vector<int> upgradeRequirement{12,  40,  60,  84,  110,
                                      140, 170, 200, 230, 260};  // power to leave hole level 1 ... 10
  float playerHoleSizeUpThreshold = 300.0f;                      // power per size-up past upgradeRequirement
  int sizeTestLevel = -1;  // not -1: the size upgrade is forced to this level once ("Lala")
  std::vector<int> bonusLevelHoleSizeLevels{3, 5, 7};  // size-upgrade levels of the hole on bonus levels

  // ---- Timer, powerups, revive -------------------------------------------------------------
  bool isFuelBased = false;        // a fuel gauge instead of a countdown
  float time = 30.0f;              // seconds (or fuel) when the scene has no timer upgrade
  int timerPowerupValue = 10;      // seconds the timer powerup adds
  float speedPowerupValue = 1.3f;  // speed factor of the speed powerup
  int combo_minAttemptsRequired = 0;
  int combo_minLevelRequired = 0;
  float reviveTimer = 5.0f;  // seconds the revive offer stays open

  // ---- Rewards and level power -------------------------------------------------------------
  int level0_reward = 100;
  float level0_multiplier = 1.0f;
  std::vector<int> rewardsList_v11;  // base coins per level index (remote baseRewardConfig 0)
  std::vector<int> rewardsList_v12;  // the same for baseRewardConfig 1
  std::vector<int> rewardsList;      // the table used when no remote choice is made
  std::vector<int>
      powerRequiredList;  // hundredths of the level's total power needed to pass, per level index
  int weaponWiseDamageSize = kWeaponTypeCount;  // one power total per weapon level
  std::vector<WeaponDataEntry> weaponData;

  // The template of the first weaponData entry of `type`, or empty.
  [[nodiscard]] std::string_view FetchWeaponByType(WeaponType type) const;
};

}  // namespace pitmaw
