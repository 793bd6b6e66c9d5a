#pragma once
// Turns the saved level number into the level of this attempt: level 0 (the one-time first
// play), a normal level or a bonus level; spawns its pattern, colours the ground, collects the
// weapons and works out the power needed to pass, which it reports to the game manager. One per
// game scene (GameManager::gm->managers().levelManager).
//
// Level numbers and patterns:
//   0                          level 0, pattern 0
//   3, and multiples of 4 from 8 on   bonus levels, the one bonus pattern
//   other n <= maxLevel + 3    pattern GetLevelNumberExcludingBonus(n)
//   other n  > maxLevel + 3    a pattern in 1 ... maxLevel drawn from a generator seeded by n
#include <array>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/hole/LevelData.h"
#include "game/run/WeaponType.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace pitmaw {

class Level;
class Weapon;

class LevelManager final : public engine::Component {
 public:
  // Save keys of the level progression.
  // "level": highest level reached, which is also the next one to play (default 1).
  static inline const std::string KEY_LEVEL = "level";
  // "Level0": 1 once level 0 has been finished.
  static inline const std::string KEY_LEVEL0 = "Level0";
  // "BonusCleared": 1 once the current bonus level is done.
  static inline const std::string KEY_BONUSLEVEL = "BonusCleared";
  // "LevelAttempts": attempts at the current level (default 1), written at level end.
  static inline const std::string KEY_LEVELATTEMPTS = "LevelAttempts";
  // "BestScoreValue": power of the best earlier try at this level, -1 when none.
  static inline const std::string KEY_BESTSCORE = "BestScoreValue";
  // Seed offset of the per-level generator (pattern choice beyond the hand-made ones, bonus ground).
  static constexpr int kLevelSeedOffset = 1121997;

  // ---- scene-set -------------------------------------------------------------------------------
  int maxLevel = 20;                                 // hand-made patterns Level_1 ... Level_<maxLevel>
  std::vector<int> eolSectionData;                   // end-of-level path sections per pattern index
  std::vector<engine::MaterialPtr> groundMaterials;  // ground material of levels 1, 2, ...
  engine::Ref<engine::Text> levelLabel;              // the level number
  engine::Ref<engine::Text> levelAttemptLabel;       // "ATTEMPT: n"
  engine::GameObject* levelGround = nullptr;         // the floors coloured with the level's material
  engine::GameObject* fightGround = nullptr;         // (the end phase's is hidden until then)
  std::vector<engine::Image*> unlockWeaponSprites;   // the weapon-unlock panel's picture per level
  engine::Image* level0_unlockWeaponSprites = nullptr;
  int testLevel = 1;  // test hook: with shouldTestLevels, "level" <- testLevel
  bool shouldTestLevels = false;

  // ---- this attempt --------------------------------------------------------------------------
  int level = 0;       // level number (0 for level 0)
  int levelIndex = 0;  // pattern index, also the index into per-level tables (bonus: not a pattern)
  engine::Ref<engine::Transform> spawnedLevelPattern;
  engine::Ref<Level> spawnedLevel;
  std::vector<engine::Ref<Weapon>> weapons;       // still in the level; the hole removes those it swallows
  std::vector<engine::Ref<Weapon>> totalWeapons;  // every weapon the level started with (not on bonus levels)
  std::array<int, kWeaponTypeCount> testCount{};  // weapons per weapon level (index = level - 1)
  int eolSections = 1;                            // this level's entry of eolSectionData
  bool isBonusLevelCleared = false;               // mirror of "BonusCleared"
  bool isCustomLevel = false;                     // this attempt replays a level chosen in the menu
  bool isLevel0 = false;                          // mirrors of what the game manager is told
  bool isBonusLevel = false;
  int maxLevelPower = 0;  // sum of the collectible scores of the level's weapons
  int powerRequiredForThisLevel = 0;
  bool isGenerated = false;          // frame 1 of the level routine has run
  bool areWeaponsCollected = false;  // frame 2 has run

  // Copies maxLevel, eolSectionData and the test hook, and makes one ground material per colour.
  void Configure(const LevelManagerTuning& tuning);

  void Start() override;

  // Frame 1 of the level routine: level number, kind, pattern, ground. Public for tools and tests.
  void GenerateLevel();
  // Frame 2: the weapons under the pattern and the power required to pass.
  void CollectWeapons();

  // Ground material for level n (see GetLevelMaterialIndex); null without materials.
  [[nodiscard]] engine::MaterialPtr GetLevelMaterial(int n) const;
  // Unless this is a custom level: level + 1, stored as "level".
  void IncreaseLevel();
  void MarkBonusLevelComplete();
  // Removes one weapon from the remaining ones (a weapon the hole swallowed). False if not listed.
  bool RemoveWeapon(const Weapon& weapon);
  // The level's trial skin pick-up while it is in the level; null otherwise.
  [[nodiscard]] engine::GameObject* TrialSkinPickup() const;
  // "BestScoreValue": the power of the best earlier try at this level, -1 when none.
  [[nodiscard]] static int BestScore();

  // ---- level arithmetic (no scene needed) ----------------------------------------------------
  // Ordinal of level n among the non-bonus levels (skips the bonus levels 3, 8 and 12).
  [[nodiscard]] static int GetLevelNumberExcludingBonus(int n);
  [[nodiscard]] static bool IsBonusLevel(int n) { return n == 3 || (n >= 5 && n % 4 == 0); }
  // "level", default 1.
  [[nodiscard]] static int GetMaxUnlockedLevel();
  // The pattern of a non-bonus level n >= 1.
  [[nodiscard]] static int PatternIndexFor(int n, int maxLevel);
  // Pattern in 1 ... maxLevel for a level beyond the hand-made ones; the same n always gives the
  // same pattern, and the shared generator is left as it was.
  [[nodiscard]] static int GenerateRandomLevel(int n, int maxLevel);
  // Entry of a ground table of `count` materials for level n of this attempt (`attemptLevel`,
  // `bonus`); -1 when count is 0.
  [[nodiscard]] static int GetLevelMaterialIndex(int n, int attemptLevel, bool bonus, int count);
  // Power needed to pass: all of it on level 0, else list[index - 1] hundredths of it, counted in
  // whole hundreds (1234 power at 60 needs 60 x 12 = 720).
  [[nodiscard]] static int PowerRequired(int index, int totalScore, bool level0,
                                         const std::vector<int>& list);

 private:
  engine::Routine LevelRoutine();
  void SpawnPattern();
  void ApplyGroundMaterial();
  void SetUnlockableWeaponSprite();
};

}  // namespace pitmaw
