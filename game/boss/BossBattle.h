#pragma once
// The end phase of a boss level: a fight against a giant. When the hole phase is over the game
// manager calls InitBattle: the level's leftover weapons sink away, the hole takes its place in
// the arena and grows, the camera moves behind it, the giant appears in front of it and the
// weapon buttons light up. The player spends the swallowed weapons kind by kind (a tap spends a
// whole kind, or holding a button fires it in bursts, by the remote value boss_hold_to_fire)
// while the giant walks toward the hole; 3 s before it would arrive, whatever is left fires by
// itself. The outcome is the hole phase's: with the level's power reached the giant falls as a
// ragdoll and the hole swallows it (then, on some levels, a weapon-unlock panel); short of it,
// the giant reaches the hole and kicks it over. The health bar and the damage numbers present
// that outcome; they never change it. Either way the fight ends in GameManager::ShowEndScreen.
//
// Timeline (seconds from InitBattle):
//   0     weapons sink (1 s), camera to the arena mount (1 s), field of view (0.5 s), hole glides
//         to the arena and grows to _holeScale (1 s)
//   1     the giant appears in front of the hole
//   2     the weapon buttons light up
//   2.5   the header and the health bar (health = the level's required power, or for a winner
//         the larger of that and the total damage - 20)
//   3     the end decision once (a fight without weapons ends here), the hint, input accepted
// then:   first press -> the giant walks to _bossTarget over _walkDuration; automatic fire from
//         _walkDuration - 3; damage lands 0.8 s (tap) or 0.7 s (hold) after a throw
//   win:  ragdoll (gravity -4), +1 s the hole moves under it, grows to _holeEatScale and the
//         giant falls in; +2 s the unlock panel (claim) or the end screen
//   loss: the giant walks to its target (1 s), kicks; the camera falls over; end screen 1.5 s later
//
// The weapon counts and damage per kind are the game manager's (weaponsCount, weaponWiseDamage);
// the fight changes them only through its operations. Everything the scene gives may be missing:
// a missing boss, body or aim point is reported at set-up and the fight goes on without it.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/boss/BossBattleTuning.h"
#include "game/run/WeaponType.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class RectTransform;
class Rigidbody;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class GameManager;
class StickmanRagdoll;

class BossBattle final : public engine::Component {
 public:
  // What the unlock panel shows for one counted level: the weapon's name and the object that
  // shows it (hidden until then). An entry without a model shows no panel.
  struct WeaponUnlockData {
    std::string weaponName;
    engine::GameObject* model = nullptr;
  };

  // Calls into the run's manager, which decides a boss level's outcome and multiplier as it does
  // a run's and holds the runner's values the end screen reads. The scene builder fills them;
  // without them the fight decides by the same rule (the power, truncated, reaches the
  // requirement), pays the plain multiplier 1 and keeps its gems in gemsCollected().
  struct RunLinks {
    std::function<float()> fetchMultiplierValue;    // EOLManager::FetchMultiplierValue
    std::function<bool()> shouldPlayerWin;          // the runner's win flag, after the above
    std::function<void(float)> setMultiplierValue;  // the runner's multiplierValue
    std::function<int(int)> addGemsCollected;       // the runner's gemsCollected += n; the new total
    std::function<void()> hideRun;                  // the run manager's scene object
  };

  // ---- scene-set ----------------------------------------------------------------------------
  float _holeEatScale = 1;                            // hole scale as it swallows the boss
  float _holeScale = 0.45f;                           // hole scale during the fight
  float _camFOV = 60;                                 // degrees
  float _bossScale = 1;                               // the boss's scale under the hole's visuals
  float _walkDuration = 10;                           // seconds of the walk to _bossTarget
  float _walkAnimationSpeed = 1;                      // the stomp's playback speed while it walks
  engine::Vector3 _bossSpawn{0, 0, 10};               // the boss's place under the hole's visuals
  std::optional<engine::Vector2> _arenaPosition;      // world x, z the hole glides to; none: it stays
  engine::Collider* _floorCollider = nullptr;         // the arena floor, switched off so the boss can fall
  std::vector<WeaponUnlockData> _unlockDataPerLevel;  // by counted level number
  engine::Text* _weaponNameText = nullptr;
  engine::GameObject* _weaponUnlockConfetti = nullptr;
  engine::GameObject* _weaponUnlockedPanel = nullptr;
  engine::Transform* _weaponUnlockedPopup = nullptr;
  engine::GameObject* _bossFightHeader = nullptr;
  engine::GameObject* _diamondText = nullptr;      // its first text child shows the gems
  engine::Transform* _camPosition = nullptr;       // camera mount of the arena
  engine::Transform* _weaponSpawnPoint = nullptr;  // where every projectile starts
  engine::GameObject* _boss = nullptr;             // hidden until the fight
  engine::Animator* _bossAnimator = nullptr;       // triggers "Walk", "Kick", "Hit"
  StickmanRagdoll* _bossRagdoll = nullptr;         // the figure's ragdoll, when it has one
  engine::Slider* _bossHp = nullptr;
  std::vector<engine::Rigidbody*> _bossRbs;  // body 0 marks where the boss lies
  engine::Transform* _bossTarget = nullptr;  // its local position ends the walk
  engine::GameObject* _bossTutorial = nullptr;
  engine::Text* _bossTutorialText = nullptr;  // says how the buttons fire: hold or tap
  engine::Transform* _bossTutorialHand = nullptr;
  std::vector<engine::Transform*> _bossTargets;      // aim points on the boss
  std::array<float, kWeaponTypeCount> _fireRates{};  // seconds between bursts of a held kind
  // Where each kind's weapon button is (the hint's hand points at the first usable one).
  std::vector<engine::Transform*> _weaponButtons;
  RunLinks links;

  // ---- events -----------------------------------------------------------------------------
  // Damage reached the boss: the amount and the health left (may be below 0).
  engine::Signal<float, float> OnBossDamaged;
  // The fight is set up: the health it starts with.
  engine::Signal<float> OnHealthSet;
  // The arena takes the screen (the hole phase's texts around the hole go).
  engine::Signal<> OnArenaShown;

  // Copies the scene values of the fight's table.
  void Configure(const BossBattleTuning& tuning);

  // ---- operations -------------------------------------------------------------------------
  // By the game manager's finish sequence on a boss level: starts the set-up.
  void InitBattle();
  // 100 - the health left in percent of the bar's maximum (truncated); 100 at 0 or below.
  [[nodiscard]] int FetchPercentDamage();
  // The unlock panel's claim button.
  void NewWeaponClaimClicked();
  // For the scene: ends the fight as a loss; input on and off.
  void TimeUp();
  void EnableInput() { _canInteract = true; }
  void DisableInput() { _canInteract = false; }
  // The end decision: the fight goes on while a kind can still deal damage and the boss has
  // health left; otherwise it ends once, won or lost as the hole phase decided.
  void CheckWeapons(bool isInit);
  // Weapon button k (WeaponType index) pressed and released.
  void FireWeapon(int weaponIndex);
  void OnWeaponUp();
  [[nodiscard]] int FetchWeaponCount(int weaponIndex) const;
  void ResetHit();
  void CheckForAutoFire();

  // ---- what the fight shows ---------------------------------------------------------------
  [[nodiscard]] bool canInteract() const { return _canInteract; }
  [[nodiscard]] bool isHoldToFire() const { return _isHoldToFire; }
  [[nodiscard]] bool hasFightStarted() const { return _hasFightStarted; }
  [[nodiscard]] bool hasFightEnded() const { return _hasFightEnded; }
  [[nodiscard]] bool hasBossDied() const { return _hasBossDied; }
  // The hole has swallowed the boss (a won fight, once it fell in).
  [[nodiscard]] bool bossSwallowed() const { return _bossSwallowed; }
  // The boss kicked the hole (a lost fight).
  [[nodiscard]] bool bossKicked() const { return _bossKicked; }
  [[nodiscard]] bool shouldPlayerWin() const { return _shouldPlayerWin; }
  [[nodiscard]] float currentHp() const { return _currentHp; }
  [[nodiscard]] float multiplier() const { return _multiplier; }
  [[nodiscard]] int gemsCollected() const { return _gemsCollected; }
  [[nodiscard]] bool isFiring() const { return _isFiring; }
  [[nodiscard]] bool canUse(int k) const { return Valid(k) && _canUse[static_cast<size_t>(k)]; }
  [[nodiscard]] bool isWeaponUsed(int k) const { return Valid(k) && _isWeaponUsed[static_cast<size_t>(k)]; }
  [[nodiscard]] float damagePerWeapon(int k) const {
    return Valid(k) ? _damagePerWeapon[static_cast<size_t>(k)] : 0.0f;
  }
  // Projectiles thrown so far in this fight.
  [[nodiscard]] int projectilesThrown() const { return _projectilesThrown; }

 private:
  [[nodiscard]] static bool Valid(int k) { return IsValidWeaponIndex(k); }
  [[nodiscard]] GameManager* Hub() const;
  // The total damage of kind k (the game manager's weaponWiseDamage).
  [[nodiscard]] float Damage(int k) const;

  // Set-up and endings.
  engine::Routine BossSpawnSequence();
  void CalculateWeaponDamage();
  void SinkLeftoverWeapons();
  void MoveCameraToArena();
  void ReportMissingParts();
  void PlaceBoss();
  void ShowHealthBar();
  void ShowTutorial();
  void StartFight();
  void ToggleRagdoll(bool state);
  void KillBoss();
  void LoseFight(bool isInit);
  void GrantGems();
  void KillBossTweens();
  engine::Routine EatGiant();
  void EnableUnlockedWeapon(int a);
  engine::Routine ShowDeathCamera();
  void StillConfetti();

  // Weapons and damage.
  engine::Routine SpawnWeapons(int k);
  void SetButton(int k);
  engine::Routine DamageBoss(int k);
  void OnWeaponDown(int k);
  engine::Routine FireWeaponsOnHold();
  void FireVisualsOnHold();
  void DisableHoldButton();
  engine::Routine DamageBossOnHold(float d);
  engine::Routine AutoFireRoutine();
  void ApplyDamage(float d, float barSeconds);
  void ThrowProjectile(int k);
  [[nodiscard]] engine::Transform* FetchFirstWeapon() const;
  [[nodiscard]] int FetchFirstWeaponIndex() const;
  [[nodiscard]] engine::Transform* AimPoint() const;

  // Fight state.
  bool _isHoldToFire = true;
  std::array<bool, kWeaponTypeCount> _isWeaponUsed{};  // the kind's button has been spent
  std::array<bool, kWeaponTypeCount> _canUse{};        // the kind still has damage to deal
  std::array<float, kWeaponTypeCount> _damagePerWeapon{};
  float _multiplier = 1;
  bool _shouldPlayerWin = false;
  bool _hasFightStarted = false;
  bool _hasFightEnded = false;
  bool _hasBossDied = false;
  bool _bossSwallowed = false;
  bool _bossKicked = false;
  bool _canBeHit = true;
  bool _canInteract = false;
  bool _initialised = false;
  bool _claimed = false;  // the unlock panel's claim was taken
  float _currentHp = 0;
  int _gemsCollected = 0;
  engine::TweenHandle _walkTween;
  engine::TweenHandle _holeScaleTween;
  engine::RoutineHandle _fireRoutine;
  // Hold to fire.
  bool _isFiring = false;
  int _currentWeaponIndex = 0;
  float _fireRate = 0.15f;
  engine::RoutineHandle _holdFireRoutine;
  int _projectilesThrown = 0;
};

}  // namespace pitmaw
