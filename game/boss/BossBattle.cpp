// The boss fight's set-up, its end decision and both endings. The weapons and the damage they
// deal are in BossWeapons.cpp.
#include "game/boss/BossBattle.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SceneObjects.h"
#include "game/hole/CameraController.h"
#include "game/hole/HoleFloor.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/StickmanClips.h"
#include "game/run/StickmanRagdoll.h"
#include "game/run/Weapon.h"
#include "game/services/AudioManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

using engine::Vector3;
namespace sp = stickman_parameters;

// The arena's haze, and the sky behind it.
const engine::Color kArenaFog{0.3254902f, 0.9411765f, 1, 1};
// The ragdoll falls slowly, a giant toppling (metres per second squared).
const Vector3 kDeathGravity{0, -4, 0};
// Health the boss keeps over a winner's total damage, so the last weapons finish it.
constexpr float kWinnerHealthMargin = 20;
// Seconds: the walk (or lunge) to the target when the fight is lost during play, or at set-up.
constexpr float kLungeSeconds = 1;
constexpr float kSetupLungeSeconds = 0.5f;
// Metres the level's leftover weapons sink below the floor.
constexpr float kSinkDepth = 10;
// The arena cleared for the fight: the hole's opening (its radius is 10 units of its visuals,
// with a margin for what stands on the rim) and the giant's lane, metres to either side of it
// and beyond the spot where it appears.
constexpr float kArenaOpeningRadius = 12.5f;
// Unlike the opening's radius, this width is not multiplied by _holeScale in SinkLeftoverWeapons.
constexpr float kArenaLaneHalfWidth = 3.5f;
// Added to the boss's scaled spawn distance: a spawn at z 10 and a hole scale of 0.45 end the lane
// at 4.5 + 3 = 7.5 m.
constexpr float kArenaLaneMargin = 3;

// Prefers the camera controller's own transform, so moves apply to the controller's object. The
// result is null when there is neither a controller nor a main camera, and callers check for that.
engine::Transform* CameraTransform(const GameManager& gm) {
  if (CameraController* cam = gm.managers().cam) return &cam->transform();
  engine::Camera* main = engine::Camera::main();
  return main ? &main->transform() : nullptr;
}

// Finds the lens rather than the object to move: a controller without a camera falls back to the
// main one, so this and CameraTransform may refer to different objects.
engine::Camera* CameraOf(const GameManager& gm) {
  if (CameraController* cam = gm.managers().cam; cam && cam->camera) return cam->camera;
  return engine::Camera::main();
}

}  // namespace

// Only copies values and starts nothing. The set-up sequence reads them as it goes, so they must
// be in place before InitBattle.
void BossBattle::Configure(const BossBattleTuning& tuning) {
  _holeScale = tuning.holeScale;
  _holeEatScale = tuning.holeEatScale;
  _camFOV = tuning.camFOV;
  _bossScale = tuning.bossScale;
  _walkDuration = tuning.walkDuration;
  _bossSpawn = tuning.bossSpawn;
  _arenaPosition = tuning.arenaPosition;
  _fireRates = tuning.fireRates;
  _walkAnimationSpeed = tuning.walkAnimationSpeed;
}

// Looked up anew on each call and may be null. InitBattle refuses to start without a manager; the
// set-up and ending steps that follow dereference the result directly.
GameManager* BossBattle::Hub() const { return GameManager::gm; }

// ---- Set-up ---------------------------------------------------------------------------------

void BossBattle::InitBattle() {
  if (_initialised) {
    engine::LogWarning("BossBattle::InitBattle: the fight is already set up; the second call is ignored");
    return;
  }
  if (!Hub()) {
    engine::LogError("BossBattle::InitBattle: there is no game manager; no fight");
    return;
  }
  // Set only after the manager check, so a call refused for want of a manager can be repeated
  // later.
  _initialised = true;
  StartRoutine(BossSpawnSequence());
}

// Runs the timeline up to the first accepted press. The waits add up to 1 + 1 + 0.5 + 0.5 = 3 s,
// and the one-second tweens started before the first wait are meant to be over when PlaceBoss
// runs.
engine::Routine BossBattle::BossSpawnSequence() {
  GameManager& gm = *Hub();
  gm.AnimateBossLevelBanner();
  engine::RenderSettings& look = engine::RenderSettings::Get();
  look.fog = true;
  look.fogColor = kArenaFog;

  _isHoldToFire = ABTest::Current().boss_hold_to_fire;
  for (int k = 0; k < kWeaponTypeCount; ++k) {
    _isWeaponUsed[static_cast<size_t>(k)] = false;
    // Usability starts from the weapon count alone, so a kind that was swallowed but has no damage
    // recorded still counts as usable here.
    _canUse[static_cast<size_t>(k)] = FetchWeaponCount(k) > 0;
  }
  CalculateWeaponDamage();

  if (links.hideRun) links.hideRun();
  // The multiplier is fetched before the win flag is read, because the linked flag is valid only
  // after that call.
  _multiplier = links.fetchMultiplierValue ? links.fetchMultiplierValue() : 1.0f;
  _shouldPlayerWin = links.shouldPlayerWin
                         ? links.shouldPlayerWin()
                         : static_cast<int>(gm.TotalPower()) >= gm.state().powerRequiredForThisLevel;

  // The arena is shown before the leftovers sink and the camera leaves, so the following steps
  // work on the visible arena.
  gm.ShowBossArena();
  OnArenaShown.Invoke();
  SinkLeftoverWeapons();
  MoveCameraToArena();
  if (PlayerController* pc = gm.managers().pc; pc && pc->visuals) {
    // The collider sets go under the visuals so that they follow the hole's scale and, in
    // EatGiant, its move under the boss.
    for (engine::Transform* set : pc->colliderSets)
      if (set) set->SetParent(pc->visuals, true);
    // The handle is kept because PlaceBoss completes this tween before it hangs the boss under the
    // same visuals.
    _holeScaleTween = engine::DOScale(*pc->visuals, _holeScale, 1).SetEase(engine::Ease::Linear);
    if (_arenaPosition) {
      // The two-part arena position holds world x and z, so its y member supplies z here; the hole
      // keeps its own height.
      const Vector3 at(_arenaPosition->x, pc->transform().position().y, _arenaPosition->y);
      engine::DOMove(pc->transform(), at, 1).SetEase(engine::Ease::InOutSine);
    }
  }
  ReportMissingParts();
  co_await engine::Seconds(1);

  PlaceBoss();
  co_await engine::Seconds(1);

  gm.EnableWeaponsButtons();
  co_await engine::Seconds(0.5f);

  ShowHealthBar();
  co_await engine::Seconds(0.5f);

  // Must come after ShowHealthBar, which may raise _currentHp for a winner. The argument marks a
  // fight that ends at set-up, which gets the shorter lunge.
  CheckWeapons(true);
  // A fight that ended here (no weapons, or nothing left to take from the boss) takes no press.
  if (!_hasFightEnded) {
    ShowTutorial();
    // Input opens last, so no press accepted through this flag can reach a half-built fight.
    _canInteract = true;
  }
  co_await engine::NextFrame();
}

// Sets the starting health to the level's required power and works out what one weapon of each
// kind takes off: 60 damage over 4 weapons gives 15 each. ShowHealthBar may later raise the
// health, but not these shares.
void BossBattle::CalculateWeaponDamage() {
  const GameManager::State& state = Hub()->state();
  const auto required = static_cast<float>(state.powerRequiredForThisLevel);
  if (_bossHp) {
    _bossHp->minValue = 0;
    _bossHp->maxValue = required;
    _bossHp->SetValue(required);
  }
  _currentHp = required;
  for (int k = 0; k < kWeaponTypeCount; ++k) {
    const float damage = Damage(k);
    const int count = FetchWeaponCount(k);
    // A kind's damage is spread over its weapons; a kind that dealt none has none to spread.
    _damagePerWeapon[static_cast<size_t>(k)] =
        damage > 0 && count > 0 ? damage / static_cast<float>(count) : 0;
  }
}

// Returns 0 for an invalid kind, for a missing manager and for a kind beyond the end of the damage
// list, so callers can loop over every kind without checking the list's length.
float BossBattle::Damage(int k) const {
  const GameManager* gm = Hub();
  if (!gm || !Valid(k)) return 0;
  const std::vector<float>& damage = gm->state().weaponWiseDamage;
  return static_cast<size_t>(k) < damage.size() ? damage[static_cast<size_t>(k)] : 0;
}

namespace {

// Takes an object of the level out of play and lets it sink below the floor, hidden at the end.
void Sink(engine::GameObject& go, std::vector<engine::Collider*>& colliders) {
  // The caller passes one buffer for many objects; clearing it keeps the previous object's
  // colliders out of this pass.
  colliders.clear();
  go.GetComponentsInChildren(colliders, /*includeInactive*/ true);
  for (engine::Collider* c : colliders) c->SetEnabled(false);
  // A kinematic body is not driven by forces or gravity, so physics does not compete with the
  // tween that moves it.
  if (auto* body = go.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  engine::Transform& t = go.transform();
  engine::GameObject* object = &go;
  engine::DOLocalMoveY(t, t.position().y - kSinkDepth, 1).SetEase(engine::Ease::Linear).OnComplete([object] {
    object->SetActive(false);
  });
}

}  // namespace

// Clears the level in two passes: first every weapon still alive in the level manager's list, then
// the pattern's direct children that stand over the pit or in the giant's lane.
void BossBattle::SinkLeftoverWeapons() {
  const LevelManager* levels = Hub()->managers().levelManager;
  if (!levels) return;
  std::vector<engine::Collider*> colliders;
  for (const engine::Ref<Weapon>& ref : levels->totalWeapons)
    if (Weapon* weapon = ref.Get()) Sink(weapon->gameObject(), colliders);
  // The rest of the level stays as the arena's scenery, but not where the grown hole opens or
  // where the giant walks: nothing stands over the pit or in the giant's way.
  engine::Transform* pattern = levels->spawnedLevelPattern.Get();
  // Without an arena position there is no centre to measure from, so only the weapons sink.
  if (!pattern || !_arenaPosition) return;
  // The radius follows the hole's fight scale: 12.5 * 0.45 = 5.625 m.
  const float opening = kArenaOpeningRadius * _holeScale;
  const float laneEnd = _bossSpawn.z * _holeScale + kArenaLaneMargin;
  // Sink only disables colliders and starts tweens; it does not reparent or destroy, so the child
  // list stays unchanged during this loop.
  for (engine::Transform* child : pattern->children()) {
    engine::GameObject& go = child->gameObject();
    // Weapons are skipped because the first pass handles them; sinking one twice would start a
    // second tween on it.
    if (!go.activeSelf() || go.GetComponent<Weapon>()) continue;
    const Vector3 p = child->position();
    const float dx = p.x - _arenaPosition->x, dz = p.z - _arenaPosition->y;
    // Squared distances are compared, which spares the square root: with an opening of 5.625, a
    // child at dx 3, dz 4 gives 25 < 31.64 and sinks.
    const bool overPit = dx * dx + dz * dz < opening * opening;
    // The lane runs only toward positive z from the arena's centre, the side on which the boss is
    // placed. A child's pivot decides, not its extent.
    const bool inLane = std::abs(dx) < kArenaLaneHalfWidth && dz > 0 && dz < laneEnd;
    if (overPit || inLane) Sink(go, colliders);
  }
}

void BossBattle::MoveCameraToArena() {
  GameManager& gm = *Hub();
  engine::Transform* cam = CameraTransform(gm);
  // Running tweens are killed first so that none keeps pulling the camera elsewhere. Once it is a
  // child of the mount, a local position and rotation of zero land it exactly on the mount, and
  // ShowDeathCamera can then tip the mount to tip the view.
  if (cam && _camPosition) {
    engine::DOKill(*cam);
    cam->SetParent(_camPosition, true);
    engine::DOLocalMove(*cam, Vector3(0), 1);
    engine::DOLocalRotate(*cam, Vector3(0), 1);
  }
  // The backdrop and field of view change even when there is no mount to move to. The tween
  // carries the camera as its target, so it can be found and killed through it.
  if (engine::Camera* camera = CameraOf(gm)) {
    camera->backgroundColor = kArenaFog;
    engine::Tweens::To([camera] { return camera->fieldOfView; },
                       [camera](float v) { camera->fieldOfView = v; }, _camFOV, 0.5f)
        .SetEase(engine::Ease::Linear)
        .SetTarget(*camera, camera->gameObject());
  }
}

// Only logs, once per fight. The steps that use these parts repeat the null checks themselves, so
// a new use of a part needs its own check too.
void BossBattle::ReportMissingParts() {
  const GameManager& gm = *Hub();
  if (!_boss) engine::LogError("BossBattle: the scene has no boss; the fight plays out without one");
  if (_bossRbs.empty() || !_bossRbs.front())
    engine::LogWarning("BossBattle: the boss has no ragdoll body; a beaten boss cannot fall into the hole");
  if (_bossTargets.empty())
    engine::LogWarning("BossBattle: the boss has no aim point; the projectiles aim at the boss itself");
  if (!_bossTarget) engine::LogWarning("BossBattle: the boss has no walk target; it stays where it appears");
  if (!_camPosition) engine::LogWarning("BossBattle: the arena has no camera mount; the camera stays");
  if (!_weaponSpawnPoint)
    engine::LogWarning(
        "BossBattle: the arena has no weapon spawn point; projectiles start at the battle's object");
  if (!gm.managers().pc)
    engine::LogWarning("BossBattle: there is no hole; the boss stands at the scene's origin");
}

void BossBattle::PlaceBoss() {
  // The hole's growth is over by now; the boss takes its size from it.
  _holeScaleTween.Complete();
  if (!_boss) return;
  const PlayerController* pc = Hub()->managers().pc;
  engine::Transform& boss = _boss->transform();
  // As a child of the visuals the boss inherits the hole's scale: a spawn of z 10 under a scale of
  // 0.45 stands 4.5 m away, and _bossScale is multiplied likewise.
  boss.SetParent(pc ? pc->visuals : nullptr, false);
  boss.SetLocalPosition(_bossSpawn);
  boss.SetLocalScale(_bossScale);
  // Half a turn about the vertical axis makes the boss face back toward the hole.
  boss.SetLocalEulerAngles({0, 180, 0});
  _boss->SetActive(true);
}

// Settles the health the fight really starts with and shows it. A winner facing a requirement of
// 100 with 150 total damage gets max(100, 130) = 130; with 110 total damage it stays max(100, 90)
// = 100. A loser keeps the required power.
void BossBattle::ShowHealthBar() {
  SetActive(_bossFightHeader, true);
  if (_shouldPlayerWin) {
    float total = 0;
    for (int k = 0; k < kWeaponTypeCount; ++k) total += Damage(k);
    _currentHp = std::max(_currentHp, total - kWinnerHealthMargin);
    if (_bossHp) {
      // The maximum is raised before the value, so the new value already lies within the slider's
      // range.
      _bossHp->maxValue = _currentHp;
      _bossHp->SetValue(_currentHp);
    }
  }
  if (_bossHp) {
    engine::GameObject& bar = _bossHp->gameObject();
    bar.SetActive(true);
    // Starts from nothing so that the overshooting tween below makes the bar pop in.
    bar.transform().SetLocalScale(0);
    engine::DOScale(bar.transform(), 1.0f, 0.1f).SetEase(engine::Ease::OutBack);
  }
  // Sent after the winner's adjustment, so listeners receive the final starting health.
  OnHealthSet.Invoke(_currentHp);
}

void BossBattle::ShowTutorial() {
  // With no usable kind there is no button to point at, so neither the text nor the hand appears.
  if (std::none_of(_canUse.begin(), _canUse.end(), [](bool b) { return b; })) return;
  SetActive(_bossTutorial, true);
  if (_bossTutorialText) _bossTutorialText->SetText(_isHoldToFire ? "HOLD TO FIRE!" : "TAP TO FIRE!");
  engine::Transform* button = FetchFirstWeapon();
  if (!button || !_bossTutorialHand) return;
  // Interface rectangles are placed by their anchors (the layout rewrites world positions), so
  // the hand goes onto the button itself, its fingertip at the button's centre.
  if (auto* hand = dynamic_cast<engine::RectTransform*>(_bossTutorialHand);
      hand && button->gameObject().rectTransform()) {
    // The hand becomes a child of the button, so it follows the button through layout changes; as
    // last sibling it draws over the button's other content.
    hand->SetParent(button, false);
    hand->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    hand->SetAnchoredPosition({0, 0});
    hand->SetAsLastSibling();
  } else {
    _bossTutorialHand->SetPosition(button->position());
  }
  _bossTutorialHand->gameObject().SetActive(true);
}

// Has no guard against a second call: each call starts another walk and schedules another
// automatic fire, so it must run once per fight.
void BossBattle::StartFight() {
  _hasFightStarted = true;
  if (_boss && _bossTarget) {
    // The target's local position is used in the boss's own parent space, under the hole's
    // visuals, so the two must share that frame for the walk to end at the target.
    _walkTween = engine::DOLocalMove(_boss->transform(), _bossTarget->localPosition(), _walkDuration)
                     .SetEase(engine::Ease::Linear);
  }
  if (_bossAnimator) {
    _bossAnimator->speed = _walkAnimationSpeed;
    _bossAnimator->SetTrigger(sp::kWalk);
  }
  // Automatic fire starts 3 s before the boss would arrive (at once for a walk shorter than that).
  engine::Tweens::DelayedCall(std::max(0.0f, _walkDuration - 3), [this] {
    CheckForAutoFire();
  }).SetTarget(*this, gameObject());
}

// ---- The end decision ---------------------------------------------------------------------

void BossBattle::CheckWeapons(bool isInit) {
  const bool usable = std::any_of(_canUse.begin(), _canUse.end(), [](bool b) { return b; });
  if (usable && _currentHp > 0) return;
  // A pending ResetHit is cancelled before the flag is cleared, so it cannot fire after the fight
  // is decided.
  CancelInvoke("ResetHit");
  _canBeHit = false;
  _isFiring = false;
  engine::Haptics::Stop();
  if (!_shouldPlayerWin) {
    if (!_hasFightEnded) LoseFight(isInit);
    return;
  }
  if (_hasBossDied || _hasFightEnded) return;
  KillBoss();
}

// Kills the stored walk and also whatever else is tweening the boss's transform, so that a new
// lunge or the ragdoll has the boss to itself.
void BossBattle::KillBossTweens() {
  _walkTween.Kill();
  if (_boss) engine::DOKill(_boss->transform());
}

// Ends the fight at once but delays the kick until the boss reaches its target. The ended flag is
// set first, so a CheckWeapons or TimeUp call during the lunge cannot start a second ending.
void BossBattle::LoseFight(bool isInit) {
  _hasFightEnded = true;
  _canInteract = false;
  StopRoutine(_fireRoutine);
  KillBossTweens();
  if (_bossAnimator) {
    _bossAnimator->speed = 1;
    // In a fight lost at set-up StartFight has not run, so the walk clip still has to be
    // triggered; during play it was triggered when the walk began.
    if (isInit) _bossAnimator->SetTrigger(sp::kWalk);
  }
  auto kick = [this] {
    _walkTween.Kill();
    if (_bossAnimator) {
      // A walk trigger not yet consumed would otherwise stay queued and could pull the animator
      // out of the kick.
      _bossAnimator->ResetTrigger(sp::kWalk);
      _bossAnimator->SetTrigger(sp::kKick);
    }
    _bossKicked = true;
    StartRoutine(ShowDeathCamera());
  };
  // With nothing to move, or nowhere to move it, the kick follows immediately, so the loss still
  // reaches the end screen.
  if (!_boss || !_bossTarget) {
    kick();
    return;
  }
  _walkTween = engine::DOLocalMove(_boss->transform(), _bossTarget->localPosition(),
                                   isInit ? kSetupLungeSeconds : kLungeSeconds)
                   .SetEase(engine::Ease::Linear)
                   .OnComplete(kick);
}

// The order matters: the flags close the fight first, then tweens and firing stop, and only then
// does physics take the body over. Multiplier and gems are settled here, before EatGiant passes
// them on to the end screen.
void BossBattle::KillBoss() {
  _hasFightEnded = true;
  _hasBossDied = true;
  engine::LogInfo("Kill boss");
  _canInteract = false;
  KillBossTweens();
  StopRoutine(_fireRoutine);
  ToggleRagdoll(true);
  SetActive(_bossFightHeader, false);
  if (_bossHp) {
    engine::GameObject& bar = _bossHp->gameObject();
    // Earlier tweens on the bar and its slider are killed so that they do not compete with the
    // final drain to zero.
    engine::Tweens::Kill(bar);
    engine::Tweens::Kill(*_bossHp);
    engine::DOValue(*_bossHp, 0, 0.5f).SetEase(engine::Ease::Linear);
    // The one-second delay lets the 0.5 s drain finish before the bar shrinks away.
    engine::DOScale(bar.transform(), 0.0f, 0.1f).SetDelay(1).SetEase(engine::Ease::InBack);
  }
  Hub()->SetCanvasPos();
  StillConfetti();
  if (links.setMultiplierValue) links.setMultiplierValue(_multiplier);
  GrantGems();
  StartRoutine(EatGiant());
}

void BossBattle::GrantGems() {
  GameManager& gm = *Hub();
  const ABTestValues& ab = ABTest::Current();
  // gems_frequency levels without gems between two with; below 0 it reads as none between.
  const int every = std::max(1, ab.gems_frequency + 1);
  // Counts from level 1: a gems_frequency of 2 gives every = 3, so levels 1, 4 and 7 pay. A
  // frequency of 0 or below gives 1, and each level pays.
  if ((gm.CurrentLevel() - 1) % every != 0) return;
  // The link returns the runner's new total, which replaces the local count; without the link the
  // reward is added to the local count.
  _gemsCollected =
      links.addGemsCollected ? links.addGemsCollected(ab.gems_reward) : _gemsCollected + ab.gems_reward;
  if (_diamondText) {
    _diamondText->SetActive(true);
    if (_diamondText->transform().childCount() > 0)
      if (auto* text = _diamondText->transform().GetChild(0)->gameObject().GetComponent<engine::Text>())
        text->SetText(fmt::format("+{} <sprite=0>", _gemsCollected));
  }
  if (CurrencyManager* gems = gm.managers().diamondManager)
    gems->UpdateCurrency(_gemsCollected, true, true, false);
}

// Gravity is set for the whole physics world, not just the boss, and regardless of the argument.
void BossBattle::ToggleRagdoll(bool state) {
  engine::Physics::SetGravity(kDeathGravity);
  if (_bossAnimator) _bossAnimator->speed = 1;
  if (_bossRagdoll) {
    _bossRagdoll->SetLimp(state);
  } else {
    // The animator and the physics bodies must not both drive the limbs, so one is switched off as
    // the other is switched on. SetLimp replaces this when the figure has its own ragdoll.
    if (_bossAnimator) _bossAnimator->SetEnabled(!state);
    for (engine::Rigidbody* body : _bossRbs)
      if (body) body->SetIsKinematic(!state);
  }
  // The push that topples it: up, and back from where it faces (newton seconds).
  for (size_t i = 0; i < std::min<size_t>(3, _bossRbs.size()); ++i)
    if (engine::Rigidbody* body = _bossRbs[i])
      body->AddForce(body->transform().up() - 3.0f * body->transform().forward(), engine::ForceMode::Impulse);
}

// Starts one second after the boss topples, moves the hole under the body, lets it fall in, then
// leads either to the unlock panel or straight to the end screen.
engine::Routine BossBattle::EatGiant() {
  co_await engine::Seconds(1);
  GameManager& gm = *Hub();
  if (_floorCollider) _floorCollider->SetEnabled(false);
  for (engine::Rigidbody* body : _bossRbs) {
    if (!body) continue;
    body->SetVelocity(Vector3(0));
    body->SetAngularVelocity(Vector3(0));
    // The bodies are held only while the boss is detached and the layers change. There is no wait
    // before they are released below, so what lasts is the cleared velocity: the fall starts from
    // rest.
    body->SetIsKinematic(true);
  }
  // Until now the boss hung under the hole's visuals; left there, it would move and scale with the
  // hole that is supposed to slide under it.
  if (_boss) _boss->transform().SetParent(nullptr, true);
  PlayerController* pc = gm.managers().pc;
  // The hole's collider sets join the floor's layer (the floor the boss no longer stands on).
  if (pc)
    for (engine::Transform* set : pc->colliderSets)
      if (set) set->gameObject().SetLayerRecursively(kLayerFloor);
  // Body 0 tells where the boss lies, since physics moves the bodies and not the boss's root. The
  // hole takes its x and z but keeps its own height.
  if (pc && pc->visuals && !_bossRbs.empty() && _bossRbs.front()) {
    const Vector3 lies = _bossRbs.front()->transform().position();
    engine::Transform& visuals = *pc->visuals;
    engine::DOMove(visuals, {lies.x, visuals.position().y, lies.z}, 1).SetEase(engine::Ease::Linear);
  }
  if (engine::Transform* cam = CameraTransform(gm))
    engine::DOLocalRotate(*cam, {10, 0, 0}, 1).SetEase(engine::Ease::InOutSine);
  for (engine::Rigidbody* body : _bossRbs)
    if (body) body->SetIsKinematic(false);
  if (pc && pc->visuals) engine::DOScale(*pc->visuals, _holeEatScale, 1).SetEase(engine::Ease::Linear);
  // The first second covers the hole's move and growth, the second leaves time for the fall.
  co_await engine::Seconds(1);
  co_await engine::Seconds(1);
  _bossSwallowed = true;

  // The index comes from the level number without bonus levels, so it is checked against both ends
  // of the table before use. Custom levels and entries without a model unlock nothing.
  const int a = LevelManager::GetLevelNumberExcludingBonus(gm.CurrentLevel());
  const bool unlocks = a >= 0 && a < static_cast<int>(_unlockDataPerLevel.size()) && !gm.IsCustomLevel() &&
                       _unlockDataPerLevel[static_cast<size_t>(a)].model;
  // Without a panel the end screen is shown from here. Otherwise this routine ends with the panel
  // open, and NewWeaponClaimClicked brings the end screen.
  if (!unlocks || !_weaponUnlockedPanel) {
    SetActive(_diamondText, false);  // the end screen shows the gems
    gm.ShowEndScreen(true, 0.1f, _multiplier, _gemsCollected);
    co_return;
  }
  SetActive(_weaponUnlockConfetti, true);
  EnableUnlockedWeapon(a);
  _weaponUnlockedPanel->SetActive(true);
  if (_weaponUnlockedPopup) {
    _weaponUnlockedPopup->SetLocalScale(0);
    engine::DOScale(*_weaponUnlockedPopup, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
  }
  if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Unlock, -1);
}

void BossBattle::EnableUnlockedWeapon(int a) {
  if (a < 0 || a >= static_cast<int>(_unlockDataPerLevel.size())) return;
  const WeaponUnlockData& entry = _unlockDataPerLevel[static_cast<size_t>(a)];
  SetActive(entry.model, true);
  if (_weaponNameText) _weaponNameText->SetText(entry.weaponName + " UNLOCKED!");
}

// Accepts one claim, and only while the panel is showing. The popup takes 0.2 s to shrink, and a
// second press in that time would otherwise show the end screen twice.
void BossBattle::NewWeaponClaimClicked() {
  if (_claimed || !_weaponUnlockedPanel || !_weaponUnlockedPanel->activeSelf()) return;
  _claimed = true;
  auto claim = [this] {
    SetActive(_weaponUnlockedPanel, false);
    SetActive(_diamondText, false);
    if (GameManager* gm = Hub()) gm->ShowEndScreen(true, 0.1f, _multiplier, _gemsCollected);
  };
  if (!_weaponUnlockedPopup) {
    claim();
    return;
  }
  engine::DOScale(*_weaponUnlockedPopup, 0.0f, 0.2f).SetEase(engine::Ease::InBack).OnComplete(claim);
}

// Tips the camera's mount rather than the camera, which MoveCameraToArena made its child.
engine::Routine BossBattle::ShowDeathCamera() {
  SetActive(_bossFightHeader, false);
  // Knocked over: the view drops to the ground and rolls onto its side.
  if (_camPosition) {
    // The mount's own depth is kept, so the view falls sideways and down without moving forward or
    // back.
    const float z = _camPosition->localPosition().z;
    engine::DOLocalMove(*_camPosition, {0.5f, 0.4f, z}, 1).SetDelay(0.5f).SetEase(engine::Ease::OutBounce);
    engine::DOLocalRotate(*_camPosition, {1, 0, -40}, 1).SetDelay(0.5f).SetEase(engine::Ease::OutBounce);
  }
  GameManager& gm = *Hub();
  gm.SetCanvasPos();
  StillConfetti();
  if (links.setMultiplierValue) links.setMultiplierValue(_multiplier);
  // The 1.5 s delay matches the fall above: 0.5 s before it starts plus 1 s of movement.
  gm.ShowEndScreen(false, 1.5f, _multiplier);
  // Nothing is awaited here; this statement is what makes the function a coroutine, as its return
  // type requires.
  co_return;
}

// Ends the fight as a loss whatever _shouldPlayerWin says. Unlike LoseFight it skips the lunge:
// the boss kicks from where it stands.
void BossBattle::TimeUp() {
  if (_hasFightEnded) return;
  _hasFightEnded = true;
  KillBossTweens();
  _canInteract = false;
  StopRoutine(_fireRoutine);
  if (_bossAnimator) {
    _bossAnimator->speed = 1;
    _bossAnimator->SetTrigger(sp::kKick);
  }
  _bossKicked = true;
  StartRoutine(ShowDeathCamera());
}

// Only takes the gravity off the particles; EatGiant activates the object itself when a weapon is
// unlocked.
void BossBattle::StillConfetti() {
  if (!_weaponUnlockConfetti) return;
  if (auto* confetti = _weaponUnlockConfetti->GetComponent<engine::ParticleSystem>())
    confetti->gravityModifier = 0;
}

// Also writes the clamped health back, so a call can change _currentHp. With a maximum of 200 and
// 50 left it returns 75; with 199 left, 0.5 truncates to 0.
int BossBattle::FetchPercentDamage() {
  const float max = _bossHp ? _bossHp->maxValue : std::max(_currentHp, 0.0f);
  _currentHp = std::clamp(_currentHp, 0.0f, std::max(max, 0.0f));
  // Returning here also covers a maximum of 0, because the clamp has then forced the health to 0
  // and the division below is not reached.
  if (_currentHp <= 0) return 100;
  return static_cast<int>(100 - _currentHp / max * 100);
}

}  // namespace pitmaw
