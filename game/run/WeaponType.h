#pragma once
// The eleven weapon kinds. The value is also the index of a kind in every per-kind array of the
// game (weaponsCount, weaponWiseDamage, weapon buttons ...); a weapon's `level` is its kind + 1.
#include <array>
#include <optional>
#include <string_view>

namespace pitmaw {

enum class WeaponType : int {
  Bullet = 0,
  ShotgunShell = 1,
  Shuriken = 2,
  Grenade = 3,
  CherryBomb = 4,
  Pistol = 5,
  Landmine = 6,
  Uzi = 7,
  JerryCan = 8,
  C4 = 9,
  Nuke = 10,
};

inline constexpr int kWeaponTypeCount = 11;

// What differs from one kind to another outside the level data. The pool template names and the
// analytics names are two separate spellings ("Shotgun" / "ShotgunShells", "SMG" / "Uzi",
// "Jerrycan" / "JerryCan") and must stay exactly as they are.
struct WeaponKindInfo {
  WeaponType type;
  std::string_view name;           // enumerator name, used in data files
  std::string_view poolTemplate;   // projectile template spawned from the object pool
  std::string_view analyticsName;  // weapon name in analytics events
  int runWeaponsPerStep;           // weapons the runner uses per firing step (at most)
  bool runProjectileEach;          // each weapon used throws its own projectile; else one per step
  bool explosive;                  // explosive projectiles swap flying object and blast on landing
  int bossProjectilesLow;          // boss hold-to-fire projectiles per step, remaining < 101
  int bossProjectilesHigh;         // ... remaining >= 101
};

inline constexpr std::array<WeaponKindInfo, kWeaponTypeCount> kWeaponKinds{{
    {WeaponType::Bullet, "Bullet", "Bullet", "Bullet", 9, true, false, 8, 10},
    {WeaponType::ShotgunShell, "ShotgunShell", "Shotgun", "ShotgunShells", 8, true, false, 6, 8},
    {WeaponType::Shuriken, "Shuriken", "Shuriken", "Shuriken", 2, false, false, 5, 7},
    {WeaponType::Grenade, "Grenade", "Grenade", "Grenade", 2, false, true, 2, 2},
    {WeaponType::CherryBomb, "CherryBomb", "CherryBomb", "CherryBomb", 1, false, true, 2, 2},
    {WeaponType::Pistol, "Pistol", "Pistol", "Pistol", 1, false, false, 3, 3},
    {WeaponType::Landmine, "Landmine", "Landmine", "Landmine", 1, false, true, 2, 2},
    {WeaponType::Uzi, "Uzi", "SMG", "Uzi", 1, false, false, 2, 2},
    {WeaponType::JerryCan, "JerryCan", "Jerrycan", "JerryCan", 1, false, true, 1, 1},
    {WeaponType::C4, "C4", "C4", "C4", 1, false, true, 1, 1},
    {WeaponType::Nuke, "Nuke", "Nuke", "Nuke", 1, false, true, 1, 1},
}};

[[nodiscard]] constexpr int WeaponIndex(WeaponType type) { return static_cast<int>(type); }
// 1 (Bullet) ... 11 (Nuke).
[[nodiscard]] constexpr int WeaponLevel(WeaponType type) { return static_cast<int>(type) + 1; }

[[nodiscard]] constexpr bool IsValidWeaponIndex(int index) { return index >= 0 && index < kWeaponTypeCount; }

// The kind at `index` (0 ... 10), or none outside that range.
[[nodiscard]] constexpr std::optional<WeaponType> WeaponTypeFromIndex(int index) {
  if (!IsValidWeaponIndex(index)) return std::nullopt;
  return static_cast<WeaponType>(index);
}

// The kind of weapon level `level` (1 ... 11), or none outside that range.
[[nodiscard]] constexpr std::optional<WeaponType> WeaponTypeFromLevel(int level) {
  return WeaponTypeFromIndex(level - 1);
}

[[nodiscard]] constexpr const WeaponKindInfo& WeaponKind(WeaponType type) {
  // An out-of-range value (a cast from bad data) reads as Bullet rather than past the table.
  const int index = static_cast<int>(type);
  return kWeaponKinds[static_cast<size_t>(IsValidWeaponIndex(index) ? index : 0)];
}

[[nodiscard]] constexpr std::string_view WeaponTypeName(WeaponType type) { return WeaponKind(type).name; }
[[nodiscard]] constexpr std::string_view WeaponPoolTemplateName(WeaponType type) {
  return WeaponKind(type).poolTemplate;
}
[[nodiscard]] constexpr std::string_view WeaponAnalyticsName(WeaponType type) {
  return WeaponKind(type).analyticsName;
}

// The kind named `name` exactly as the enumerator is spelled ("ShotgunShell", "JerryCan"), or none.
[[nodiscard]] constexpr std::optional<WeaponType> WeaponTypeFromName(std::string_view name) {
  for (const auto& kind : kWeaponKinds)
    if (kind.name == name) return kind.type;
  return std::nullopt;
}

}  // namespace pitmaw
