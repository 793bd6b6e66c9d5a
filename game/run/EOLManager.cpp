/*
 * Stages the run that follows the hole phase: it lays out path and gates, decides the outcome from
 * the collected power, moves the camera across and lets the runner go. Configure has to come
 * before Start, which hands the configured colours and values to the gates. StartTransition then
 * launches TransitionToEOL, a timed routine that spawns the sections, fixes the outcome before the
 * runner moves and finally opens the way for StartMovement. InitGate appends to allMultipliers,
 * and the enemy groups and the count of passed gates work from that list. A losing run is ended by
 * a timer set in StartMovement.
 */
#include "game/run/EOLManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/Multiplier.h"
#include "game/run/PathSection.h"
#include "game/run/PlayerStickman.h"
#include "game/run/RunOutcome.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

using engine::Vector3;

// The run's sky: the camera's clear colour and the fog.
const engine::Color kRunSky{0.3254902f, 0.9411765f, 1, 1};
constexpr float kRunFieldOfView = 65;  // degrees; 10 more on screens taller than 1.9 x their width
constexpr float kRunFarClip = 500;     // metres
constexpr float kRunFogStart = 60, kRunFogEnd = 100;
const Vector3 kRunGravity{0, -25, 0};  // metres per second squared: the shattered pieces fall briskly
// An enemy group stands this far before its gate.
constexpr float kGroupBeforeGate = 5;

// Null without a game manager; callers then fall back to one path section and level index 1.
LevelManager* Levels() { return GameManager::gm ? GameManager::gm->managers().levelManager : nullptr; }

}  // namespace

bool EOLManager::IsLevel0() { return GameManager::gm && GameManager::gm->state().isLevel0; }
bool EOLManager::IsCustom() { return GameManager::gm && GameManager::gm->IsCustomLevel(); }
// Without a game manager the level comes from the saved progress instead.
int EOLManager::CurrentLevelNumber() {
  return GameManager::gm ? GameManager::gm->CurrentLevel() : LevelManager::GetMaxUnlockedLevel();
}

void EOLManager::Configure(const EOLTuning& tuning) {
  levelWiseEnemySets = tuning.levelWiseEnemySets;
  diamondLevelGap = tuning.diamondLevelGap;
  multiplierIncrement = tuning.multiplierIncrement;
  // The running value: InitGate gives it to a gate and then raises it, so this is what the first
  // gate shows.
  currentMultValue = tuning.multiplierStart;
  _pathStartPosition = tuning.pathStartPosition;
  _pathLength = tuning.pathLength;
  multiplierMats.clear();
  for (size_t i = 0; i < tuning.gateColors.size(); ++i) {
    auto mat = std::make_shared<engine::Material>(fmt::format("Gate{}", i + 1), tuning.gateColors[i]);
    // Only a colour with alpha below 1 is drawn as transparent.
    mat->transparent = tuning.gateColors[i].a < 1;
    mat->doubleSided = true;
    multiplierMats.push_back(std::move(mat));
  }
  _activeMat = std::make_shared<engine::Material>("GatePassed", tuning.gatePassedColor);
  _activeMat->transparent = tuning.gatePassedColor.a < 1;
  _activeMat->doubleSided = true;
  _activeMat->unlit = true;  // a passed gate glows
  // The widget's objects stay as the scene set them; the names and values come from the data.
  auto copyValues = [](WeaponUnlockData& to, const WeaponUnlockData& from) {
    to.weaponName = from.weaponName;
    to.startValue = from.startValue;
    to.endValue = from.endValue;
  };
  copyValues(level0_unlockDataPerLevel, tuning.level0_unlockDataPerLevel);
  // Resizing keeps the entries the scene already filled, with their objects; copyValues then
  // overwrites only the name and the two values.
  unlockDataPerLevel.resize(tuning.unlockDataPerLevel.size());
  for (size_t i = 0; i < unlockDataPerLevel.size(); ++i)
    copyValues(unlockDataPerLevel[i], tuning.unlockDataPerLevel[i]);
}

void EOLManager::Start() {
  SetupUnlockHolder();
  // Set up now, shown from the run's transition on (which sets it up again): until then the
  // top-left column under the counters belongs to the LEVELS button and the powerups of the home
  // screen, the zoom button and the power bar of the hole phase, and a boss fight's health bar.
  SetActive(unlockHolder, false);
  SetupMultipliers();
  // Uses the gap from the tuning for now; the transition decides again with the A/B test's gap.
  canShowDiamond = run::ShowsGem(CurrentLevelNumber(), diamondLevelGap);
  SetActive(diamond, canShowDiamond);
}

void EOLManager::OnDestroy() {
  // The camera's tweens are keyed on its transform, not on this object, so they are ended by hand.
  // camTransform stays null until the transition has found a camera.
  if (camTransform) engine::DOKill(*camTransform);
}

// ---- Gates and path -------------------------------------------------------------------------

void EOLManager::InitGate(Multiplier& gate) {
  // Labels are built only for a gate that has none, and before InitMultiplier, so that they exist
  // when the gate receives its value.
  if (makeGateLabels && gate.multiplierTexts.empty()) makeGateLabels(gate);
  if (!gate._activeMat) gate._activeMat = _activeMat;
  engine::MaterialPtr mat;
  if (multiplierMats.empty()) {
    // Static, so the warning appears once per process and not once per gate.
    static bool reported = false;
    if (!reported)
      engine::LogWarning("EOLManager: no gate colours; the gates keep the colour they were built with");
    reported = true;
  } else {
    // The colours repeat when there are more gates than colours: with three colours, the fourth
    // gate (index 3) gets the first again.
    mat = multiplierMats[static_cast<size_t>(currentMultMatIndex) % multiplierMats.size()];
  }
  gate.InitMultiplier(currentMultValue, mat ? mat : gate.material());
  // Index and value move on together and carry over from the default gates to those of spawned
  // sections. With a start of 1 and an increment of 2, the gates read 1, 3, 5 in the order they
  // are set up.
  ++currentMultMatIndex;
  currentMultValue += multiplierIncrement;
  allMultipliers.push_back(&gate);
}

void EOLManager::SetupMultipliers() {
  // Only the colour index restarts here; currentMultValue goes on from where it stands.
  currentMultMatIndex = 0;
  for (Multiplier* gate : defaultMultipliers)
    if (gate) InitGate(*gate);
}

void EOLManager::SpawnPath() {
  engine::GameObject* section = engine::Instantiate(_pathPrefab, _pathParent);
  if (!section) return;  // Instantiate has said which template is missing
  // Added before the position is worked out, so the first section already lies one length past the
  // start: with a start of 10 and a length of 50, sections land at 60, 110 and 160. A failed
  // Instantiate adds nothing and so leaves no gap.
  pathList.push_back(&section->transform());
  section->transform().SetLocalPosition(
      {0, 0, _pathStartPosition + _pathLength * static_cast<float>(pathList.size())});
  // The next island is pushed back by one length per section, which keeps it beyond the end of the
  // path.
  if (_nextIsland) {
    Vector3 at = _nextIsland->localPosition();
    at.z += _pathLength;
    _nextIsland->SetLocalPosition(at);
  }
  if (auto* path = section->GetComponent<PathSection>())
    for (Multiplier* gate : path->multipliers)
      if (gate) InitGate(*gate);
}

// Places an enemy group before the gates. It has to run after the sections are spawned, because
// the gates come from allMultipliers and the choice is made for as many gates as that list holds.
void EOLManager::InitEnemySets() {
  const LevelManager* levels = Levels();
  const int row = run::LevelRow(levels ? levels->levelIndex : 1, static_cast<int>(levelWiseEnemySets.size()));
  if (row < 0) return;
  const std::vector<EnemySet>& sets = levelWiseEnemySets[static_cast<size_t>(row)].sets;
  // Filled in the order of sets, so a chosen index leads back to the set it stands for.
  std::vector<float> shares;
  shares.reserve(sets.size());
  for (const EnemySet& s : sets) shares.push_back(s.maxPercent);
  const std::vector<int> chosen = run::ChooseEnemySets(shares, static_cast<int>(allMultipliers.size()));
  // Entry j of chosen belongs to gate j. A gate at z 40 gets its group at z 35.
  for (size_t j = 0; j < chosen.size(); ++j) {
    const Multiplier* gate = allMultipliers[j];
    if (!gate) continue;
    const Vector3 at = gate->transform().position() - Vector3(0, 0, kGroupBeforeGate);
    engine::GameObject* group = engine::Instantiate(sets[static_cast<size_t>(chosen[j])].enemySet, at,
                                                    engine::Quaternion(1, 0, 0, 0));
    if (group) _enemyGroups.push_back(group);
  }
}

// ---- Outcome ----------------------------------------------------------------------------------

void EOLManager::CheckDistanceToTravel() {
  GameManager* gm = GameManager::gm;
  const PlayerController* hole = gm ? gm->managers().pc : nullptr;
  // The cast drops the fraction: a total power of 99.9 counts as 99.
  collectedWeaponPower = static_cast<int>(hole ? hole->TotalPower() : 0.0f);
  const int required = gm ? gm->state().powerRequiredForThisLevel : 0;
  const float startZ = _startPoint ? _startPoint->position().z : 0;
  // Without an end point the path has no length, since the end falls back to the start.
  const float endZ = _endPoint ? _endPoint->position().z : startZ;
  const float offset = _playerStickman ? _playerStickman->finalTargetOffset : 2;
  const run::RunOutcome outcome = run::DecideRun(collectedWeaponPower, required, startZ, endZ, offset);
  // Added, not assigned: whatever targetMultValue already holds counts toward the saved best and a
  // loser's stopping point.
  targetMultValue += outcome.targetMultValue;
  // A replayed level keeps the best run of the level the player is on.
  const bool keepBest = !IsCustom();
  // The default of -1 lets even a first result of 0 be saved; an equal result leaves the saved
  // pair alone.
  if (!outcome.win && keepBest && SaveManager::LoadInt(KEY_BESTSCORE, -1) < targetMultValue) {
    SaveManager::SaveInt(KEY_BESTSCORE, targetMultValue);
    SaveManager::SaveInt(KEY_BESTSCORE_VALUE, collectedWeaponPower);
  }
  // A win clears the record, because the best belongs to the level being left. SetupBestScoreWall
  // takes -1 as no wall.
  if (outcome.win && keepBest) {
    SaveManager::SaveInt(KEY_BESTSCORE, -1);
    SaveManager::SaveInt(KEY_BESTSCORE_VALUE, -1);
  }
  if (_playerStickman) {
    _playerStickman->shouldPlayerWin = outcome.win;
    _playerStickman->distanceToMove = outcome.distanceToMove;
    // A winner walks to the end point. A loser stops targetMultValue steps on from a point offset
    // before the start: with a start of 10, an offset of 2 and 5 steps, that is 8 plus five step
    // lengths.
    _playerStickman->finalTarget =
        outcome.win ? endZ : startZ - offset + static_cast<float>(targetMultValue) * run::kStepLength;
  }
  // Comes last because the walking time is measured to the finalTarget set above.
  CalculateWeaponRate();
}

void EOLManager::CalculateWeaponRate() {
  if (!_playerStickman) return;
  // Kept as a member because StartMovement uses the same time as the delay before a losing run is
  // stopped.
  timeToReachEnd =
      run::TimeToReachEnd(_playerStickman->finalTarget, _playerStickman->transform().position().z,
                          _playerStickman->WalkingSpeed());
  _playerStickman->fireRate = run::FireRate(timeToReachEnd, GetWeaponCount());
}

int EOLManager::GetWeaponCount() const {
  // The game state's weapon counts take precedence; the runner's own serve only when there is no
  // game manager.
  if (const GameManager* gm = GameManager::gm) return run::FiringSteps(gm->state().weaponsCount);
  return _playerStickman ? run::FiringSteps(_playerStickman->_weaponsCount) : 0;
}

void EOLManager::SetupBestScoreWall() {
  if (!bestScoreWall) return;
  const int best = SaveManager::LoadInt(KEY_BESTSCORE, -1);
  // Covers both -1 (nothing saved) and 0 (no step gained), and hides the wall on custom levels,
  // whose results are not saved.
  if (best <= 0 || IsCustom()) {
    bestScoreWall->SetActive(false);
    return;
  }
  bestScoreWall->SetActive(true);
  bestScoreWall->transform().SetLocalPosition(
      {0, 0, static_cast<float>(best) * run::kStepLength + kBestWallOffset});
}

std::string EOLManager::FetchWeaponName() const {
  if (!_playerStickman) return {};
  const auto& values = _playerStickman->weaponValues;
  // The position in weaponValues is the weapon's type index. For values 3, 7, 7 the result is
  // index 1; an index that maps to no type gives an empty name.
  const auto best = std::max_element(values.begin(), values.end());  // the first of equal ones
  const auto kind = WeaponTypeFromIndex(static_cast<int>(best - values.begin()));
  return kind ? std::string(WeaponAnalyticsName(*kind)) : std::string();
}

int EOLManager::GatesPassed() const {
  return static_cast<int>(std::count_if(allMultipliers.begin(), allMultipliers.end(),
                                        [](const Multiplier* g) { return g && g->isUsed; }));
}

// More than a getter: it spawns the sections and decides the outcome itself, so it also adds
// gates, may write the saved best and sets the runner's target.
float EOLManager::FetchMultiplierValue() {
  const LevelManager* levels = Levels();
  const int sections = levels ? levels->eolSections : 1;
  for (int i = 0; i < sections; ++i) SpawnPath();
  CheckDistanceToTravel();
  const float value = run::MultiplierForSteps(targetMultValue);
  engine::LogInfo("Multiplier = {}", value);
  return value;
}

// ---- Transition -------------------------------------------------------------------------------

void EOLManager::StartTransition() {
  // Latched, so a second call neither starts a second routine nor restarts the timer.
  if (_transitionStarted) return;
  _transitionStarted = true;
  _transition = StartRoutine(TransitionToEOL());
  const int level = CurrentLevelNumber();
  // Only the last reported level is remembered: retrying level 5 sends nothing new, but going from
  // 5 to 6 and back to 5 reports it again.
  if (level != SaveManager::LoadInt(KEY_LASTRECORDEDRUNNERLEVEL, 0)) {
    SaveManager::SaveInt(KEY_LASTRECORDEDRUNNERLEVEL, level);
    engine::Analytics::DesignEvent(
        fmt::format("Runner_Levels:Reached:{}", level),
        GameManager::gm ? static_cast<double>(GameManager::gm->state().gameplayDuration) : 0.0);
  }
  levelDuration = 0;
  // Cancelled first so that two timers never count the same second; the new one ticks first after
  // 1 s.
  CancelInvoke("UpdateLevelDuration");
  InvokeRepeating(
      "UpdateLevelDuration", [this] { UpdateLevelDuration(); }, 1, 1);
}

void EOLManager::SetRunSky() {
  if (_mainCam) {
    // A tall phone's wider view comes from the camera keeping the reference width.
    _mainCam->fieldOfView = kRunFieldOfView;
    _mainCam->farClipPlane = kRunFarClip;
    _mainCam->backgroundColor = kRunSky;
  }
  // Fog and gravity are global settings, so they reach beyond the run's own objects and hold until
  // something sets them again.
  engine::RenderSettings& look = engine::RenderSettings::Get();
  look.fog = true;
  look.fogColor = kRunSky;
  look.fogStartDistance = kRunFogStart;
  look.fogEndDistance = kRunFogEnd;
  engine::Physics::SetGravity(kRunGravity);
}

// Seven steps separated by waits, each relying on the one before. The timed waits add up to 2 s,
// or 5.2 s with the look down the path, and taps to start are ignored until the last step.
engine::Routine EOLManager::TransitionToEOL() {
  GameManager* gm = GameManager::gm;
  PlayerController* hole = gm ? gm->managers().pc : nullptr;
  // 1: the hole phase's bars go, the runner takes the weapons, the gem and the sections.
  if (gm) gm->HidePowerBars();
  if (hole) SetActive(hole->magnetVFX, false);
  if (_playerStickman) {
    _playerStickman->FetchAllWeapons();
    _playerStickman->eolManager = this;
  }
  diamondLevelGap = ABTest::Current().gems_frequency;
  canShowDiamond = run::ShowsGem(CurrentLevelNumber(), diamondLevelGap);
  SetActive(diamond, canShowDiamond);
  const LevelManager* levels = Levels();
  for (int i = 0, n = levels ? levels->eolSections : 1; i < n; ++i) SpawnPath();
  co_await engine::NextFrame();

  // 2: the outcome, and the dive toward the hole.
  InitEnemySets();
  // Must come before CheckDistanceToTravel, which may replace or clear the saved best; the wall is
  // meant to show the result of earlier runs.
  SetupBestScoreWall();
  CheckDistanceToTravel();
  SetupUnlockHolder();
  if (_nextIslandRenderer && levels)
    if (engine::MaterialPtr next = levels->GetLevelMaterial(CurrentLevelNumber() + 1))
      _nextIslandRenderer->SetMaterial(next);
  SetActive(_gameplayBg, false);
  SetActive(_transitionBg, true);
  if (!_mainCam) _mainCam = engine::Camera::main();
  camTransform = _mainCam ? &_mainCam->transform() : nullptr;
  if (camTransform) {
    // Starting from the camera's own position means that without a hole the two moves below lead
    // nowhere.
    Vector3 dive = camTransform->position();
    if (hole)
      dive = hole->cameraTransitionPoint ? hole->cameraTransitionPoint->position()
                                         : hole->transform().position();
    engine::DOMoveZ(*camTransform, dive.z, 0.7f).SetEase(engine::Ease::Linear);
    // Starts 0.3 s late and so ends at 0.7 s, together with the move along z. The turn ends at 0.9
    // s, inside the 1 s wait.
    engine::DOMoveY(*camTransform, dive.y, 0.4f).SetDelay(0.3f).SetEase(engine::Ease::InSine);
    engine::DOLocalRotate(*camTransform, {90, 0, 0}, 0.9f).SetEase(engine::Ease::InSine);
  }
  co_await engine::Seconds(1);

  // 3: out over the run's start, under the run's sky.
  if (camTransform && _camParent) {
    // Ended before the parent changes, since a local rotation still running would go on under the
    // new parent.
    engine::DOKill(*camTransform);
    camTransform->SetParent(_camParent, true);
    camTransform->SetLocalPosition(_transitionOrigin ? _transitionOrigin->localPosition() : Vector3(0, 3, 0));
    camTransform->SetLocalEulerAngles({90, 0, 0});
  }
  SetRunSky();
  SetActive(_nextIslandHole, true);
  gameObject().SetActive(true);
  co_await engine::Seconds(0.1f);

  // 4: the cover fades, the camera swings to the run view.
  if (_holeCover) {
    engine::MeshRenderer* cover = _holeCover;
    const engine::MaterialPtr material = cover->material();
    engine::Material* m = material.get();
    if (m) {
      engine::Tweens::To([m] { return m->color.a; }, [m](float a) { m->color.a = a; }, 0.0f, 0.2f)
          .SetEase(engine::Ease::InSine)
          .SetTarget(*cover, cover->gameObject())
          .OnComplete([cover] { cover->gameObject().SetActive(false); });
    }
  }
  SetActive(_transitionBg, false);
  if (camTransform && _transitionTarget) {
    engine::DOKill(*camTransform);
    const Vector3 to = _transitionTarget->localPosition();
    engine::DOLocalMoveY(*camTransform, to.y, 0.4f).SetEase(engine::Ease::InOutSine);
    // Ends at 0.7 s, later than the 0.4 s wait below. It runs on into step 6 unless step 5 ends
    // it, and step 7 sets a new local z in either case.
    engine::DOLocalMoveZ(*camTransform, to.z, 0.4f).SetDelay(0.3f).SetEase(engine::Ease::InOutSine);
    engine::DOLocalMoveX(*camTransform, to.x, 0.4f).SetEase(engine::Ease::InOutSine);
    engine::DOLocalRotate(*camTransform, _transitionTarget->localEulerAngles(), 0.4f)
        .SetEase(engine::Ease::InOutSine);
  }
  co_await engine::Seconds(0.4f);

  // 5: a look down the path to the finish, and back.
  if (ABTest::Current().eol_backward_camera && camTransform && _transitionTarget) {
    // Ends what is left of the swing, so that from is a settled position to come back to.
    engine::DOKill(*camTransform);
    const float from = camTransform->position().z;
    const float to = _endPoint ? _endPoint->position().z : from;
    const Vector3 look = _transitionTarget->localEulerAngles();
    engine::DOMoveZ(*camTransform, to, 1.5f).SetEase(engine::Ease::InOutSine);
    engine::DOLocalRotate(*camTransform, look - Vector3(10, 0, 0), 1).SetEase(engine::Ease::Linear);
    // The way out takes 1.5 s, the camera rests for 0.3 s, and the return runs from 1.8 to 3.3 s.
    // The wait of 3.2 s lets its tail overlap step 6.
    engine::DOMoveZ(*camTransform, from, 1.5f).SetDelay(1.8f).SetEase(engine::Ease::OutSine);
    engine::DOLocalRotate(*camTransform, look, 1).SetDelay(1.8f).SetEase(engine::Ease::Linear);
    co_await engine::Seconds(3.2f);
  }

  // 6: the weapons light up, the steering hint shows.
  if (gm) gm->EnableWeaponsButtons();
  if (_playerStickman) SetActive(_playerStickman->swerveTutorial, true);
  co_await engine::Seconds(0.5f);

  // 7: the camera rides with the runner; the start tap is taken from now on.
  if (camTransform && _playerStickman) {
    // From here the local z is measured from the runner, so the camera follows the walk without
    // further tweens.
    camTransform->SetParent(&_playerStickman->transform(), true);
    engine::DOKill(*camTransform);
    engine::DOLocalMoveZ(*camTransform, -kRideDistance, 0.5f).SetEase(engine::Ease::Linear);
  }
  // Earlier taps are dropped, not queued, because StartMovement returns while this is false.
  _canPlayerMove = true;
  const bool win = _playerStickman && _playerStickman->shouldPlayerWin;
  engine::Analytics::DesignEvent(
      fmt::format("Rank:{}:{}:{}", CurrentLevelNumber(), win ? "True" : "False", FetchWeaponName()), 0);
}

void EOLManager::StartMovement() {
  if (!_canPlayerMove || _moveAccepted || !_playerStickman) return;
  _moveAccepted = true;
  SetActive(_playerStickman->swerveTutorial, false);
  _playerStickman->StartMovement();
  // Only a losing run is timed; the delay is the walking time worked out along with the outcome.
  // For a win no timer is set.
  if (!_playerStickman->shouldPlayerWin)
    Invoke(
        "Stopp", [this] { Stopp(); }, timeToReachEnd);
}

void EOLManager::Stopp() {
  // Latched, so the runner is told to finish only once.
  if (_stopped) return;
  _stopped = true;
  engine::LogInfo("Time up! Finish all weapons");
  if (_playerStickman) _playerStickman->ReachedEnd();
  CancelInvoke("UpdateLevelDuration");
}

void EOLManager::ReachedLevelEnd() {
  _finishReached = true;
  if (_mainCam) _mainCam->backgroundColor = engine::Color{0, 0, 0, 1};
  if (camTransform) {
    // Only the pitch changes, to 22 degrees; the current yaw and roll are kept.
    const Vector3 euler = camTransform->localEulerAngles();
    engine::DOLocalRotate(*camTransform, {22, euler.y, euler.z}, 0.75f).SetEase(engine::Ease::InOutSine);
  }
  if (GameManager* gm = GameManager::gm) gm->HideWeaponsPanel();
  SetActive(_confetti, true);
}

}  // namespace pitmaw
