#pragma once
// Two helpers for animators: start a clip at a random point (so a crowd does not move in
// step), and ease the playback speed to a new value.
#include <string_view>

#include "engine/tween/Tween.h"

namespace engine {
class Animator;
}

namespace pitmaw {

class AnimatorExtensions {
 public:
  AnimatorExtensions() = delete;

  // Plays the clip on the layer from a uniform random normalised time in [0, 1].
  static void StartAnimationFromRandomFrame(engine::Animator& animator, std::string_view clipName,
                                            int layerIndex);
  // Tweens the playback speed from its current value to targetSpeed (default ease); the tween
  // dies with the animator.
  static engine::Tween& ChangeSpeed(engine::Animator& animator, float targetSpeed, float duration);
};

}  // namespace pitmaw
