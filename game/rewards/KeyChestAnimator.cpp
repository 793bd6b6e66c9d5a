/*
 * Keeps a chest wobbling from OnEnable until OnDisable through one endless routine. Each pass
 * pauses, picks a shake or a squish at random, plays it as a sequence and waits for _isAnimating
 * to clear before the next pause.
 */
#include "game/rewards/KeyChestAnimator.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

namespace {

// Six steps of 0.15 seconds take 0.9 seconds, as long as the three squish steps. Ending on 0
// leaves the chest upright for the next pass.
constexpr float kShakeAngles[] = {-3, 3, 3, -3, 0, 0};  // degrees about z, one per step

}  // namespace

void TreasureChestAnimator::OnEnable() { _animationRoutine = StartRoutine(Animate()); }

void TreasureChestAnimator::OnDisable() {
  // The tweens and the routine are stopped before the pose is reset, so none of them can write
  // over it.
  _seq.Kill();
  StopRoutine(_animationRoutine);
  engine::DOKill(transform());
  transform().SetLocalScale(1);
  transform().SetLocalEulerAngles({0, 0, 0});
  _isAnimating = false;
}

engine::Routine TreasureChestAnimator::Animate() {
  const float pause = _delay + engine::Random::Range(-kPauseSpread, kPauseSpread);
  engine::Transform& chest = transform();
  for (;;) {
    co_await engine::Seconds(pause);
    _isAnimating = true;
    engine::Sequence& seq = engine::Tweens::Sequence();
    if (engine::Random::Range(1.0f, 101.0f) <= 50) {
      for (float angle : kShakeAngles)
        seq.Append(engine::DOLocalRotate(chest, {0, 0, angle}, kShakeStep).SetEase(engine::Ease::OutSine));
    } else {
      for (const engine::Vector3 scale :
           {engine::Vector3(0.95f, 1.05f, 1), engine::Vector3(1.05f, 0.95f, 1), engine::Vector3(1, 1, 1)})
        seq.Append(engine::DOScale(chest, scale, kSquishStep).SetEase(engine::Ease::OutSine));
    }
    // Ended or killed, the wobble is over.
    seq.SetTarget(chest, gameObject()).OnKill([this] { _isAnimating = false; });
    _seq = seq.Handle();
    co_await engine::Until([this] { return !_isAnimating; });
  }
}

}  // namespace pitmaw
