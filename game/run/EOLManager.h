#pragma once
// The end-of-level run of an ordinary level. When the hole phase is over the game manager calls
// StartTransition; from then on the manager dives the camera into the hole and brings it out at
// the run's start, lays out the path sections with their gates and an enemy group before every
// gate, fixes the outcome (RunOutcome.h: the power against the requirement decides how far the
// runner gets, how many gates it passes and whether it reaches the finish), sets the firing
// rhythm that uses up every weapon on the way, waits for the player's start tap, stops a losing
// run when its time is up, and after the finish shows the progress toward the next weapon unlock
// before the end screen. It keeps the best losing run (a wall on the path, and the power of that
// run for the hole phase's best-try marker) and sends the run's analytics. One per game scene
// (GameManager::gm->managers().eolManager); a reload makes a fresh one.
//
// The transition, step by step (seconds are waits):
//   1  power bars and magnet glow off, the runner takes the weapons, gem decided, sections laid;
//      one frame
//   2  enemies, best-score wall, outcome, unlock widget, next island's floor; the camera dives
//      toward the hole (z 0.7 s, y 0.4 s after 0.3 s, looking straight down in 0.9 s); 1
//   3  the camera comes out over the run's start looking down, the run's sky and fog, gravity
//      (0, -25, 0); 0.1
//   4  the hole cover fades, the camera swings to the run view; 0.4
//   5  (eol_backward_camera) a look down the path to the finish and back; 3.2
//   6  the weapon buttons light up, the steering hint shows; 0.5
//   7  the camera rides with the runner, pulling back; the start tap is accepted
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/run/EOLTuning.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class Light;
class MeshRenderer;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class Multiplier;
class PlayerStickman;

class EOLManager final : public engine::Component {
 public:
  using EOLEnemies = pitmaw::EOLEnemies;
  using EnemySet = pitmaw::EnemySet;
  using WeaponUnlockData = pitmaw::WeaponUnlockData;

  static inline const std::string KEY_BESTSCORE = "BestScore";
  static inline const std::string KEY_BESTSCORE_VALUE = "BestScoreValue";
  static inline const std::string KEY_LASTRECORDEDRUNNERLEVEL = "RunnerLevelNumber";
  static inline const std::string KEY_LEVELATTEMPTS = "LevelAttempts";

  // The run view, from the runner: the camera rides this far behind it once the run can start.
  static constexpr float kRideDistance = 10;  // metres
  // The best-score wall stands at its parent's local z = best x 10 + this.
  static constexpr float kBestWallOffset = 35;  // metres

  // ---- State and scene-set fields -----------------------------------------------------------
  bool _canPlayerMove = false;                  // the start tap is accepted
  std::vector<EOLEnemies> levelWiseEnemySets;   // one row per level index
  std::vector<Multiplier*> allMultipliers;      // every gate, in path order
  int diamondLevelGap = 3;                      // gem frequency (gems_frequency from the transition on)
  engine::GameObject* diamond = nullptr;        // the gem on the path
  bool canShowDiamond = false;                  // the gem is on the path this level
  int multiplierCrossed = 0;                    // gates passed, for the end screen
  engine::Transform* _startPoint = nullptr;     // start of the measured run (its world z)
  engine::Transform* _endPoint = nullptr;       // the finish (its world z)
  engine::GameObject* bestScoreWall = nullptr;  // at the best losing distance
  std::vector<Multiplier*> defaultMultipliers;  // the fixed path's gates
  float multiplierIncrement = 0.1f;
  float currentMultValue = 1.1f;  // value of the next gate
  int currentMultMatIndex = 0;    // colour of the next gate, in turn
  std::vector<engine::MaterialPtr> multiplierMats;
  engine::MaterialPtr _activeMat;  // a passed gate's colour
  engine::Camera* _mainCam = nullptr;
  engine::Light* _directionalLight = nullptr;
  engine::Transform* camTransform = nullptr;       // the main camera's, taken at the transition
  engine::GameObject* _gameplayBg = nullptr;       // the hole phase's backdrop (may be none)
  engine::GameObject* _transitionBg = nullptr;     // the dark of the hole the camera dives into
  engine::Transform* _camParent = nullptr;         // holds the camera while it comes out at the run
  engine::MeshRenderer* _holeCover = nullptr;      // the dark over the run's start, faded out
  engine::Transform* _transitionOrigin = nullptr;  // camera poses local to _camParent
  engine::Transform* _transitionTarget = nullptr;
  std::string _pathPrefab;  // the path section template
  engine::Transform* _pathParent = nullptr;
  std::vector<engine::Transform*> pathList;  // sections laid, in order
  float _pathStartPosition = -10;            // section n sits at this + _pathLength x n (local z)
  float _pathLength = 30;
  engine::Transform* _nextIsland = nullptr;  // the finish island after the path
  engine::MeshRenderer* _nextIslandRenderer = nullptr;
  engine::GameObject* _nextIslandHole = nullptr;  // the opening the runner jumps into
  engine::Transform* holeTarget = nullptr;        // where the winner walks, then jumps to jumpTarget
  engine::Transform* jumpTarget = nullptr;
  engine::GameObject* _confetti = nullptr;
  PlayerStickman* _playerStickman = nullptr;
  int collectedWeaponPower = 0;
  // The weapon-unlock widget.
  engine::GameObject* unlockHolder = nullptr;
  engine::Text* weaponUnlockedText = nullptr;
  engine::Transform* claimButton = nullptr;
  engine::Transform* weaponRvButton = nullptr;
  engine::GameObject* weaponNoThanksButton = nullptr;
  engine::GameObject* weaponModelHolder = nullptr;
  std::vector<engine::Image*> unlockOverlays;
  WeaponUnlockData level0_unlockDataPerLevel;
  std::vector<WeaponUnlockData> unlockDataPerLevel;
  bool _showUnlockProgress = false;
  int _unlockIndex = 0;
  // Counters of this run.
  int levelDuration = 0;     // whole seconds since the transition started
  int targetMultValue = 0;   // whole 10 m steps the runner travels: the gates it passes
  float timeToReachEnd = 0;  // seconds from the start tap to a losing run's time-up
  // Makes the labels of a gate before its first value is shown (the scene's world canvas).
  std::function<void(Multiplier&)> makeGateLabels;

  // Copies the tuning's path, gates, enemies and unlock steps (the scene objects stay as set).
  void Configure(const EOLTuning& tuning);

  void Start() override;
  void OnDestroy() override;

  // ---- Operations ---------------------------------------------------------------------------
  void StartTransition();
  // The player's start tap (once per run, and only once the transition is over).
  void StartMovement();
  // A losing run's time is up.
  void Stopp();
  // The runner reached the finish (its finish sequence).
  void ReachedLevelEnd();
  // After the runner's finish jump: the unlock progress, then the end screen.
  void ShowProgress();
  // Boss levels: the multiplier a run with this power would reach (also fixes the outcome and
  // the best-score keys).
  [[nodiscard]] float FetchMultiplierValue();
  // The unlock widget's buttons.
  void WeaponClaimRVClicked();
  void ClaimButtonClicked();
  void EnableNoThanksButton();
  // "No thanks" goes on to the end screen the way the claim does.
  void NoThanksClicked();

  // ---- Steps, public for the scene and tests ------------------------------------------------
  void SetupMultipliers();
  void SpawnPath();
  void InitEnemySets();
  void CheckDistanceToTravel();
  void CalculateWeaponRate();
  [[nodiscard]] int GetWeaponCount() const;
  void SetupBestScoreWall();
  void SetupUnlockHolder();
  [[nodiscard]] std::string FetchWeaponName() const;

  // ---- What the run shows ------------------------------------------------------------------
  [[nodiscard]] bool transitionStarted() const { return _transitionStarted; }
  [[nodiscard]] bool runStarted() const { return _moveAccepted; }
  [[nodiscard]] bool finishReached() const { return _finishReached; }
  [[nodiscard]] bool timeUp() const { return _stopped; }
  [[nodiscard]] bool unlockShown() const { return _unlockShown; }
  // Gates the runner has passed so far.
  [[nodiscard]] int GatesPassed() const;
  // The enemy groups placed before the gates, in path order.
  [[nodiscard]] const std::vector<engine::GameObject*>& enemyGroups() const { return _enemyGroups; }

 private:
  // The level being played as the game manager has it (without one, the saved progress).
  [[nodiscard]] static bool IsLevel0();
  [[nodiscard]] static bool IsCustom();
  [[nodiscard]] static int CurrentLevelNumber();
  engine::Routine TransitionToEOL();
  void InitGate(Multiplier& gate);
  void UpdateLevelDuration() { ++levelDuration; }
  void SetRunSky();
  // The unlock entry used for the fill and the unlock test, and the one whose objects show it.
  [[nodiscard]] WeaponUnlockData* ProgressEntry();
  [[nodiscard]] WeaponUnlockData* ShownEntry();
  void ShowUnlock(WeaponUnlockData& shown);
  void UnlockTextShown();
  void UnlockButtonsShown();

  bool _transitionStarted = false;
  bool _moveAccepted = false;
  bool _finishReached = false;
  bool _stopped = false;
  bool _unlockShown = false;
  bool _claimed = false;
  WeaponUnlockData* _shownUnlock = nullptr;  // the entry whose objects show the unlock
  std::vector<engine::GameObject*> _enemyGroups;
  engine::RoutineHandle _transition;
};

}  // namespace pitmaw
