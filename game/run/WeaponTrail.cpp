/*
 * Throws a pooled projectile at a target with tweens and shows an impact effect when it touches an
 * object with the enemy's tag. Shoot arms it and StartFlight launches it; then either
 * OnTriggerEnter leads to Impact or the end of the jump leads to Land, and both finish in Despawn
 * after a delay. The flags _flying, _hit and _despawned decide which of these steps may still act.
 * Because the object is reused, OnEnable raises _spawn, and delayed callbacks compare it with the
 * value they captured, so leftovers of an earlier throw do nothing.
 */
#include "game/run/WeaponTrail.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "game/run/RunLayers.h"

namespace pitmaw {

using engine::Transform;
using engine::Vector3;

void WeaponTrail::Awake() {
  Transform& t = transform();
  _impact = engine::Ref<engine::GameObject>(impactVFX);
  _impactLocalPosition = impactVFX ? impactVFX->transform().localPosition() : Vector3(0);
  gameObject().GetComponentsInChildren(_trails, /*includeInactive*/ true);
  _body = GetComponent<engine::Rigidbody>();
  _strike = GetComponent<engine::Collider>();
  // The template's own state, which every spawn starts from again (a flight shrinks the
  // projectile to nothing, turns it and hides its parts).
  _restScale = t.localScale();
  _restRotation = t.localRotation();
  // The effect is left out because RecallImpactEffect and Impact control when it shows.
  for (Transform* child : t.children())
    if (!impactVFX || child != &impactVFX->transform())
      _childRest.push_back({child, child->gameObject().activeSelf()});
  if (Transform* flying = FlyingObject()) _flyingRest = flying->localPosition();
}

// The part that sways in flight is the first child, unless that is the impact effect; then there
// is none.
engine::Transform* WeaponTrail::FlyingObject() const {
  Transform& t = transform();
  if (t.childCount() == 0) return nullptr;
  Transform* first = t.GetChild(0);
  const engine::GameObject* effect = _impact.Get();
  return effect && first == &effect->transform() ? nullptr : first;
}

void WeaponTrail::OnEnable() {
  // A new spawn: whatever the last one left pending belongs to it and is ignored from here on.
  ++_spawn;
  _flying = _hit = _despawned = false;
  _target = {};
  Transform& t = transform();
  t.SetLocalScale(_restScale);
  t.SetLocalRotation(_restRotation);
  for (const ChildRest& child : _childRest)
    if (child.transform->gameObject().activeSelf() != child.active)
      child.transform->gameObject().SetActive(child.active);
  if (Transform* flying = FlyingObject()) flying->SetLocalPosition(_flyingRest);
  RecallImpactEffect(true);
}

// Setting _despawned makes Shoot refuse until OnEnable clears it on the next spawn.
void WeaponTrail::OnDisable() {
  StopFlight();
  SetStriking(false);
  CancelInvoke();
  RecallImpactEffect(true);
  _flying = false;
  _despawned = true;
}

void WeaponTrail::OnDestroy() {
  // An impact effect still out at the scene root goes with its projectile.
  engine::GameObject* effect = _impact.Get();
  // An effect still under the projectile is destroyed along with it; only one that has been
  // detached needs this.
  if (effect && !effect->IsDestroyed() && effect->transform().parent() != &transform())
    engine::Destroy(*effect);
}

void WeaponTrail::RecallImpactEffect(bool hide) {
  engine::GameObject* effect = _impact.Get();
  if (!effect || effect->IsDestroyed()) return;
  Transform& vfx = effect->transform();
  engine::DOKill(vfx);
  // When hiding, the local pose is overwritten below, so the world pose needn't be kept. Otherwise
  // it is kept, and the effect can shrink where it stands.
  if (vfx.parent() != &transform()) vfx.SetParent(&transform(), !hide);
  if (!hide) return;
  vfx.SetLocalPosition(_impactLocalPosition);
  vfx.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  vfx.SetLocalScale(1);
  effect->SetActive(false);
}

void WeaponTrail::SetStriking(bool on) {
  if (_body && _body->enabled() != on) _body->SetEnabled(on);
  if (_strike && _strike->enabled() != on) _strike->SetEnabled(on);
}

void WeaponTrail::StopFlight() {
  engine::DOKill(transform());
  if (Transform* child = FlyingObject()) engine::DOKill(*child);
  _scaleTween.Reset();
}

// A null target aims at the projectile's own position, and an empty tag falls back to
// kTagEnemyGiant.
void WeaponTrail::Shoot(Transform* target, std::string_view enemyTag, int targetID) {
  if (_despawned) {
    engine::LogWarning("WeaponTrail on '{}': Shoot after Despawn; spawn the projectile again to throw it",
                       gameObject().name());
    return;
  }
  StopFlight();
  CancelInvoke();
  _target = engine::Ref<Transform>(target);
  // Kept in case the target is gone by the time StartFlight runs.
  _targetPosition = target ? target->position() : transform().position();
  _enemyTag = enemyTag.empty() ? std::string(kTagEnemyGiant) : std::string(enemyTag);
  _targetID = targetID;
  _hit = false;
  _flying = true;
  SetStriking(true);

  for (engine::TrailRenderer* trail : _trails) trail->startWidth = trailWidth;
  Transform& t = transform();
  t.SetLocalEulerAngles(initialRotationAngle);
  t.SetLocalScale(initialScale);
  // The flight starts at the next tween update: a zero-length tween of the projectile's own height.
  const uint32_t spawn = _spawn;
  engine::DOMoveY(t, t.position().y, 0).OnComplete([this, spawn] {
    if (spawn == _spawn && _flying && !_hit) StartFlight();
  });
}

void WeaponTrail::StartFlight() {
  Transform& t = transform();
  Transform* target = _target.Get();
  // Braces: the two draws are made left to right, the same with every compiler.
  const Vector3 aim = (target ? target->position() : _targetPosition) +
                      Vector3{engine::Random::Range(-0.05f, 0.05f), engine::Random::Range(-0.05f, 0.05f), 0};
  const uint32_t spawn = _spawn;
  // Turning, scaling and jumping run side by side. The turn takes the first 0.7 s, while the
  // scaling waits 0.3 s and ends at 1.0 s.
  engine::DOLocalRotate(t, finalRotationAngle, 0.7f, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear);
  _scaleTween = engine::DOScale(t, finalScale, 0.7f).SetDelay(0.3f).SetEase(engine::Ease::Linear);
  engine::DOJump(t, aim, engine::Random::Range(0.01f, 0.2f), 1, kFlightSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, spawn] {
        if (spawn == _spawn) Land();
      });
  // Two yoyo loops carry the part sideways for 0.35 s and back for another 0.35 s, on top of the
  // projectile's own path.
  if (Transform* child = FlyingObject())
    engine::DOLocalMoveX(*child, engine::Random::Range(-0.2f, 0.2f), 0.35f)
        .SetDelay(0.1f)
        .SetLoops(2, engine::LoopType::Yoyo);
}

// The jump ended without a hit. Neither _flying nor the collider is switched off, so a touch while
// it shrinks still counts as an impact.
void WeaponTrail::Land() {
  if (_hit || _despawned) return;
  // The flight's scaling would otherwise work against the shrinking on the same transform.
  _scaleTween.Kill();
  const uint32_t spawn = _spawn;
  engine::DOScale(transform(), Vector3(0), kShrinkSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, spawn] {
        if (spawn == _spawn) ScheduleDespawn(kMissDespawn);
      });
}

void WeaponTrail::ScheduleDespawn(float delay) {
  const uint32_t spawn = _spawn;
  Invoke(
      [this, spawn] {
        if (spawn == _spawn) Despawn();
      },
      delay);
}

void WeaponTrail::OnTriggerEnter(engine::Collider& other) {
  // Once _hit is set, further colliders with the tag can't set off a second impact.
  if (!_flying || _hit || _despawned) return;
  if (!other.gameObject().CompareTag(_enemyTag)) return;
  Impact();
}

void WeaponTrail::Impact() {
  _hit = true;
  SetStriking(false);
  if (engine::GameObject* effect = _impact.Get(); effect && !effect->IsDestroyed()) {
    Transform& vfx = effect->transform();
    // Detached before the children are hidden, or it would vanish with them. The scale is set
    // afterwards, so it no longer depends on the projectile's.
    vfx.SetParent(nullptr, true);
    vfx.SetLocalScale(impactScale);
    effect->SetActive(true);
  }
  // The projectile hides itself: every part of it but the effect, which has left it.
  for (Transform* child : transform().children()) child->gameObject().SetActive(false);
  // Also ends a shrink begun by Land, which would otherwise schedule a despawn of its own.
  StopFlight();
  ScheduleDespawn(kImpactDespawn);
}

void WeaponTrail::Despawn() {
  // A late hit can leave two despawns pending; the first one wins and cancels the other.
  if (_despawned) return;
  _despawned = true;
  _flying = false;
  CancelInvoke();
  SetStriking(false);
  if (engine::GameObject* effect = _impact.Get(); effect && !effect->IsDestroyed()) {
    // The effect goes back under the projectile, still visible, and shrinks over the same time
    // that is handed to the pool. OnDisable later hides it and restores its local pose.
    RecallImpactEffect(false);
    engine::DOScale(effect->transform(), Vector3(0), kDespawnSeconds).SetEase(engine::Ease::Linear);
  }
  engine::ObjectPool::Get().Despawn(gameObject(), kDespawnSeconds);
}

}  // namespace pitmaw
