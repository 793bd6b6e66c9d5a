/*
 * Both helpers act directly on the animator passed in and keep no state of their own.
 */
#include "game/ui/AnimatorExtensions.h"

#include "engine/core/Random.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

void AnimatorExtensions::StartAnimationFromRandomFrame(engine::Animator& animator, std::string_view clipName,
                                                       int layerIndex) {
  animator.Play(clipName, layerIndex, engine::Random::Range(0.0f, 1.0f));
}

engine::Tween& AnimatorExtensions::ChangeSpeed(engine::Animator& animator, float targetSpeed,
                                               float duration) {
  engine::Animator* a = &animator;
  // The lambdas hold a raw pointer, so the tween must not outlive the animator; SetTarget ties it
  // to the animator and its game object.
  return engine::Tweens::To([a] { return a->speed; }, [a](float v) { a->speed = v; }, targetSpeed, duration)
      .SetTarget(animator, animator.gameObject());
}

}  // namespace pitmaw
