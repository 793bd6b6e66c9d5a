/*
 * Steers the hole, swallows level objects and turns them into score and size. Each fixed step
 * moves the mover from the joystick and pushes the bodies in `victims` toward and down the pit;
 * each frame glides the hole after the mover and rebuilds `victims` from an overlap query. A
 * weapon entering the trigger adds power, which can lead through CheckSize to RefreshScale and a
 * wider opening; a body leaving the trigger downward is taken out of play. `holeLevel`, `speed`
 * and the scales are shared by the scoring, starting-size and bought-size paths, so each must keep
 * them in step.
 */
#include "game/hole/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/HoleMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/economy/ShopManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/DevKeys.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelManager.h"
#include "game/hole/Templates.h"
#include "game/rewards/ChestRewardHandler.h"
#include "game/run/Weapon.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {

using engine::Vector3;

constexpr float kMagnetForce = 3.5f;    // newtons toward the attraction point
constexpr float kMagnetReach = 0.1f;    // metres beyond the swallow sphere
constexpr float kSizeStepSpeed = 0.1f;  // speed gained per hole level
constexpr int kBoostedStepEvery = 5;    // size-upgrade levels past the table per boosted step
// The pull toward the opening of an object at the floor, as a share of gravity plus the downward
// pull: above the rim's friction (about a quarter of the weight), so it slides.
constexpr float kInwardPull = 0.5f;
constexpr float kTipSpin = 8.0f;     // radians per second squared, turning its top toward the opening
constexpr float kMaxTipSpin = 3.0f;  // radians per second: tipped no faster than this
// Below the floor (fully from kThroatDepth opening radii down), what falls is held within the
// inner kThroatCore of the moving shaft's radius: a spring of this stiffness (per second
// squared) on the distance beyond it and a damping (per second) of its speed across the shaft,
// critically damped at 12 rad/s, so it is inside before it could leave the swallow sphere short
// of the pit trigger. One step changes its speed by at most kThroatMaxChange metres per second.
constexpr float kThroatDepth = 0.15f;
constexpr float kThroatCore = 0.35f;
constexpr float kThroatStiffness = 144.0f;
// Twice the square root of the stiffness, 2 * 12 = 24. Changing one of the two without the other
// loses the critical damping.
constexpr float kThroatDamping = 24.0f;
constexpr float kThroatMaxChange = 1.0f;

// Takes null because callers pass parentObject() straight in, and an object at the root has no
// parent.
void SetLayerOf(engine::GameObject* go, int layer) {
  if (go) go->SetLayer(layer);
}

bool Contains(const std::vector<engine::Rigidbody*>& list, const engine::Rigidbody* rb) {
  return std::find(list.begin(), list.end(), rb) != list.end();
}

// Holds a Ref and looks it up again after the wait, since the group may be gone by the next frame.
engine::Routine FadeInNextFrame(engine::Ref<engine::CanvasGroup> group) {
  co_await engine::NextFrame();
  if (engine::CanvasGroup* g = group.Get()) g->alpha = 1;
}

}  // namespace

void PlayerController::Configure(const PlayerControllerTuning& tuning) {
  speed = tuning.speed;
  scale = tuning.scale;
  collMulFactor = tuning.collMulFactor;
  // The objects being swallowed stay found, so that they stay on the swallowing layer.
  victimMask = engine::LayerBit(kLayerSwallowing);
  // A layer number outside the engine's range has no bit in the mask and is skipped.
  for (int layer : tuning.victimLayers)
    if (layer >= 0 && layer < engine::Physics::kLayerCount) victimMask |= engine::LayerBit(layer);
}

void PlayerController::Awake() {
  Instance = this;
  if (GameManager::gm) GameManager::gm->Register(*this);
  if (holeMask)
    if (auto* mask = holeMask->GetComponent<engine::HoleMask>()) _fillMaterial = mask->pitMaterial();
  // Room is made up front so that the per-frame passes seldom allocate during play.
  victims.reserve(kQueryBufferSize);
  magnetizedRbs.reserve(kQueryBufferSize);
  _childColliders.reserve(16);
  _fallenIn.reserve(256);
}

void PlayerController::Start() {
  // The mover lives beside the hole (the hole follows it); it starts where the hole was placed.
  if (_rbMover) {
    // Must come before the first Update, which moves the hole toward the mover wherever that is.
    _rbMover->transform().SetPosition(transform().position());
    _rbMover->transform().SetRotation(transform().rotation());
  }
  // With false this only applies the configured scale to the visuals, mover and colliders; no
  // level is gained and no effect is shown.
  RefreshScale(false);
  InitPlayerSkin();
}

void PlayerController::OnDestroy() {
  // Cleared only while it still points here, so a controller that has since taken over stays
  // registered.
  if (Instance == this) Instance = nullptr;
  if (GameManager::gm) GameManager::gm->Unregister(*this);
  if (visuals) engine::DOKill(*visuals);
  // The mover was built beside the hole and goes with it.
  if (_rbMover && !_rbMover->gameObject().IsDestroyed()) engine::Destroy(_rbMover->gameObject());
}

bool PlayerController::PlayRunning() const {
  // Without a game manager (tools, tests of the hole alone) the hole plays at once.
  const GameManager* gm = GameManager::gm;
  // Gates the fixed step, so the hole neither moves nor pulls before the start or after game over.
  return !gm || (gm->state().started && !gm->state().gameOver);
}

// The queries are centred on the hole and can find its own colliders, which must never be
// swallowed or magnetized.
bool PlayerController::IsOwnObject(const engine::GameObject& go) const {
  return &go == &gameObject() || (_rbMover && &go == &_rbMover->gameObject());
}

// The size on screen, which lags behind `scale` during a tween and differs from it after a bought
// upgrade.
float PlayerController::CurrentVisualScale() const { return visuals ? visuals->localScale().x : scale; }

// ---- frame -------------------------------------------------------------------------------

void PlayerController::Update() {
  // Only game over stops this. Before the start objects are already found and put on the
  // swallowing layer, while the forces wait for FixedUpdate.
  if (GameManager::gm && GameManager::gm->state().gameOver) return;
  if (_rbMover) {
    // The share of the remaining gap closed this frame: at speed 1 and 1/60 s it is 50/60, about
    // 0.83. The clamp makes a long frame land on the mover instead of overshooting it.
    const float t = std::clamp(speed * 50 * engine::Time::deltaTime(), 0.0f, 1.0f);
    const Vector3 old = transform().position();
    transform().SetPosition(old + (_rbMover->transform().position() - old) * t);
  }
  // Runs after the move so that the query is centred where the hole now is.
  SwallowSphere();
}

void PlayerController::FixedUpdate() {
  if (!PlayRunning()) return;
  // Read before MoveHole, so that the difference to the new `targetPos` divided by the step gives
  // the hole's velocity. Without a mover both points are the same and the velocity is zero.
  const Vector3 from = _rbMover ? _rbMover->transform().position() : transform().position();
  MoveHole();
  const float dt = engine::Time::fixedDeltaTime();
  const Vector3 centre = _rbMover ? targetPos : from;
  PullVictims(centre, (centre - from) / dt);
}

// Works on the bodies that the last SwallowSphere left in `victims`. All pushes are velocity
// changes, so heavy and light objects fall in alike.
void PlayerController::PullVictims(const Vector3& centre, const Vector3& holeVelocity) {
  const GameManagerTuning& tuning = GameManager::Tuning();
  const float dt = engine::Time::fixedDeltaTime();
  // Speed gained per fixed step in metres per second, growing with the hole's scale.
  const float pull = scale * tuning.gravity * dt * tuning.holeForceMultiplier;
  // Uses the size on screen, so the forces match the visible opening during a tween. The lower
  // limit keeps the divisions by `radius` below from dividing by zero.
  const float radius = std::max(OpeningDiameter(CurrentVisualScale()) / 2, 0.01f);
  const float inward = kInwardPull * (tuning.gravity * dt + pull);
  for (engine::Rigidbody* rb : victims) {
    rb->AddForce(Vector3(0, -pull, 0), engine::ForceMode::VelocityChange);
    const Vector3 at = rb->position();
    Vector3 toward(centre.x - at.x, 0, centre.z - at.z);
    const float distance = glm::length(toward);
    // 0 while it lies at the floor, 1 once it has sunk kThroatDepth opening radii.
    const float sunk = std::clamp((centre.y - at.y) / (kThroatDepth * radius), 0.0f, 1.0f);
    // At the floor it slides toward the opening's centre (harder than the rim's friction holds
    // it back) and, once over the opening, is tipped toward it: it goes over the edge and
    // tumbles in instead of dropping straight.
    if (sunk < 1 && distance > 1e-4f) {
      const Vector3 in = toward / distance;
      // Fades out as the body sinks and as it nears the centre, so it is not thrown past the
      // middle. Half a radius out and a quarter sunk, it gets 0.75 * 0.5 = 0.375 of `inward`.
      rb->AddForce(in * (inward * (1 - sunk) * std::min(distance / radius, 1.0f)),
                   engine::ForceMode::VelocityChange);
      // Turning about up x in carries the body's top toward `in`. The spin limit below looks at
      // this axis only, so other tumbling does not hold the tipping back.
      const Vector3 axis = glm::cross(engine::math::kUp, in);
      if (distance < radius && glm::dot(rb->angularVelocity(), axis) < kMaxTipSpin)
        rb->AddTorque(axis * (kTipSpin * dt * (1 - sunk)), engine::ForceMode::VelocityChange);
    }
    // Falling through the opening it is carried with the hole and kept within the shaft's core
    // (a damped spring in the hole's frame, acting on how far it is beyond the core), so it
    // stays in the pit as the hole moves on and falls into the pit trigger below. Held to the
    // core, not to the middle, so that what falls together is not crushed into one line and
    // flung apart.
    if (sunk > 0) {
      // Measured against the moving hole, so a body that travels along with it is not braked. The
      // fall speed is left out and stays free.
      Vector3 relative = rb->velocity() - holeVelocity;
      relative.y = 0;
      Vector3 change = -relative * kThroatDamping;
      if (const float beyond = distance - kThroatCore * radius; beyond > 0)
        change += toward / distance * (beyond * kThroatStiffness);
      // Grows with depth, so the hold sets in gradually. Fully sunk at a 0.02 s step, 2 m/s of
      // sideways drift gives 2 * 24 * 0.02 = 0.96 m/s of correction.
      change *= sunk * dt;
      const float size = glm::length(change);
      // Shortens the whole vector, which keeps its direction: a correction of 1.44 m/s, from 3 m/s
      // of drift, becomes 1.
      if (size > kThroatMaxChange) change *= kThroatMaxChange / size;
      rb->AddForce(change, engine::ForceMode::VelocityChange);
    }
  }
}

void PlayerController::MoveHole() {
  // Read before the mover check, so `x` and `y` follow the stick even when there is nothing to
  // move.
  x = floatingJoystick ? floatingJoystick->Horizontal() : 0;
  y = floatingJoystick ? floatingJoystick->Vertical() : 0;
  if (!_rbMover) return;
  const float step = speed * speedMultiplier * engine::Time::fixedDeltaTime();
  targetPos = _rbMover->transform().position() + Vector3(x * step, 0, y * step);
  // The floor limits are two-dimensional: their y holds the world's z. The clamp applies to the
  // mover's target, so the hole following it stays on the floor too.
  targetPos.x = std::clamp(targetPos.x, floorMin.x, floorMax.x);
  targetPos.z = std::clamp(targetPos.z, floorMin.y, floorMax.y);
  _rbMover->MovePosition(targetPos);
  // The mover goes only where MovePosition sends it; speed picked up from contacts would make it
  // drift.
  _rbMover->SetVelocity(Vector3(0));
  _rbMover->SetAngularVelocity(Vector3(0));
  constexpr float kSmallest = std::numeric_limits<float>::denorm_min();
  // In effect any tilt of the stick counts, with no dead zone here.
  isInteracting = std::abs(x) > kSmallest || std::abs(y) > kSmallest;
}

// The order matters. The query needs the swallowing layer in its mask to find bodies held since
// the last pass, Magnet reads the old `victims`, and ReleaseVictims must put layers back before
// TakeVictim, which refuses objects still on the swallowing layer.
void PlayerController::SwallowSphere() {
  const Vector3 centre = transform().position();
  _nearbyCount = engine::Physics::OverlapSphereNonAlloc(centre, overlapSphereRadius, _nearbyObjects.data(),
                                                        kQueryBufferSize, victimMask);
  if (isMagnetActive) Magnet();
  ReleaseVictims();
  for (int i = 0; i < _nearbyCount; ++i)
    if (engine::Collider* c = _nearbyObjects[static_cast<size_t>(i)]) TakeVictim(*c);
  // Development key: a size-up with the wide zoom.
  if (DevKeys::Held(engine::Key::X)) {
    // Set before scoring, because AddScore can reach RefreshScale, which hands this flag to the
    // camera and clears it.
    creativeScaleUp = true;
    AddScore(100000, nullptr);
  }
}

// Undoes what TakeVictim did to the layers of every held body, so one that is no longer in the
// sphere returns to the prop layer. Those still inside are taken again in the same pass.
void PlayerController::ReleaseVictims() {
  for (engine::Rigidbody* rb : victims) {
    rb->gameObject().SetLayer(kLayerProp);
    SetLayerOf(rb->gameObject().parentObject(), kLayerProp);
    _childColliders.clear();
    rb->gameObject().GetComponentsInChildren<engine::Collider>(_childColliders, true);
    for (engine::Collider* c : _childColliders) c->gameObject().SetLayer(kLayerProp);
    // A released body stays dynamic, so one that slipped out of reach goes on moving under
    // physics.
    rb->SetIsKinematic(false);
  }
  victims.clear();
}

// Marks the collider, its body and their parents as being swallowed and adds the body to
// `victims`, from which PullVictims works in the fixed steps.
void PlayerController::TakeVictim(engine::Collider& collider) {
  engine::GameObject& go = collider.gameObject();
  // Also ends the call for a second collider on an object that an earlier one moved to the
  // swallowing layer in this pass; its body is already listed.
  if (IsOwnObject(go) || !IsLevelObjectLayer(go.layer())) return;
  engine::Rigidbody* attached = collider.attachedRigidbody();
  go.SetLayer(kLayerSwallowing);
  if (attached) attached->gameObject().SetLayer(kLayerSwallowing);
  SetLayerOf(go.parentObject(), kLayerSwallowing);
  if (attached) SetLayerOf(attached->gameObject().parentObject(), kLayerSwallowing);
  engine::Rigidbody* body = go.GetComponentInParent<engine::Rigidbody>();
  if (!body) return;
  body->gameObject().SetLayer(kLayerSwallowing);
  body->SetIsKinematic(false);
  // Constraints would keep the body from tipping over the edge and tumbling in.
  body->SetConstraints(engine::RigidbodyConstraints::None);
  // A body of several colliders is pulled once.
  if (!Contains(victims, body)) victims.push_back(body);
}

// Draws bodies just beyond the swallow sphere toward the attraction point. Each pass first brings
// the bodies of the last pass to rest, then wakes those still in reach, so one that drops out of
// range stops where it is.
void PlayerController::Magnet() {
  for (engine::Rigidbody* rb : magnetizedRbs) {
    // A body already being swallowed must stay dynamic, or it would hang in the opening.
    if (Contains(victims, rb)) continue;
    rb->SetIsKinematic(true);
    rb->SetVelocity(Vector3(0));
    rb->SetAngularVelocity(Vector3(0));
  }
  magnetizedRbs.clear();
  // Checked after the list is cleared, so without a point the earlier bodies still come to rest.
  if (!magnetAttractionPoint) return;
  const Vector3 attraction = magnetAttractionPoint->position();
  const int n =
      engine::Physics::OverlapSphereNonAlloc(transform().position(), overlapSphereRadius + kMagnetReach,
                                             _magnetizedObjects.data(), kQueryBufferSize, victimMask);
  // A weapon with a larger minimum size stays put until the visible hole has grown to it.
  const float visualScale = CurrentVisualScale();
  for (int i = 0; i < n; ++i) {
    engine::Collider* c = _magnetizedObjects[static_cast<size_t>(i)];
    if (!c) continue;
    engine::GameObject& go = c->gameObject();
    if (IsOwnObject(go)) continue;
    // The weapon may sit on the collider's object or above it.
    if (const Weapon* w = go.GetComponentInParent<Weapon>(); w && w->minHoleSizeForMagnet > visualScale)
      continue;
    const int layer = go.layer();
    // The swallowing layer is accepted as well, since this runs before ReleaseVictims has put the
    // layers back.
    if (!IsLevelObjectLayer(layer) && layer != kLayerSwallowing) continue;
    engine::Rigidbody* body = go.GetComponentInParent<engine::Rigidbody>();
    if (!body) continue;
    // A body that has sunk below the attraction point is left to the downward pull.
    if (body->transform().position().y < attraction.y - 0.0001f) continue;
    body->SetIsKinematic(false);
    if (!Contains(magnetizedRbs, body)) magnetizedRbs.push_back(body);
    Vector3 toward = attraction - c->transform().position();
    toward.y = 0;
    const float length = glm::length(toward);
    // Directly over or under the point there is no direction to push in, and dividing by the
    // length would fail.
    if (length < 1e-5f) continue;
    // A true force, unlike the pulls in PullVictims, so weight counts: 3.5 newtons give a 0.5 kg
    // body 7 m/s² and a 7 kg one 0.5.
    body->AddForce(toward / length * kMagnetForce, engine::ForceMode::Force);
  }
}

void PlayerController::EnableMagnet() {
  isMagnetActive = true;
  if (magnetVFX) magnetVFX->SetActive(true);
}

void PlayerController::DisableMagnet() {
  isMagnetActive = false;
  if (magnetVFX) magnetVFX->SetActive(false);
  // Bodies from the last pass are left free to move and turn on every axis.
  for (engine::Rigidbody* rb : magnetizedRbs) rb->SetConstraints(engine::RigidbodyConstraints::None);
}

// ---- sizing ------------------------------------------------------------------------------

void PlayerController::ApplySizing(float s) {
  const float opening = OpeningDiameter(s);
  // A little less than half the opening, so an object is taken only once it reaches inside the
  // rim: an opening of 2.3 gives a radius of 1, not 1.15.
  overlapSphereRadius = opening / 2.3f;
  if (detector) {
    // Keeps the top of the sphere one unit below its origin at every size: with an opening of 2
    // the centre is at -2, the radius is 1 and the top is at -1.
    detector->SetCenter(Vector3(0, -1 - 0.5f * opening, 0));
    detector->SetRadius(0.5f * opening);
  }
  for (engine::BoxCollider* box : colliders) {
    if (!box) continue;
    const Vector3 c = box->center();
    const float length = glm::length(c);
    // Only the direction of the old centre is used, so calls do not add up. The distance becomes
    // `collMulFactor` * (1 + s / 100), which is 1.1 times the factor at scale 10. A box centred on
    // the origin stays there.
    const Vector3 direction = length < 0.00001f ? Vector3(0) : c / length;
    box->SetCenter(direction * collMulFactor * (1 + s / 100));
  }
}

// Puts the hole at a starting size and grants the levels, speed and zoom that growing there would
// have brought. Meant to run once per hole: each call multiplies `speed` and adds the levels
// again.
void PlayerController::SetInitialScale(float scaleValue) {
  speed *= ABTest::instance ? ABTest::instance->hole_speed : ABTestValues{}.hole_speed;
  if (visuals) {
    // A tween still running, such as the one RefreshScale starts, would overwrite the size set
    // here.
    engine::DOKill(*visuals);
    visuals->SetLocalScale(scaleValue);
  }
  if (_rbMover) {
    engine::DOKill(_rbMover->transform());
    _rbMover->transform().SetLocalScale(scaleValue);
  }
  ApplySizing(scaleValue);
  CameraController* cam = GameManager::gm ? GameManager::gm->managers().cam : nullptr;
  const auto& table = GameManager::Tuning().upgradeScales;
  // Each table entry already reached counts as one level: three entries at or below the start size
  // add 3 levels and 0.3 speed.
  for (float entry : table) {
    if (entry > scaleValue) continue;
    ++holeLevel;
    speed += kSizeStepSpeed;
    if (cam) cam->InstantZoomOut(false);
  }
  const IncrementalUpgrade* upgrade = GameManager::gm ? GameManager::gm->managers().sizeUpgrade : nullptr;
  // Needs a table with at least one entry, as its last one marks where the boosted steps begin.
  if (scaleValue > table.back() && upgrade) {
    int counted = 0;
    // Goes over the values of the earlier upgrade levels and grants a step for every fifth one
    // past the table. At level 12, with the first three values inside the table, k runs to 10,
    // eight values count and one step is granted.
    for (int k = 0; k <= upgrade->GetLevel() - 2; ++k) {
      if (upgrade->GetLevelValue(k) <= table.back()) continue;
      if (++counted % kBoostedStepEvery != 0) continue;
      ++holeLevel;
      speed += kSizeStepSpeed;
      if (cam) cam->InstantZoomOut(true);
    }
  }
}

// With the flag set the hole grows by one level, with text, sound, event and zoom; without it
// `scale` is only applied again.
void PlayerController::RefreshScale(bool sizeUpFlag) {
  GameManager* gm = GameManager::gm;
  const GameManagerTuning& tuning = GameManager::Tuning();
  const auto& table = tuning.upgradeScales;
  const int tableSize = static_cast<int>(table.size());
  bool boosted = false;
  bool fromTable = false;
  if (sizeUpFlag) {
    const float visual = CurrentVisualScale();
    // Beyond the table growth is by a fixed step from the larger of the two sizes, as a bought
    // upgrade changes the visuals but not `scale`.
    if (holeLevel > tableSize) {
      scale = std::max(scale, visual) + tuning.sizeUpScale;
      boosted = true;
    } else {
      fromTable = true;
      int index = std::max(holeLevel - 1, 0);
      scale = table[static_cast<size_t>(index)];
      // Skips entries smaller than the hole already is, so a level-up never shrinks it. With
      // entries 1, 1.5 and 2, level 1 and a visible size of 1.2, the hole goes to 1.5 and ends at
      // level 3: one level skipped, one gained.
      while (scale < visual) {
        ++holeLevel;
        if (++index >= tableSize) {
          // Grown past every entry (a bought size): on by the step beyond the table.
          scale = std::max(scale, visual) + tuning.sizeUpScale;
          boosted = true;
          break;
        }
        scale = table[static_cast<size_t>(index)];
      }
    }
    ++holeLevel;
    AnimateSizeUpText();
    PlayAudio("SizeUp", -1);
    // `fromTable` tells that the level began within the table, even if the loop then ran off its
    // end. Listeners are called before the resize below starts.
    OnSizeUp.Invoke(fromTable, holeLevel);
  }
  if (visuals) engine::DOScale(*visuals, scale, 0.1f).SetEase(engine::Ease::Linear);
  if (_rbMover) engine::DOScale(_rbMover->transform(), scale, 0.1f).SetEase(engine::Ease::Linear);
  // The colliders take the final size at once, while the visuals need 0.1 s to get there.
  ApplySizing(scale);
  if (sizeUpFlag && !(gm && gm->state().isGameplayDone)) {
    if (CameraController* cam = gm ? gm->managers().cam : nullptr) cam->ZoomOut(creativeScaleUp, boosted);
    // The wide zoom serves one size-up. If gameplay is already done the zoom is skipped and the
    // flag stays set.
    creativeScaleUp = false;
  }
}

void PlayerController::UpgradeScale() {
  const IncrementalUpgrade* upgrade = GameManager::gm ? GameManager::gm->managers().sizeUpgrade : nullptr;
  if (!upgrade) {
    engine::LogWarning(
        "PlayerController: a size upgrade was applied but the scene has no size upgrade; the hole keeps its "
        "size");
    return;
  }
  const float value = upgrade->GetValue();
  // Must be read before the tweens start, since it marks the lower end of the range of table
  // entries crossed below.
  const float old = CurrentVisualScale();
  if (visuals) engine::DOScale(*visuals, value, 0.1f).SetEase(engine::Ease::Linear);
  if (_rbMover) engine::DOScale(_rbMover->transform(), value, 0.1f).SetEase(engine::Ease::Linear);
  ShowCopyOf(sizeUpVFX);
  ApplySizing(value);
  CameraController* cam = GameManager::gm ? GameManager::gm->managers().cam : nullptr;
  const auto& table = GameManager::Tuning().upgradeScales;
  for (float entry : table) {
    // The old size is excluded and the new one included, so no entry counts twice over successive
    // upgrades. Going from 1.2 to 2 past entries 1.5 and 2 gives two levels and 0.2 speed.
    if (!(old < entry && entry <= value)) continue;
    ++holeLevel;
    speed += kSizeStepSpeed;
    if (cam) cam->ZoomOut(false, false);
  }
  if (value > table.back() && upgrade->GetLevel() % kBoostedStepEvery == 0) {
    ++holeLevel;
    speed += kSizeStepSpeed;
    if (cam) cam->ZoomOut(false, true);
  }
  PlayAudio("Upgrade_Size", -1);
}

void PlayerController::PowerUpgrade() {
  ShowCopyOf(powerUpVFX);
  PlayAudio("Upgrade_Power", -1);
}

void PlayerController::ShowCopyOf(engine::GameObject* effect) {
  // The engine builds objects from templates only, so the effect itself is replayed.
  if (!effect) return;
  effect->SetActive(true);
  if (auto* ps = effect->GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
}

void PlayerController::AnimateSizeUpText() {
  if (!sizeUpText) return;
  sizeUpText->SetActive(true);
  engine::Transform& label = sizeUpText->transform();
  if (label.childCount() > 0) {
    engine::Transform& child = *label.GetChild(0);
    // The height and size found now are where the tweens end, so the label's placement in the
    // scene decides its final look.
    const float height = child.localPosition().y;
    engine::DOLocalMoveY(child, height, 1.1f).From(-0.8f).SetEase(engine::Ease::Linear);
  }
  const Vector3 size = label.localScale();
  engine::DOScale(label, size, 0.2f).From(Vector3(0)).SetEase(engine::Ease::OutBack);
  if (auto* group = sizeUpText->GetComponent<engine::CanvasGroup>()) {
    engine::DOFade(*group, 1, 0.5f).From(0.0f).SetEase(engine::Ease::OutQuad);
    // Waits a second, so the label fades in for 0.5 s, holds for 0.5 s and is gone after 1.5 s.
    engine::DOFade(*group, 0, 0.5f).SetDelay(1.0f).SetEase(engine::Ease::InQuad);
  }
}

// ---- scoring -----------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  const engine::Ref<engine::Rigidbody> ref(body);
  const bool first = body && std::find(_fallenIn.begin(), _fallenIn.end(), ref) == _fallenIn.end();
  if (first) _fallenIn.push_back(ref);
  const float before = totalPower;
  Weapon* weapon = other.gameObject().GetComponentInParent<Weapon>(true);
  if (weapon &&
      std::find(collectedWeapons.begin(), collectedWeapons.end(), weapon) == collectedWeapons.end()) {
    // Recorded even when AddScore turns the points down, so the weapon does not score on a later
    // entry either.
    collectedWeapons.push_back(weapon);
    if (GameManager::gm) GameManager::gm->WeaponsOfEachType(weapon->level);
    AddScore(static_cast<float>(weapon->CollectibleScore * scoreMultiplier), weapon);
  }
  // Reports the power this entry really added, perks included; it is 0 for an object without a
  // weapon.
  if (first) OnSwallowed.Invoke(body->gameObject(), totalPower - before);
}

void PlayerController::AddScore(float amount, Weapon* weapon) {
  GameManager* gm = GameManager::gm;
  // While collecting is off the whole call is dropped: no sound, no text and no growth.
  if (gm && !gm->state().canCollectWeapons) return;
  if (weapon) PlayAudio(weapon->isBonusItem ? "BonusItemCollect" : "ItemCollect", weapon->level - 1);
  // Every percentage applies to the base amount.
  float added = amount;
  // With a base of 100, a modifier of 20, a perk of 10 and a skin perk of 5 the sum is 135; the
  // percentages do not compound.
  if (powerPercentModifier > 0) added += amount * powerPercentModifier / 100;
  if (powerPerk > 0) added += amount * powerPerk / 100;
  if (weapon) {
    const float perk = weapon->FetchSkinPowerPerk();
    if (perk > 0) added += amount * perk / 100;
  }
  ShowPowerText(added, weapon);
  if (gm && weapon) gm->CountWeaponPower(weapon->level, added);
  totalPower += added;
  // Progress toward the next size, which CheckSize resets, while `totalPower` keeps the whole sum.
  _playerPower += added;
  OnPowerChanged.Invoke(totalPower);

  CheckSize();
}

void PlayerController::ShowPowerText(float amount, const Weapon* weapon) {
  if (!powerTextParent) return;
  const std::string_view name =
      weapon ? std::string_view(weapon->powerTextName) : std::string_view("PowerText");
  engine::GameObject* go = engine::ObjectPool::Get().Spawn(name, powerTextParent->position(),
                                                           engine::Quaternion(1, 0, 0, 0), powerTextParent);
  if (!go) return;  // no such text template: nothing to show
  const bool bonus = weapon && weapon->isBonusItem;
  if (auto* text = go->GetComponentInChildren<engine::Text>(true)) {
    if (bonus) {
      if (GameManager::gm && GameManager::gm->coinSpriteAsset())
        text->spriteAsset = GameManager::gm->coinSpriteAsset();
      // A bonus item shows its own bonus score, not the power it added.
      text->SetText(fmt::format("+{}<sprite=0>", weapon->bonusScore));
    } else {
      text->SetText(fmt::format("+{:.1f}<sprite=0>", amount));
    }
  }
  // Pooled texts come back with the pose of their last use, so all of it is set again. The small
  // sideways shift keeps texts that appear together from covering each other exactly.
  go->transform().SetLocalPosition(Vector3(engine::Random::Range(-0.1f, 0.1f), 0, 0));
  go->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  go->transform().SetLocalScale(1.0f);
  if (auto* group = go->GetComponent<engine::CanvasGroup>()) {
    // Hidden for its first frame, then shown by the routine on the next.
    group->alpha = 0;
    StartRoutine(FadeInNextFrame(engine::Ref<engine::CanvasGroup>(group)));
  }
  engine::ObjectPool::Get().Despawn(*go, 1.0f);
}

// Fills the progress rings and grants at most one size-up per call, however large the gain was.
void PlayerController::CheckSize() {
  GameManager* gm = GameManager::gm;
  if (!gm) return;
  const float power = _playerPower;
  auto setRings = [this](float fill) {
    for (engine::Image* ring : {playerFill, playerFill_skin}) {
      if (!ring) continue;
      engine::Tweens::Kill(*ring);
      engine::DOFillAmount(*ring, fill, 0.1f).SetEase(engine::Ease::Linear);
    }
  };
  // The share of the current requirement: 30 of 40 fills 0.75. The remainder makes a value past
  // the requirement start over, so 45 of 40 fills 0.125, and a requirement of 0 gives an empty
  // ring.
  auto ratio = [](float p, float q) { return q == 0 ? 0.0f : std::clamp(std::fmod(p, q) / q, 0.0f, 1.0f); };
  bool sizeUp = false;
  const std::vector<int>& requirements = gm->state().upgradeRequirement;
  const int steps = static_cast<int>(requirements.size());
  if (holeLevel <= steps) {
    // Level 1 uses the first requirement; a level below 1 uses it too.
    const float need = static_cast<float>(requirements[static_cast<size_t>(std::max(holeLevel - 1, 0))]);
    setRings(ratio(power, need));
    if (power > need) {
      // Overwritten at each step of the list, so the last one sets where the open-ended growth
      // begins: a final requirement of 400 leaves a threshold of 550.
      gm->SetPlayerHoleSizeUpThreshold(need + 150);
      sizeUp = true;
    }
  } else {
    const float need = gm->state().playerHoleSizeUpThreshold;
    setRings(ratio(power, need));
    if (power > need) {
      const LevelManager* levels = gm->managers().levelManager;
      const int levelIndex = levels ? levels->levelIndex : 0;
      // From level index 7 on the threshold rises by 10 per size, before that by 100, so late
      // levels grow the hole in nearly even steps.
      gm->SetPlayerHoleSizeUpThreshold(need + (levelIndex + 1 > 7 ? 10.0f : 100.0f));
      sizeUp = true;
    }
  }
  if (!sizeUp) return;
  for (engine::Image* ring : {playerFill, playerFill_skin}) {
    if (!ring) continue;
    // setRings has just started a fill tween, which would otherwise run on over the emptied ring.
    engine::Tweens::Kill(*ring);
    ring->SetFillAmount(0);
  }
  // Power beyond the requirement is not carried over to the next size.
  _playerPower = 1;
  speed += kSizeStepSpeed;
  RefreshScale(true);
}

// ---- falling through ---------------------------------------------------------------------

void PlayerController::OnTriggerExit(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  if (!body || body->transform().localPosition().y >= 0) return;  // left upward or sideways
  // Were it still listed, ReleaseVictims would make it dynamic again and undo Freeze.
  victims.erase(std::remove(victims.begin(), victims.end(), body), victims.end());
  if (!Contains(collectedRbs, body)) collectedRbs.push_back(body);
  Weapon* weapon = body->gameObject().GetComponentInParent<Weapon>(true);
  // The swallowed weapon leaves the level layout, keeping its pose values for the end phase.
  if (weapon) weapon->transform().SetParent(nullptr, false);
  if (_canPlayHaptic) {
    engine::Haptics::MediumImpact();
    // At most one pulse per `_hapticDelay`, so a heap falling in together does not buzz without
    // pause.
    _canPlayHaptic = false;
    Invoke([this] { ResetHapticFlag(); }, _hapticDelay);
  }
  GameManager* gm = GameManager::gm;
  engine::GameObject& go = other.gameObject();
  if (!weapon) {
    if (go.CompareTag(kTagSkinTrial)) {
      // Freeze also changes the tag, so it comes after the tag test, and the same item cannot
      // match again.
      Freeze(other);
      SetTrialSkin(&go);
      SaveManager::SaveInt("TrialSkinLevel", 1);
    } else if (go.CompareTag(kTagKey)) {
      Freeze(other);
      if (keySpawnVFX) keySpawnVFX->SetActive(true);
      if (ChestRewardHandler* chest = gm ? gm->managers().chestRewardHandler : nullptr) {
        // The key starts from the screen's origin when there is no camera or spawn point.
        engine::Vector2 screen(0);
        if (const engine::Camera* camera = engine::Camera::main(); camera && keySpawnPoint)
          screen = engine::Vector2(camera->WorldToScreenPoint(keySpawnPoint->position()));
        chest->CollectKey(screen);
      }
    }
    return;
  }
  weapon->AlignForBattle();
  // The weapon must be off the level's list before the completion check at the end.
  if (LevelManager* levels = gm ? gm->managers().levelManager : nullptr) levels->RemoveWeapon(*weapon);
  Freeze(other);
  if (gm) gm->CheckForLevelComplete();
}

void PlayerController::Freeze(engine::Collider& collider) {
  engine::Rigidbody* attached = collider.attachedRigidbody();
  // The collider's own body and the one it is attached to can differ, so both are stopped.
  if (auto* own = collider.GetComponent<engine::Rigidbody>()) own->SetIsKinematic(true);
  if (attached) {
    attached->SetIsKinematic(true);
    attached->gameObject().SetTag(std::string(kTagObject));
  }
  collider.gameObject().SetTag(std::string(kTagObject));
  // Once disabled, it is no longer found by the overlap queries and cannot be swallowed again.
  collider.SetEnabled(false);
}

// ---- skins -------------------------------------------------------------------------------

engine::GameObject* PlayerController::FetchSkinGameObject(int index) {
  if (index < 0 || index >= static_cast<int>(skins.size()) || !skins[static_cast<size_t>(index)].spawnPoint) {
    engine::LogError("PlayerController: hole skin {} does not exist ({} skins); no skin model is made", index,
                     skins.size());
    return nullptr;
  }
  engine::Transform& point = *skins[static_cast<size_t>(index)].spawnPoint;
  // The name of the spawn point's object selects the skin to load.
  const HoleSkin skin = LoadHoleSkin(point.gameObject().name());
  return &BuildHoleSkin(skin, point.parent(), kHoleMetresPerScale);
}

// Replaces the worn model in both skin lists, then matches the pit's colour and the rings to it.
// An index out of range falls back to skin 0.
void PlayerController::ShowSkin(int index, bool alwaysSetFill) {
  if (index < 0 || index >= static_cast<int>(skins.size())) {
    engine::LogWarning("PlayerController: hole skin {} does not exist ({} skins); wearing skin 0", index,
                       skins.size());
    index = 0;
  }
  for (auto* list : {&skins, &skins_EOL}) {
    for (SkinData& data : *list) {
      // Every entry is cleared, not just the new one, so each list wears a single model at most.
      if (engine::GameObject* old = data.spawnedSkin.Get()) engine::Destroy(*old);
      data.spawnedSkin = {};
    }
    // The lists may differ in length; one without this entry is left bare.
    if (index >= static_cast<int>(list->size())) continue;
    SkinData& data = (*list)[static_cast<size_t>(index)];
    if (!data.spawnPoint) continue;
    const HoleSkin skin = LoadHoleSkin(data.spawnPoint->gameObject().name());
    engine::GameObject& made = BuildHoleSkin(skin, data.spawnPoint->parent(), kHoleMetresPerScale);
    // The model is a sibling of the spawn point, so copying the local pose puts it in the same
    // place.
    made.transform().SetLocalPosition(data.spawnPoint->localPosition());
    made.transform().SetLocalRotation(data.spawnPoint->localRotation());
    made.SetActive(true);
    data.spawnedSkin = engine::Ref<engine::GameObject>(&made);
    // The hole's thin rims take the skin's rim colour.
    if (list == &skins)
      for (engine::GameObject* ring : {fillRing_default, fillRing_skin})
        if (auto* r = ring ? ring->GetComponent<engine::MeshRenderer>() : nullptr; r && r->material())
          r->material()->color = skin.rimColor;
  }
  if (!skins.empty()) {
    const engine::MaterialPtr& material = skins[static_cast<size_t>(index)].holeMat;
    // `alwaysSetFill` lets the end renderer take the skin's material even when Awake found no pit
    // material.
    if (material && (_fillMaterial || alwaysSetFill)) {
      // Only the colour is copied, so the mask keeps its own material.
      if (_fillMaterial) _fillMaterial->color = material->color;
      if (holeFillRenderer_EOL) holeFillRenderer_EOL->SetMaterial(material);
    }
  }
  if (fillRing_default) fillRing_default->SetActive(index == 0);
  if (fillRing_default_EOL) fillRing_default_EOL->SetActive(index == 0);
  if (fillRing_skin) fillRing_skin->SetActive(index != 0);
}

namespace {

ShopManager* SkinShop() { return GameManager::gm ? GameManager::gm->managers().shopManager : nullptr; }

}  // namespace

void PlayerController::InitPlayerSkin() {
  ShopManager* shop = SkinShop();
  ShowSkin(shop ? shop->ActiveSkinIndex() : 0, false);
}

// Destroys the picked-up object first, so it disappears even when there is no trial skin to wear.
void PlayerController::SetTrialSkin(engine::GameObject* skinObject) {
  if (skinObject) engine::Destroy(*skinObject);
  ShopManager* shop = SkinShop();
  // Without a shop the index counts as "none offered".
  const int index = shop ? shop->trialSkinIndex : -1;
  if (index < 0) {
    engine::LogWarning(
        "PlayerController: a trial skin was picked up but the shop offers none; the hole keeps its skin");
    return;
  }
  ShowSkin(index, true);
  if (smokePoof) ShowCopyOf(smokePoof);
  if (GameManager::gm) GameManager::gm->MarkHoleSkinTrialActive();
  if (links.trialSkinCollected) links.trialSkinCollected();
}

void PlayerController::InitSkinPerks() {
  ShopManager* shop = SkinShop();
  const SkinPerks perks = shop ? shop->FetchActiveSkinPerks() : SkinPerks{};
  // Read by AddScore as a percentage, so it affects only what is scored after this call.
  powerPerk = perks.powerPerk;
  if (GameManager::gm) {
    GameManager::gm->UpdateTimerPerk(perks.timerPerk);
    GameManager::gm->UpdateSpeedPerk(perks.speedPerk);
  }
}

void PlayerController::PlayAudio(std::string_view cue, int weaponIndex) const {
  // Without a connected player the cue is dropped silently. Cues that belong to no weapon pass -1.
  if (links.playAudio) links.playAudio(cue, weaponIndex);
}

}  // namespace pitmaw
