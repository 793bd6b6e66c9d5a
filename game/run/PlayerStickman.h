#pragma once
// The runner of the end-of-level run. The run manager (EOLManager.h) fixes where its walk ends
// (finalTarget) and how often it throws (fireRate); the runner then walks there at a constant
// speed, is steered sideways by dragging, throws the weapons the hole collected (automatically
// kind by kind, or the kind whose button is held), shatters the enemies that come within its
// reach ahead, takes the value of every gate it passes and the gem on the path, and ends with a
// jump into the finish hole (a win) or a sad stop (a loss).
//
// Object tree (the scene builds it):
//   root      this component, a kinematic Rigidbody; walks along z
//     model   _model: the figure (Stickman) and its trigger capsule on kLayerRunner; steered in
//             local x; the hand holds _props, the throws start at _weaponSpawnPoints
//
// The start is taken once: a second StartMovement changes nothing, so there is one walk and one
// firing routine. The finish sequence runs once, on the "Finish" contact or, if the walk of a
// winning run ends without it, at the end of the walk. A gem pays gems_reward once. A losing run's
// sad pose comes once the walk has stopped at finalTarget, so the figure never slides while sad.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/run/RunLayers.h"
#include "game/run/WeaponType.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class EOLManager;
class Multiplier;
class Weapon;

class PlayerStickman final : public engine::Component {
 public:
  static inline const std::string kFinishTag = "Finish";
  static inline const std::string kMultiplierTag = "Multiplier";
  static inline const std::string kDiamondTag = "Diamond";

  // A throw: one jump this high to throwDistance ahead, in this long; then back to the pool.
  static constexpr float kThrowHeight = 5;  // metres
  static constexpr float kThrowSeconds = 0.4f;
  static constexpr float kPlainReturn = 0.5f;  // seconds after the throw starts
  static constexpr float kExplosiveReturn = 1.0f;
  static constexpr float kSpeedPerWalkingUnit = 5;  // _weaponBasedWalkingSpeed[0] x this = m/s

  // ---- Scene-set and run state --------------------------------------------------------------
  engine::GameObject* diamondText = nullptr;   // the gem caption; its text child shows the gems
  float throwDistance = 30;                    // metres ahead (world z) the throws land
  bool _canSwerve = false;                     // sideways dragging is on
  engine::Vector3 startPos{0}, curPos{0};      // pointer positions (pixels) of the drag
  float dragMagnitude = 0.02f;                 // metres per pixel dragged
  float dragSpeed = 18;                        // share of the way per second
  float leftLimit = -3.6f, rightLimit = 3.6f;  // the model's local x range
  engine::GameObject* swerveTutorial = nullptr;
  engine::RoutineHandle fireRoutine;
  float fireRate = 0;           // seconds between two firing steps; infinite: no firing
  float finalTarget = 0;        // world z where the walk ends
  float finalTargetOffset = 2;  // metres; a losing walk stops this short of its last step
  float distanceToMove = 0;
  engine::Transform* _model = nullptr;
  engine::Animator* _animator = nullptr;
  uint32_t _enemyMask = engine::LayerBit(kLayerEnemy);
  float multiplierValue = 1;  // the value of the last gate passed
  bool _isFiring = false;     // a weapon button is held
  bool _isShootingAnim = false, _isSwitchingAnim = false;
  std::vector<Weapon*> _currentWeapons;               // unfired weapons of the kind being fired
  std::vector<Weapon*> _allWeapons;                   // every collected weapon not yet fired
  int _currentButton = -1;                            // the weapon button of that kind, -1 for none
  std::vector<engine::GameObject*> _props;            // one held model per kind
  std::vector<float> _weaponFireRadius{24};           // [0]: metres ahead the reach covers
  std::vector<float> _weaponBasedWalkingSpeed{2};     // [0] x 5: metres per second
  std::array<int, kWeaponTypeCount> _weaponsCount{};  // unfired weapons per kind
  std::array<int, kWeaponTypeCount> weaponValues{};   // summed CollectibleScore per kind
  int _currentWeaponIndex = 0;
  int _currentlyAutoFiringIndex = -1;
  std::vector<engine::Transform*> _weaponSpawnPoints;  // one throw origin per kind
  engine::Transform* _weaponParent = nullptr;
  EOLManager* eolManager = nullptr;
  bool shouldPlayerWin = true;
  bool _canAutoFire = true;
  bool hasEolStarted = false;
  int gemsCollected = 0;
  int _oldWeaponIndex = -1;

  // ---- Operations ---------------------------------------------------------------------------
  // The hole's collected weapons become the runner's: counted per kind, their power summed.
  void FetchAllWeapons();
  void FetchAllWeapons(const std::vector<Weapon*>& collected);
  void StartMovement();
  // A losing run's time is up: the last volley, then the sad stop at the end of the walk.
  void ReachedEnd();
  // Weapon button `value` (weapon level 1 ... 11) pressed and released. Not on boss levels.
  void OnWeaponButtonDown(int value);
  void OnWeaponButtonUp();

  [[nodiscard]] float WalkingSpeed() const;  // metres per second
  [[nodiscard]] bool finishStarted() const { return _finishStarted; }
  [[nodiscard]] bool stoppedShort() const { return _sadShown; }
  [[nodiscard]] int firingSteps() const { return _firingSteps; }  // steps made so far
  [[nodiscard]] int thrown() const { return _thrown; }            // projectiles thrown so far

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine FireAllWeapons();
  engine::Routine LevelEndSequence();
  engine::Routine SadStop();
  engine::Routine ShowDiamondInteraction(engine::Ref<engine::GameObject> gem);
  void AutoFireVisuals();
  void ManualFireVisuals();
  void FiringStepAnimation();
  void FireWeaponsVisual();
  // Takes up to `count` weapons of the current kind; returns how many it took.
  int TakeWeapons(int count);
  void ShowCount(int kind);
  void DisableButton(int index);
  void ShowProp(int kind);
  void HideProps();
  // One projectile of `type` from `origin`, landing dx metres beside the model, after `delay`.
  void Throw(WeaponType type, const engine::Transform& origin, float dx, float seconds, float delay);
  void Launch(WeaponType type, const engine::Vector3& from, float dx, float seconds);
  void ForceFire();
  void Steer();
  void ReachEnemies();
  void PassGate(Multiplier& gate);
  // Passes the gates the walk has crossed since the last frame that no contact has passed: a
  // long frame can carry the runner through a gate's trigger between two physics steps.
  void PassCrossedGates();
  void WalkEnded();
  void StartFinish();

  engine::TweenHandle _walk;
  float _crossedUpTo = 0;  // world z up to which the walk's crossed gates are passed
  bool _moveAccepted = false;
  bool _walkEnded = false;
  bool _finishStarted = false;
  bool _timeUp = false;
  bool _sadStarted = false;
  bool _sadShown = false;
  int _firingSteps = 0;
  int _thrown = 0;
  std::vector<engine::ObjectId> _paidGems;  // each gem pays once
  std::vector<engine::Collider*> _hits;     // the reach test's results, reused
};

}  // namespace pitmaw
