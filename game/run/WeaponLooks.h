#pragma once
// The three looks of every weapon, in the order of each weapon template's skins, of the weapon
// skin shop's cards and of its sprite sets: the default look, "Realistic" and "Crazy". Each look
// has a sprite set (a data file listing one icon per weapon kind, in kind order).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pitmaw {

enum class WeaponLook : int { Default = 0, Realistic = 1, Crazy = 2 };
inline constexpr int kWeaponLookCount = 3;

// Skin names in the weapon templates.
inline constexpr std::array<std::string_view, kWeaponLookCount> kWeaponLookNames{"Default", "Realistic",
                                                                                 "Crazy"};

// Resource paths of the sprite sets, by look.
inline constexpr std::array<std::string_view, kWeaponLookCount> kWeaponSpriteSets{
    "SpriteSets/SpriteSet_Weapons_Default", "SpriteSets/SpriteSet_Weapons_Realistic",
    "SpriteSets/SpriteSet_Weapons_Crazy"};

// The icons of a sprite set ({"sprites": ["name", ...]}), one per weapon kind in kind order; a
// bad entry is logged and left empty, a missing file gives none.
[[nodiscard]] std::vector<std::string> LoadWeaponIcons(std::string_view spriteSetPath);
[[nodiscard]] inline std::vector<std::string> LoadWeaponIcons(WeaponLook look) {
  return LoadWeaponIcons(kWeaponSpriteSets[static_cast<size_t>(look)]);
}

}  // namespace pitmaw
