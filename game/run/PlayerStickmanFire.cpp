// The runner's throws: the firing routine, automatic and held-button fire, the weapons each step
// uses per kind, the throw of a pooled projectile, and the last volley of a losing run.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/run/PlayerStickman.h"
#include "game/run/StickmanClips.h"
#include "game/run/Weapon.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

namespace sp = stickman_parameters;
using engine::Vector3;

bool OnBossLevel() { return GameManager::gm && GameManager::gm->state().isBossLevel; }

// Sideways spread of a throw's landing point, whole metres: [min, max).
constexpr int kSpreadMin = -3, kSpreadMax = 3;
constexpr int kBulletSpreadMin = -7, kBulletSpreadMax = 7;
constexpr float kBulletDelay = 0.1f;  // seconds: the bullets of a step leave one by one
constexpr float kShellDelay = 0.15f;
constexpr float kShellShortest = 0.35f;  // seconds: shells fly a little faster than the rest
constexpr float kSwitchingSeconds = 0.1f;
constexpr float kSwitchParameterSeconds = 0.2f;

}  // namespace

engine::Routine PlayerStickman::FireAllWeapons() {
  for (;;) {
    if (_isFiring)
      ManualFireVisuals();
    else
      AutoFireVisuals();
    // No weapons: the interval is infinite, so the first step is the only one.
    if (!std::isfinite(fireRate)) co_return;
    co_await engine::Seconds(fireRate);  // a wait of 0 still lasts a frame
  }
}

void PlayerStickman::AutoFireVisuals() {
  if (!_canAutoFire) return;
  if (_currentWeapons.empty() && _currentButton >= 0) {
    DisableButton(_currentButton);
    OnWeaponButtonUp();
  }
  int wanted = 0;  // matches no weapon
  for (int k = 0; k < kWeaponTypeCount; ++k)
    if (_weaponsCount[static_cast<size_t>(k)] > 0) {
      _currentWeaponIndex = k;
      wanted = k + 1;
      break;
    }
  _currentButton = _currentWeaponIndex;
  if (_currentWeaponIndex != _currentlyAutoFiringIndex) {
    _currentlyAutoFiringIndex = _currentWeaponIndex;
    _currentWeapons.clear();
    for (Weapon* weapon : _allWeapons)
      if (weapon && weapon->level == wanted && !weapon->isFired) _currentWeapons.push_back(weapon);
  }
  FiringStepAnimation();
  if (!_currentWeapons.empty()) {
    FireWeaponsVisual();
  } else {
    DisableButton(_currentButton);
    OnWeaponButtonUp();
  }
}

void PlayerStickman::OnWeaponButtonDown(int value) {
  if (OnBossLevel()) return;
  const int kind = value - 1;
  if (!IsValidWeaponIndex(kind)) return;
  _currentWeapons.clear();
  for (Weapon* weapon : _allWeapons)
    if (weapon && weapon->level == value && !weapon->isFired) _currentWeapons.push_back(weapon);
  _currentWeaponIndex = kind;
  _currentlyAutoFiringIndex = -1;
  _currentButton = kind;
  if (_currentWeapons.empty()) {
    DisableButton(kind);
    return;
  }
  _canAutoFire = false;
  _isFiring = true;
  if (kind != _oldWeaponIndex) {
    _isShootingAnim = false;
    _isSwitchingAnim = true;
  }
}

void PlayerStickman::OnWeaponButtonUp() {
  if (OnBossLevel()) return;
  _isFiring = false;
  _canAutoFire = true;
}

void PlayerStickman::ManualFireVisuals() {
  if (_currentWeapons.empty()) {
    DisableButton(_currentButton);
    OnWeaponButtonUp();
    return;
  }
  FiringStepAnimation();
  FireWeaponsVisual();
}

void PlayerStickman::FiringStepAnimation() {
  if (!_isShootingAnim && !_isSwitchingAnim && _animator) {
    _animator->SetBool(sp::kSwitch, false);
    _animator->SetFloat(sp::kWeaponIndex, static_cast<float>(_currentWeaponIndex));
    _animator->SetBool(sp::kShoot, true);
    _isShootingAnim = true;
  }
  if (_currentWeaponIndex != _oldWeaponIndex) {
    _isShootingAnim = false;
    _isSwitchingAnim = true;
    Invoke([this] { _isSwitchingAnim = false; }, kSwitchingSeconds);
    if (_animator) {
      _animator->SetBool(sp::kSwitch, true);
      Invoke(
          [this] {
            if (_animator) _animator->SetBool(sp::kSwitch, false);
          },
          kSwitchParameterSeconds);
    }
    ShowProp(_currentWeaponIndex);
  }
  _oldWeaponIndex = _currentWeaponIndex;
}

int PlayerStickman::TakeWeapons(int count) {
  int taken = 0;
  while (taken < count && !_currentWeapons.empty()) {
    Weapon* weapon = _currentWeapons.front();
    _currentWeapons.erase(_currentWeapons.begin());
    if (auto it = std::find(_allWeapons.begin(), _allWeapons.end(), weapon); it != _allWeapons.end())
      _allWeapons.erase(it);
    if (weapon) weapon->isFired = true;
    ++taken;
  }
  if (taken > 0 && IsValidWeaponIndex(_currentWeaponIndex)) {
    int& left = _weaponsCount[static_cast<size_t>(_currentWeaponIndex)];
    left = std::max(left - taken, 0);
    ShowCount(_currentWeaponIndex);
  }
  return taken;
}

void PlayerStickman::FireWeaponsVisual() {
  const auto type = WeaponTypeFromIndex(_currentWeaponIndex);
  if (!type) return;
  const WeaponKindInfo& kind = WeaponKind(*type);
  const size_t k = static_cast<size_t>(_currentWeaponIndex);
  const engine::Transform* origin = k < _weaponSpawnPoints.size() ? _weaponSpawnPoints[k] : nullptr;
  const engine::Transform& from = origin ? *origin : (_model ? *_model : transform());
  ++_firingSteps;
  if (kind.runProjectileEach) {
    // Bullets and shells: one projectile per weapon, a few at a time.
    for (int i = 0; i < kind.runWeaponsPerStep; ++i) {
      if (TakeWeapons(1) == 0) break;
      // Drawn one statement each: the order in which a call's arguments are evaluated is the
      // compiler's own, and the draws must come in the same order on every platform.
      if (*type == WeaponType::Bullet) {
        const auto spread = static_cast<float>(engine::Random::Range(kBulletSpreadMin, kBulletSpreadMax));
        const float delay = engine::Random::Range(0.0f, kBulletDelay);
        Throw(*type, from, spread, kThrowSeconds, delay);
      } else {
        const auto spread = static_cast<float>(engine::Random::Range(kSpreadMin, kSpreadMax));
        const float seconds = engine::Random::Range(kShellShortest, kThrowSeconds);
        const float delay = engine::Random::Range(0.0f, kShellDelay);
        Throw(*type, from, spread, seconds, delay);
      }
    }
    return;
  }
  // Every other kind: the weapons of a step go as one projectile.
  if (TakeWeapons(kind.runWeaponsPerStep) == 0) return;
  Throw(*type, from, static_cast<float>(engine::Random::Range(kSpreadMin, kSpreadMax)), kThrowSeconds, 0);
}

void PlayerStickman::Throw(WeaponType type, const engine::Transform& origin, float dx, float seconds,
                           float delay) {
  if (delay <= 0) {
    Launch(type, origin.position(), dx, seconds);
    return;
  }
  const engine::Transform* from = &origin;
  engine::Tweens::DelayedCall(delay, [this, from, type, dx, seconds] {
    Launch(type, from->position(), dx, seconds);
  }).SetTarget(*this, gameObject());
}

void PlayerStickman::Launch(WeaponType type, const Vector3& from, float dx, float seconds) {
  const bool explosive = WeaponKind(type).explosive;
  engine::ObjectPool& pool = engine::ObjectPool::Get();
  engine::GameObject* projectile =
      pool.Spawn(WeaponPoolTemplateName(type), from, engine::Quaternion(1, 0, 0, 0), _weaponParent);
  if (!projectile) return;  // the pool has said what was missing; the weapon is used all the same
  ++_thrown;
  engine::Transform& t = projectile->transform();
  t.SetParent(nullptr, true);
  if (explosive && t.childCount() > 1) {
    t.GetChild(0)->gameObject().SetActive(true);
    t.GetChild(1)->gameObject().SetActive(false);
  }
  const float modelX = _model ? _model->position().x : transform().position().x;
  const Vector3 to(modelX + dx, 0, transform().position().z + throwDistance);
  t.LookAt(Vector3(to.x, from.y, to.z));  // nose first
  engine::Tween& jump = engine::DOJump(t, to, kThrowHeight, 1, seconds).SetEase(engine::Ease::Linear);
  if (explosive)
    jump.OnComplete([projectile] {
      engine::Transform& tr = projectile->transform();
      if (tr.childCount() < 2) return;
      tr.GetChild(0)->gameObject().SetActive(false);
      tr.GetChild(1)->gameObject().SetActive(true);
    });
  pool.Despawn(*projectile, explosive ? kExplosiveReturn : kPlainReturn);
}

void PlayerStickman::ForceFire() {
  // One of every kind still held, all from the hand of the last kind fired; no shuriken.
  const size_t k = static_cast<size_t>(std::clamp(_currentWeaponIndex, 0, kWeaponTypeCount - 1));
  const engine::Transform* origin = k < _weaponSpawnPoints.size() ? _weaponSpawnPoints[k] : nullptr;
  const engine::Transform& from = origin ? *origin : (_model ? *_model : transform());
  for (int kind = 0; kind < kWeaponTypeCount; ++kind) {
    if (_weaponsCount[static_cast<size_t>(kind)] < 1) continue;
    const auto type = static_cast<WeaponType>(kind);
    if (type == WeaponType::Shuriken) continue;
    Launch(type, from.position(), static_cast<float>(engine::Random::Range(kSpreadMin, kSpreadMax)),
           kThrowSeconds);
  }
}

void PlayerStickman::ShowCount(int kind) {
  if (GameManager* gm = GameManager::gm) gm->ShowWeaponCount(kind, _weaponsCount[static_cast<size_t>(kind)]);
}

void PlayerStickman::DisableButton(int index) {
  if (GameManager* gm = GameManager::gm) gm->DisableWeaponButton(index);
}

void PlayerStickman::ShowProp(int kind) {
  for (size_t i = 0; i < _props.size(); ++i)
    if (_props[i]) _props[i]->SetActive(static_cast<int>(i) == kind);
}

void PlayerStickman::HideProps() {
  for (engine::GameObject* prop : _props)
    if (prop) prop->SetActive(false);
}

}  // namespace pitmaw
