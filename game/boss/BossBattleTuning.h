#pragma once
// The boss fight's scene values, read from data/boss/BossBattle.json: how big the hole is during
// the fight and when it eats the boss, where the arena, the camera, the boss and its aim points
// are, how long the boss walks, how fast a held button fires each kind, and which weapon the
// unlock panel shows after a won fight on each counted level. A missing file keeps the built-in
// values below; a bad field is logged and keeps its default.
//
// Space. The hole's `visuals` have one local unit per metre of hole scale (the opening's radius is
// 10 units), and the boss stands in that space during the fight: at hole scale 0.45 a boss placed
// at z = 32 stands 14.4 m in front of the hole's centre, and a boss scale of 2.2 makes the 9 m
// giant 0.99 x 9 m tall. The camera mount, the weapon spawn point and the arena are in metres.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/run/Stickman.h"
#include "game/run/WeaponType.h"

namespace pitmaw {

// A point on the boss the projectiles fly at: a bone and an offset in its space (the figure's
// reference metres, before the look's height and the boss's scale).
struct BossAimPoint {
  StickmanBone bone = StickmanBone::Spine;
  engine::Vector3 offset{0};
};

// What the unlock panel shows after a won fight on one counted level; none: no panel.
struct BossUnlockEntry {
  WeaponType type = WeaponType::Bullet;
  std::string weaponName;  // the caption's weapon, as the player reads it ("SHURIKEN")
};

struct BossBattleTuning {
  float holeScale = 0.45f;    // hole scale during the fight (the opening is 20 m x this across)
  float holeEatScale = 1.0f;  // hole scale as it swallows the boss
  float camFOV = 60;          // degrees, vertical
  float bossScale = 2.2f;     // the boss's scale under the hole's visuals
  float walkDuration = 10;    // seconds from the first press until the boss stands at its target
  // The stomp's playback speed during the walk, so that its stride matches the ground covered:
  // the clip strides about 0.52 x the giant's height a second at speed 1.
  float walkAnimationSpeed = 1;
  float ragdollMass = 12;               // kilograms: light enough that the death push knocks the giant over
  engine::Vector3 bossSpawn{0, 0, 10};  // the boss's place under the hole's visuals
  engine::Vector3 bossTarget{0, 0, 5};  // where its walk ends, same space
  // Where the hole stands for the fight (world x, z), so the boss always has floor in front of
  // it; none: where the hole phase left it. By default the hole's start.
  std::optional<engine::Vector2> arenaPosition;
  engine::Vector3 camPosition{0, 6, -10};  // camera mount, metres from the hole's centre
  engine::Vector3 camRotation{15, 0, 0};   // its local Euler angles, degrees
  engine::Vector3 weaponSpawnPoint{0, 0.5f,
                                   0.5f};  // where the projectiles start, metres from the hole's centre
  std::array<float, kWeaponTypeCount> fireRates{};  // seconds between two bursts of a held kind
  std::vector<BossAimPoint> aimPoints;
  // Indexed by the counted level number (LevelManager::GetLevelNumberExcludingBonus).
  std::vector<std::optional<BossUnlockEntry>> unlockDataPerLevel;

  BossBattleTuning();
};

inline constexpr std::string_view kBossBattleTuningPath = "boss/BossBattle";

// data/boss/BossBattle.json, or the built-in values when it cannot be read (logged).
[[nodiscard]] BossBattleTuning LoadBossBattleTuning(std::string_view resourcePath = kBossBattleTuningPath);

}  // namespace pitmaw
