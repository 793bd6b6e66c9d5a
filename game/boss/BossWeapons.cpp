// The boss fight's weapons: the presses of the weapon buttons in both schemes (a tap spends a
// whole kind; holding fires bursts), automatic fire of the rest, the projectiles and the damage
// that follows them. The set-up and the end decision are in BossBattle.cpp.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"
#include "game/boss/BossBattle.h"
#include "game/foundation/CollectionsExtensions.h"
#include "game/run/StickmanClips.h"
#include "game/run/WeaponTrail.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {
// Seconds from a throw to the damage it deals: a tap volley, a held burst.
constexpr float kTapDamageDelay = 0.8f;
constexpr float kHoldDamageDelay = 0.7f;
// Seconds the hit flinch keeps the boss from flinching again.
constexpr float kHitRecovery = 1.5f;
// Seconds between two kinds spent by automatic fire.
constexpr float kAutoFireGap = 0.2f;
// A held kind with at least this many weapons left fires its larger bursts.
constexpr int kLargeBurstFrom = 101;
}  // namespace

int BossBattle::FetchWeaponCount(int weaponIndex) const {
  const GameManager* gm = Hub();
  if (!gm || !Valid(weaponIndex)) return 0;
  return gm->state().weaponsCount[static_cast<size_t>(weaponIndex)];
}

void BossBattle::FireWeapon(int weaponIndex) {
  const GameManager* gm = Hub();
  if (!_canInteract || !gm || !gm->state().isBossLevel) return;
  if (!Valid(weaponIndex)) {
    engine::LogWarning("BossBattle::FireWeapon: kind {} is outside 0 ... {}; ignored", weaponIndex,
                       kWeaponTypeCount - 1);
    return;
  }
  if (_isWeaponUsed[static_cast<size_t>(weaponIndex)]) return;
  if (!_hasFightStarted) StartFight();
  if (_bossTutorial) _bossTutorial->SetActive(false);
  if (_bossTutorialHand) _bossTutorialHand->gameObject().SetActive(false);
  if (_isHoldToFire)
    OnWeaponDown(weaponIndex);
  else
    StartRoutine(SpawnWeapons(weaponIndex));
}

void BossBattle::OnWeaponUp() {
  _isFiring = false;
  StopRoutine(_holdFireRoutine);
  _holdFireRoutine = {};
}

void BossBattle::ResetHit() {
  if (_bossAnimator) _bossAnimator->ResetTrigger(stickman_parameters::kHit);
  _canBeHit = true;
}

// ---- Tap: a whole kind at once ------------------------------------------------------------

engine::Routine BossBattle::SpawnWeapons(int k) {
  // DamageBoss runs up to its first wait here, so it reads the count before SetButton clears it.
  StartRoutine(DamageBoss(k));
  const int n = FetchWeaponCount(k);
  SetButton(k);
  // A large volley is spread over about ten frames: a frame's wait after every (n div 10)th.
  const int every = n >= 11 ? n / 10 : 0;
  for (int i = 0; i < n; ++i) {
    ThrowProjectile(k);
    if (every > 0 && i % every == 0) co_await engine::NextFrame();
  }
}

void BossBattle::SetButton(int k) {
  GameManager& gm = *Hub();
  const int from = FetchWeaponCount(k);
  gm.DisableWeaponButton(k);
  gm.SetWeaponCount(k, 0);
  _isWeaponUsed[static_cast<size_t>(k)] = true;
  // The label counts down to 0 while the volley flies.
  engine::Tweens::FromTo(
      [this, k](int shown) {
        if (GameManager* hub = Hub()) hub->ShowWeaponCount(k, shown);
      },
      from, 0, 0.5f)
      .SetTarget(*this, gameObject())
      .OnComplete([this, k] {
        if (GameManager* hub = Hub()) hub->ShowWeaponCount(k, 0);
      });
}

engine::Routine BossBattle::DamageBoss(int k) {
  // In the hold scheme only the weapons still left deal damage; a tap spends the kind's total.
  const float d = _isHoldToFire
                      ? _damagePerWeapon[static_cast<size_t>(k)] * static_cast<float>(FetchWeaponCount(k))
                      : Damage(k);
  co_await engine::Seconds(kTapDamageDelay);
  engine::LogInfo("Damage by {}", d);
  ApplyDamage(d, 0.1f);
  _canUse[static_cast<size_t>(k)] = false;
  CheckWeapons(false);
}

// ---- Hold: bursts while pressed -----------------------------------------------------------

void BossBattle::OnWeaponDown(int k) {
  _isFiring = true;
  _currentWeaponIndex = k;
  _fireRate = _fireRates[static_cast<size_t>(k)];
  StopRoutine(_holdFireRoutine);
  _holdFireRoutine = StartRoutine(FireWeaponsOnHold());
}

engine::Routine BossBattle::FireWeaponsOnHold() {
  while (_isFiring) {
    FireVisualsOnHold();
    co_await engine::Seconds(_fireRate);
  }
}

void BossBattle::FireVisualsOnHold() {
  GameManager& gm = *Hub();
  const int k = _currentWeaponIndex;
  const WeaponKindInfo& kind = kWeaponKinds[static_cast<size_t>(k)];
  const int burst =
      FetchWeaponCount(k) >= kLargeBurstFrom ? kind.bossProjectilesHigh : kind.bossProjectilesLow;
  int thrown = 0;
  for (; thrown < burst; ++thrown) {
    if (FetchWeaponCount(k) < 1) {
      if (_isFiring) engine::Haptics::MediumImpact();
      _isFiring = false;
      DisableHoldButton();
      break;
    }
    ThrowProjectile(k);
    gm.SetWeaponCount(k, FetchWeaponCount(k) - 1);
    if (FetchWeaponCount(k) < 1) DisableHoldButton();
  }
  StartRoutine(DamageBossOnHold(_damagePerWeapon[static_cast<size_t>(k)] * static_cast<float>(thrown)));
}

void BossBattle::DisableHoldButton() {
  GameManager& gm = *Hub();
  const int k = _currentWeaponIndex;
  gm.DisableWeaponButton(k);
  gm.SetWeaponCount(k, 0);
  _isWeaponUsed[static_cast<size_t>(k)] = true;
  _canUse[static_cast<size_t>(k)] = false;
}

engine::Routine BossBattle::DamageBossOnHold(float d) {
  co_await engine::Seconds(kHoldDamageDelay);
  if (_canBeHit) {
    _canBeHit = false;
    if (_bossAnimator) _bossAnimator->SetTrigger(stickman_parameters::kHit);
    Invoke(
        "ResetHit", [this] { ResetHit(); }, kHitRecovery);
  }
  ApplyDamage(d, 0.3f);
  CheckWeapons(false);
}

// ---- Automatic fire -----------------------------------------------------------------------

void BossBattle::CheckForAutoFire() {
  if (_hasBossDied || _hasFightEnded) return;
  StopRoutine(_fireRoutine);
  _fireRoutine = StartRoutine(AutoFireRoutine());
}

engine::Routine BossBattle::AutoFireRoutine() {
  while (!_hasBossDied && !_hasFightEnded) {
    const int k = FetchFirstWeaponIndex();
    if (k < 0) co_return;
    StartRoutine(SpawnWeapons(k));
    CheckWeapons(false);
    co_await engine::Seconds(kAutoFireGap);
  }
}

// ---- Projectiles and damage ---------------------------------------------------------------

void BossBattle::ApplyDamage(float d, float barSeconds) {
  _currentHp -= d;
  if (_bossHp) engine::DOValue(*_bossHp, _currentHp, barSeconds).SetEase(engine::Ease::Linear);
  OnBossDamaged.Invoke(d, _currentHp);
}

void BossBattle::ThrowProjectile(int k) {
  const auto type = static_cast<WeaponType>(k);
  const engine::Vector3 from = _weaponSpawnPoint ? _weaponSpawnPoint->position() : transform().position();
  engine::GameObject* projectile = engine::ObjectPool::Get().Spawn(WeaponPoolTemplateName(type), from);
  if (!projectile) return;  // the pool has said why
  ++_projectilesThrown;
  projectile->transform().SetParent(nullptr, true);
  if (auto* flight = projectile->GetComponent<WeaponTrail>()) flight->Shoot(AimPoint(), "", 1);
}

engine::Transform* BossBattle::AimPoint() const {
  if (!_bossTargets.empty()) return CollectionsExtensions::GetRandomItem(_bossTargets);
  return _boss ? &_boss->transform() : nullptr;
}

engine::Transform* BossBattle::FetchFirstWeapon() const {
  const int k = FetchFirstWeaponIndex();
  if (k < 0 || static_cast<size_t>(k) >= _weaponButtons.size()) return nullptr;
  return _weaponButtons[static_cast<size_t>(k)];
}

int BossBattle::FetchFirstWeaponIndex() const {
  for (int k = 0; k < kWeaponTypeCount; ++k)
    if (FetchWeaponCount(k) > 0) return k;
  return -1;
}

}  // namespace pitmaw
