/*
 * Settles which level this attempt plays, builds it, and keeps the saved progress behind it. Start
 * runs LevelRoutine: GenerateLevel first fixes level, the kind flags and levelIndex, and only then
 * calls the helpers that spawn the pattern, colour the grounds and set the unlock picture, since
 * these read the fields instead of taking arguments. One frame later CollectWeapons walks the
 * spawned pattern and passes the power total to the game manager. Random choices come from a
 * generator seeded by the level number, so a level looks the same on each try.
 */
#include "game/hole/LevelManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/Level.h"
#include "game/hole/LevelMenuManager.h"
#include "game/run/Weapon.h"
#include "game/run/WeaponLooks.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {

// Runs `draw` with the shared generator seeded by `seed` and puts the generator back as it was,
// so a level's fixed choices never disturb the random sequence of everything else.
template <class Draw>
int WithLevelSeed(int seed, Draw&& draw) {
  // The draw happens between saving and restoring the state, so the same seed gives the same value
  // each time, and the next user of the generator carries on as if nothing had been drawn.
  const engine::Random::State saved = engine::Random::GetState();
  engine::Random::InitState(static_cast<uint32_t>(seed));
  const int value = draw();
  engine::Random::SetState(saved);
  return value;
}

void SetGroundMaterial(engine::GameObject* ground, const engine::MaterialPtr& material) {
  if (!ground || !material) return;
  std::vector<engine::MeshRenderer*> renderers;
  // Inactive children must be included: GenerateLevel has already switched fightGround off when it
  // is coloured, and a search of active objects alone would miss its renderers.
  ground->GetComponentsInChildren(renderers, /*includeInactive*/ true);
  for (auto* r : renderers) r->SetMaterial(material);
}

}  // namespace

// ---- level arithmetic ---------------------------------------------------------------------------

int LevelManager::GetLevelNumberExcludingBonus(int n) {
  // The shift grows by one at 3, at 9 and above 12, so the playable levels up to 13 are numbered
  // without a gap: 2 gives 2, 4 gives 3, 7 gives 6, 9 gives 7, 11 gives 9 and 13 gives 10.
  if (n > 12) return n - 3;
  if (n >= 9) return n - 2;
  if (n >= 3) return n - 1;
  return n;
}

int LevelManager::GetMaxUnlockedLevel() { return SaveManager::LoadInt(KEY_LEVEL, 1); }

int LevelManager::PatternIndexFor(int n, int maxLevel) {
  // The 3 is the shift that GetLevelNumberExcludingBonus applies above 12. With maxLevel 20, level
  // 23 still gets pattern 20, the last one, while level 25 gets a drawn one.
  if (n > maxLevel + 3) return GenerateRandomLevel(n, maxLevel);
  return GetLevelNumberExcludingBonus(n);
}

int LevelManager::GenerateRandomLevel(int n, int maxLevel) {
  if (maxLevel < 1) {
    engine::LogError(
        "LevelManager: maxLevel is {}, so there is no pattern to choose for level {}; using pattern 1",
        maxLevel, n);
    return 1;
  }
  // Range leaves out its upper bound, so the + 1 lets pattern maxLevel be drawn too; the check
  // above keeps the range from being empty.
  return WithLevelSeed(n + kLevelSeedOffset, [maxLevel] { return engine::Random::Range(1, maxLevel + 1); });
}

// On a normal level the index is n - 1, and the clamp with the remainder handles both ends: with 5
// materials, level 5 gives 4, level 6 gives 5 % 5 = 0, and level 0 gives -1, raised to 0. On a
// bonus level n is replaced by a draw that depends on attemptLevel alone.
int LevelManager::GetLevelMaterialIndex(int n, int attemptLevel, bool bonus, int count) {
  if (count <= 0) return -1;
  n = WithLevelSeed(attemptLevel + kLevelSeedOffset, [n, bonus] {
    return bonus ? engine::Random::Range(1, 100) : n - 1;  // a bonus level draws from 1 ... 99
  });
  // Levels 1 ... count take the entries in order; every later level takes entry 0.
  return std::clamp(n, 0, count) % count;
}

int LevelManager::PowerRequired(int index, int totalScore, bool level0, const std::vector<int>& list) {
  if (level0) return totalScore;
  if (list.empty()) {
    engine::LogError("GameManager.powerRequiredList is empty; level index {} needs all {} power", index,
                     totalScore);
    return totalScore;
  }
  const int k = index - 1;
  if (k < 0 || k >= static_cast<int>(list.size())) {
    // Pattern indices stay within 1 ... maxLevel; a shorter table repeats its edge entry.
    engine::LogWarning(
        "GameManager.powerRequiredList has {} entries, none for level index {}; using entry {}", list.size(),
        index, k < 0 ? 0 : list.size() - 1);
  }
  const int share = list[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(list.size()) - 1))];
  // Dividing first drops whatever is below a full hundred: a total of 850 at a share of 70 needs
  // 70 x 8 = 560, not 595.
  return share * (totalScore / 100);
}

// ---- set-up -------------------------------------------------------------------------------------

void LevelManager::Configure(const LevelManagerTuning& tuning) {
  // These values are read by GenerateLevel, so they have to be in place before it runs. The
  // material list is rebuilt from empty, so a second call replaces the materials and does not add
  // to them.
  maxLevel = tuning.maxLevel;
  eolSectionData = tuning.eolSectionData;
  testLevel = tuning.testLevel;
  shouldTestLevels = tuning.shouldTestLevels;
  groundMaterials.clear();
  groundMaterials.reserve(tuning.groundMaterials.size());
  for (size_t i = 0; i < tuning.groundMaterials.size(); ++i) {
    auto material =
        std::make_shared<engine::Material>("Ground_" + std::to_string(i + 1), tuning.groundMaterials[i]);
    material->stencilCutout = true;  // the grounds are floors the hole opens
    groundMaterials.push_back(std::move(material));
  }
}

void LevelManager::Start() { StartRoutine(LevelRoutine()); }

engine::Routine LevelManager::LevelRoutine() {
  // isGenerated turns true here and areWeaponsCollected one frame later, so code that needs the
  // weapon lists or the required power has to wait for the second flag.
  GenerateLevel();
  co_await engine::NextFrame();
  CollectWeapons();
}

// ---- frame 1: generation --------------------------------------------------------------------------

void LevelManager::GenerateLevel() {
  GameManager* gm = GameManager::gm;
  LevelMenuManager* menu = gm ? gm->managers().levelMenuManager : nullptr;

  // Written before the read below, so a test level takes the same path as a saved one. It
  // overwrites the stored progress.
  if (shouldTestLevels) SaveManager::SaveInt(KEY_LEVEL, testLevel);
  level = GetMaxUnlockedLevel();
  if (level < 1) {
    engine::LogWarning("Save key \"{}\" holds {}, not a level number; playing level 1", KEY_LEVEL, level);
    level = 1;
  }

  isCustomLevel = LevelMenuManager::IsCustomLevel();
  if (isCustomLevel) {
    // IsCustomLevel has just checked the stored number against the levels reached. The fetch must
    // come before the reset, which puts -1 in its place.
    level = LevelMenuManager::FetchCustomLevel();
    LevelMenuManager::ResetCustomLevel();  // a replay lasts one attempt
    if (menu) menu->isCustomLevel = true;
  }

  // The first play is decided last and overrides both the saved number and a replay for as long as
  // "Level0" holds 0.
  isLevel0 = SaveManager::LoadInt(KEY_LEVEL0, 0) == 0;
  if (isLevel0) level = 0;

  if (auto* label = levelLabel.Get()) label->SetText(std::to_string(level));
  if (auto* label = levelAttemptLabel.Get()) {
    const int attempts = isCustomLevel ? 1 : SaveManager::LoadInt(KEY_LEVELATTEMPTS, 1);
    label->SetText("ATTEMPT: " + std::to_string(attempts));
  }

  isBonusLevelCleared = SaveManager::LoadInt(KEY_BONUSLEVEL, 0) == 1;

  isBonusLevel = IsBonusLevel(level);
  if (isBonusLevel) {
    isBonusLevelCleared = false;
    SaveManager::SaveInt(KEY_BONUSLEVEL, 0);
    levelIndex = level == 3 ? 2 : level;  // not a pattern: the bonus pattern is the same for all
  } else if (level == 0) {
    SaveManager::SaveInt(KEY_BONUSLEVEL, 0);
    levelIndex = 0;
  } else {
    if (level % 5 == 0) SaveManager::SaveInt(KEY_BONUSLEVEL, 0);
    levelIndex = PatternIndexFor(level, maxLevel);
  }
  if (gm) gm->SetLevelKind(isLevel0, isBonusLevel);
  if (fightGround) fightGround->SetActive(false);

  SpawnPattern();
  ApplyGroundMaterial();

  if (!isBonusLevel) {
    if (eolSectionData.empty()) {
      engine::LogWarning("LevelManager.eolSectionData is empty; level {} gets {} end-of-level section(s)",
                         level, eolSections);
    } else {
      // Pattern 1 uses entry 0. Level 0 would give -1 and shares that entry, and an index past the
      // end takes the last one. Bonus levels skip this and leave eolSections as it was.
      const int k = std::clamp(levelIndex - 1, 0, static_cast<int>(eolSectionData.size()) - 1);
      eolSections = eolSectionData[static_cast<size_t>(k)];
    }
  }

  SetUnlockableWeaponSprite();
  isGenerated = true;
}

void LevelManager::SpawnPattern() {
  const LevelPattern pattern = isBonusLevel ? LoadBonusPattern() : LoadLevelPattern(levelIndex);
  GameManager* gm = GameManager::gm;
  Level::WeaponTemplateLookup lookup = [gm](WeaponType type) -> std::string {
    if (!gm) return {};
    const std::string* name = gm->FetchWeaponByType(type);
    return name ? *name : std::string();
  };
  Level* spawned = &Level::Spawn(pattern, &transform(), lookup);
  if (isLevel0 && !isBonusLevel) {
    std::vector<Weapon*> found;
    spawned->gameObject().GetComponentsInChildren(found);
    if (found.empty()) {
      // Level 0 ends only when its last weapon is swallowed: without one a new player could never leave it.
      engine::LogError(
          "data/{}.json: level 0 spawns no weapon, so it could never end; playing the built-in "
          "first level instead",
          LevelPatternPath(0));
      engine::Destroy(spawned->gameObject());
      spawned = &Level::Spawn(FallbackLevel0Pattern(), &transform(), lookup);
    }
  }
  // Stored only after the level 0 check, so CollectWeapons and TrialSkinPickup look at the level
  // that stayed and not at one that was destroyed.
  spawnedLevelPattern = &spawned->transform();
  spawnedLevel = spawned;
}

void LevelManager::ApplyGroundMaterial() {
  const engine::MaterialPtr material = GetLevelMaterial(level);
  if (!material) return;
  SetGroundMaterial(levelGround, material);
  SetGroundMaterial(fightGround, material);
}

engine::MaterialPtr LevelManager::GetLevelMaterial(int n) const {
  // The seed is the level of this attempt and not n, so on a bonus level every n gives the same
  // material.
  const int k = GetLevelMaterialIndex(n, level, isBonusLevel, static_cast<int>(groundMaterials.size()));
  if (k < 0) return nullptr;
  return groundMaterials[static_cast<size_t>(k)];
}

void LevelManager::SetUnlockableWeaponSprite() {
  const int m = GetLevelNumberExcludingBonus(level);
  // Level 0 gives m = 0 and always passes, even with an empty list, because it uses its own image.
  // For other levels this check is what keeps the index m - 1 inside the list.
  if (static_cast<int>(unlockWeaponSprites.size()) < m) return;
  engine::Image* image =
      isLevel0 ? level0_unlockWeaponSprites : unlockWeaponSprites[static_cast<size_t>(std::max(m - 1, 0))];
  if (!image) return;
  // Level 0 shows icon 1 and the others carry on from there: level 1 shows icon 2, and level 4,
  // with m = 3, uses picture 2 and icon 4.
  const int spriteIndex = isLevel0 ? 1 : m + 1;
  const std::vector<std::string> set = LoadWeaponIcons(WeaponLook::Default);
  if (spriteIndex >= static_cast<int>(set.size())) {
    if (!set.empty())
      engine::LogWarning("data/{}.json has {} sprites, none at {} for level {}", kWeaponSpriteSets[0],
                         set.size(), spriteIndex, level);
    return;
  }
  image->SetSprite(set[static_cast<size_t>(spriteIndex)]);
  image->gameObject().SetActive(true);
}

// ---- frame 2: weapons and required power ---------------------------------------------------------

void LevelManager::CollectWeapons() {
  // Everything gathered here is cleared first, so a repeated call counts no weapon twice.
  weapons.clear();
  totalWeapons.clear();
  testCount.fill(0);
  std::vector<Weapon*> found;
  if (auto* root = spawnedLevelPattern.Get()) root->gameObject().GetComponentsInChildren(found);

  for (Weapon* w : found) weapons.emplace_back(w);
  // On a bonus level only `weapons` is filled; the total, the counts and the power stay untouched,
  // and the game manager is told no power.
  if (!isBonusLevel) {
    int sum = 0;
    for (Weapon* w : found) {
      if (const auto type = WeaponTypeFromLevel(w->level))
        ++testCount[static_cast<size_t>(WeaponIndex(*type))];
      else
        engine::LogWarning("Weapon '{}' has level {}, not 1 ... {}; it is not counted by kind",
                           w->gameObject().name(), w->level, kWeaponTypeCount);
      // A weapon with an unknown level is left out of testCount, but its score still counts
      // towards the power and it is still listed.
      sum += w->CollectibleScore;
      totalWeapons.emplace_back(w);
    }
    maxLevelPower = sum;
    GameManager* gm = GameManager::gm;
    powerRequiredForThisLevel =
        PowerRequired(levelIndex, sum, isLevel0, GameManager::Tuning().powerRequiredList);
    if (gm) {
      gm->SetLevelPower(maxLevelPower, powerRequiredForThisLevel);
      gm->DetermineAvailableWeapons();
    }
  }
  areWeaponsCollected = true;
}

int LevelManager::BestScore() { return SaveManager::LoadInt(KEY_BESTSCORE, -1); }

engine::GameObject* LevelManager::TrialSkinPickup() const {
  const Level* spawned = spawnedLevel.Get();
  return spawned ? spawned->trialSkinPickup.Get() : nullptr;
}

// ---- progression ---------------------------------------------------------------------------------

void LevelManager::IncreaseLevel() {
  // Replaying an earlier level must not move progress, which would otherwise fall back to the
  // replayed number + 1.
  if (isCustomLevel) return;
  ++level;
  SaveManager::SaveInt(KEY_LEVEL, level);
}

void LevelManager::MarkBonusLevelComplete() {
  isBonusLevelCleared = true;
  SaveManager::SaveInt(KEY_BONUSLEVEL, 1);
}

// Matches by address, so an equal-looking weapon is not taken for this one. totalWeapons keeps its
// entry. Erasing shifts the later entries, so don't call this while iterating over `weapons`.
bool LevelManager::RemoveWeapon(const Weapon& weapon) {
  const auto it = std::find_if(weapons.begin(), weapons.end(),
                               [&weapon](const engine::Ref<Weapon>& w) { return w.Get() == &weapon; });
  if (it == weapons.end()) return false;
  weapons.erase(it);
  return true;
}

}  // namespace pitmaw
