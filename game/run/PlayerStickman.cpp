// The runner's walk, steering, reach, contacts and its two endings. Its throws are in
// PlayerStickmanFire.cpp.
#include "game/run/PlayerStickman.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/hole/PlayerController.h"
#include "game/run/EOLManager.h"
#include "game/run/EnemyStickman.h"
#include "game/run/Multiplier.h"
#include "game/run/StickmanClips.h"
#include "game/run/Weapon.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

namespace sp = stickman_parameters;
using engine::Vector3;

// Drags are measured in pixels of the 1080-wide reference screen, so a swipe across the screen
// moves the runner as far on every window size.
constexpr float kReferenceWidth = 1080;
constexpr float kDragDeadZone = 0.00001f;  // pixels
// A winner sinks this deep into the finish hole while it jumps.
constexpr float kHoleDrop = 3.5f;  // metres
constexpr int kReachBuffer = 128;  // enemy colliders one reach test can report

int GemsReward() { return ABTest::instance ? ABTest::instance->gems_reward : ABTestValues{}.gems_reward; }

}  // namespace

void PlayerStickman::Awake() { _hits.resize(kReachBuffer); }

float PlayerStickman::WalkingSpeed() const {
  return (_weaponBasedWalkingSpeed.empty() ? 0.0f : _weaponBasedWalkingSpeed.front()) * kSpeedPerWalkingUnit;
}

void PlayerStickman::FetchAllWeapons() {
  const GameManager* gm = GameManager::gm;
  if (const PlayerController* hole = gm ? gm->managers().pc : nullptr)
    FetchAllWeapons(hole->collectedWeapons);
}

void PlayerStickman::FetchAllWeapons(const std::vector<Weapon*>& collected) {
  for (Weapon* weapon : collected) {
    if (!weapon) continue;
    _allWeapons.push_back(weapon);
    const int kind = weapon->level - 1;
    if (!IsValidWeaponIndex(kind)) continue;
    _weaponsCount[static_cast<size_t>(kind)] += 1;
    weaponValues[static_cast<size_t>(kind)] += weapon->CollectibleScore;
  }
}

// ---- The walk --------------------------------------------------------------------------------

void PlayerStickman::StartMovement() {
  if (_moveAccepted) return;  // one walk and one firing routine per run
  _moveAccepted = true;
  const float speed = WalkingSpeed();
  const float distance = std::abs(finalTarget - transform().position().z);
  _walk = engine::DOMoveZ(transform(), finalTarget, speed > 0 ? distance / speed : 0)
              .SetEase(engine::Ease::Linear)
              .OnComplete([this] { WalkEnded(); });
  fireRoutine = StartRoutine(FireAllWeapons());
  _crossedUpTo = transform().position().z;
  if (_animator) {
    _animator->SetFloat(sp::kMoveSpeed, speed);
    _animator->SetTrigger(sp::kWalk);
  }
  hasEolStarted = true;
  _canSwerve = true;
}

void PlayerStickman::WalkEnded() {
  _walkEnded = true;
  if (shouldPlayerWin) {
    StartFinish();  // the walk ends at the finish; the line's contact may not have come
  } else if (_timeUp && !_sadStarted) {
    _sadStarted = true;
    StartRoutine(SadStop());
  }
}

void PlayerStickman::Update() {
  if (_canSwerve) Steer();
  if (hasEolStarted) {
    PassCrossedGates();
    ReachEnemies();
  }
}

void PlayerStickman::PassCrossedGates() {
  const float z = transform().position().z;
  if (!eolManager || z <= _crossedUpTo) return;
  // In path order, so the furthest gate crossed gives the multiplier.
  for (Multiplier* gate : eolManager->allMultipliers) {
    if (!gate || gate->isUsed || !gate->gameObject().activeInHierarchy()) continue;
    const float at = gate->transform().position().z;
    if (at > _crossedUpTo && at <= z) PassGate(*gate);
  }
  _crossedUpTo = z;
}

void PlayerStickman::Steer() {
  using engine::Input;
  const engine::Vector2 screen = Input::screenSize();
  const float toReference = screen.x > 0 ? kReferenceWidth / screen.x : 1;
  if (Input::GetMouseButtonDown(0)) {
    const engine::Vector2 p = Input::mousePosition();
    startPos = {p.x, p.y, 0};
    if (swerveTutorial && swerveTutorial->activeSelf()) swerveTutorial->SetActive(false);
  }
  if (!Input::GetMouseButton(0) || !_model) return;
  const engine::Vector2 p = Input::mousePosition();
  curPos = {p.x, p.y, 0};
  const Vector3 d = (curPos - startPos) * toReference;
  const float length = glm::length(d);
  if (length > kDragDeadZone) {
    Vector3 local = _model->localPosition();
    const float target = local.x + (d.x / length) * length * dragMagnitude;
    const float t = std::clamp(dragSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    local.x = std::clamp(local.x + (target - local.x) * t, leftLimit, rightLimit);
    _model->SetLocalPosition(local);
  }
  startPos = curPos;
}

void PlayerStickman::ReachEnemies() {
  if (!_model || _hits.empty()) return;
  const float r = _weaponFireRadius.empty() ? 0.0f : _weaponFireRadius.front();
  const Vector3 centre = _model->position() + Vector3(0, 0, r / 2 + 1);
  const Vector3 half(2, 2, std::max(r / 2 - 0.5f, 0.01f));
  const int n = engine::Physics::OverlapBoxNonAlloc(
      centre, half, _hits.data(), static_cast<int>(_hits.size()), engine::Quaternion(1, 0, 0, 0), _enemyMask);
  for (int i = 0; i < n; ++i) {
    engine::Collider* hit = _hits[static_cast<size_t>(i)];
    auto* enemy = hit ? hit->GetComponent<EnemyStickman>() : nullptr;
    if (!enemy || !enemy->isAlive) continue;
    // Enemies past the stop point are never destroyed: the run ends before them.
    if (enemy->transform().position().z > finalTarget + finalTargetOffset) continue;
    enemy->Kill();
  }
}

// ---- Contacts ----------------------------------------------------------------------------------

void PlayerStickman::PassGate(Multiplier& gate) {
  if (gate.isUsed) return;
  multiplierValue = gate.multiplierValue;
  gate.Interact();
}

void PlayerStickman::OnTriggerEnter(engine::Collider& other) {
  if (!hasEolStarted) return;
  engine::GameObject& go = other.gameObject();
  if (go.CompareTag(kFinishTag)) {
    StartFinish();
  } else if (go.CompareTag(kMultiplierTag)) {
    if (Multiplier* gate = go.GetComponent<Multiplier>()) PassGate(*gate);
  } else if (go.CompareTag(kDiamondTag)) {
    // The gem's object (its collider may sit on a child).
    engine::GameObject* gem = &go;
    const engine::ObjectId id = gem->Id();
    if (std::find(_paidGems.begin(), _paidGems.end(), id) != _paidGems.end()) return;
    _paidGems.push_back(id);
    gemsCollected += GemsReward();
    StartRoutine(ShowDiamondInteraction(engine::Ref<engine::GameObject>(gem)));
  }
}

engine::Routine PlayerStickman::ShowDiamondInteraction(engine::Ref<engine::GameObject> gem) {
  if (engine::GameObject* g = gem.Get()) {
    engine::DOLocalRotate(g->transform(), {-15, 0, 0}, 0.05f).SetEase(engine::Ease::OutSine);
    engine::DOMoveY(g->transform(), -6, 0.5f).SetEase(engine::Ease::Linear);
  }
  co_await engine::Seconds(0.3f);
  if (diamondText) {
    diamondText->SetActive(true);
    if (auto* text = diamondText->GetComponentInChildren<engine::Text>(true))
      text->SetText(fmt::format("+{} <sprite=0>", gemsCollected));
  }
  // Each gem pays its own reward once; gemsCollected is the run's total for the caption and the
  // end screen.
  if (GameManager* gm = GameManager::gm)
    if (CurrencyManager* gems = gm->managers().diamondManager)
      gems->UpdateCurrency(GemsReward(), true, true, false);
  co_await engine::Seconds(1);
  if (engine::GameObject* g = gem.Get()) g->SetActive(false);
}

// ---- The finish (a win) ----------------------------------------------------------------------

void PlayerStickman::StartFinish() {
  if (_finishStarted) return;
  _finishStarted = true;
  StartRoutine(LevelEndSequence());
}

engine::Routine PlayerStickman::LevelEndSequence() {
  _canSwerve = false;
  if (swerveTutorial) swerveTutorial->SetActive(false);
  StopRoutine(fireRoutine);
  // The finish moves the runner on its own: the walk must not pull against it.
  _walk.Kill();
  if (_model) engine::DOLocalMoveX(*_model, 0, 0.5f).SetEase(engine::Ease::Linear);
  if (_animator) {
    _animator->SetBool(sp::kShoot, false);
    _animator->SetTrigger(sp::kWalk);
  }
  HideProps();
  if (eolManager) eolManager->ReachedLevelEnd();

  const EOLManager* manager = eolManager;
  const Vector3 to =
      manager && manager->holeTarget ? manager->holeTarget->position() : transform().position();
  const float jumpZ = manager && manager->jumpTarget ? manager->jumpTarget->position().z : to.z;
  engine::Sequence& finish = engine::Tweens::Sequence();
  finish.Append(engine::DOMove(transform(), to, 1).SetEase(engine::Ease::Linear));
  finish.AppendCallback([this] {
    if (_animator) _animator->SetTrigger(sp::kJump);
  });
  finish.Append(engine::DOMoveZ(transform(), jumpZ, 0.6f).SetEase(engine::Ease::OutSine));
  // The leap ends in the hole: the figure drops into the opening during its second half.
  if (_model)
    finish.Join(
        engine::DOLocalMoveY(*_model, -kHoleDrop, 0.45f).SetDelay(0.25f).SetEase(engine::Ease::InQuad));
  if (manager && manager->canShowDiamond)
    finish.Append(engine::DOMoveZ(transform(), jumpZ, 0.5f).SetEase(engine::Ease::OutSine));
  finish.SetTarget(*this, gameObject());
  const engine::TweenHandle sequence(finish);
  co_await engine::Until([sequence] { return !sequence.IsActive(); });
  engine::Time::SetTimeScale(1);
  if (eolManager) eolManager->ShowProgress();
}

// ---- The time-up (a loss) --------------------------------------------------------------------

void PlayerStickman::ReachedEnd() {
  if (_timeUp) return;
  _timeUp = true;
  StopRoutine(fireRoutine);
  if (swerveTutorial) swerveTutorial->SetActive(false);
  HideProps();
  if (_animator) _animator->SetBool(sp::kShoot, false);
  GameManager* gm = GameManager::gm;
  if (gm)
    for (int i = 0; i < gm->WeaponButtonCount(); ++i) gm->DisableWeaponButton(i);
  ForceFire();
  if (gm)
    for (int i = 0; i < kWeaponTypeCount; ++i) gm->ShowWeaponCount(i, 0);
  // The walk goes on to finalTarget, past the last gates of the run; the sad stop follows there.
  if (_walkEnded && !_sadStarted) {
    _sadStarted = true;
    StartRoutine(SadStop());
  }
}

engine::Routine PlayerStickman::SadStop() {
  if (_animator) _animator->SetTrigger(sp::kSad);
  if (_model) engine::DOLocalMoveZ(*_model, -1, 0.75f).SetEase(engine::Ease::Linear);
  co_await engine::Seconds(0.75f);
  _sadShown = true;
  _canSwerve = false;
  if (GameManager* gm = GameManager::gm) gm->ShowEndScreen(false, 1, multiplierValue);
}

}  // namespace pitmaw
