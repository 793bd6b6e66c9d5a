/*
 * Runs the flipbook as a routine that OnEnable starts and OnDisable stops, so each enable begins
 * again at the first sprite.
 */
#include "game/ui/SpriteAnimator.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace pitmaw {

void SpriteAnimator::OnEnable() {
  if (!(_speed > 0)) {
    engine::LogWarning("SpriteAnimator on '{}': speed {} frames per second; the flipbook stays still",
                       gameObject().name(), _speed);
    return;
  }
  _animationRoutine = StartRoutine(Animate());
}

void SpriteAnimator::OnDisable() { StopRoutine(_animationRoutine); }

engine::Routine SpriteAnimator::Animate() {
  // Read once per start, so a new _speed counts from the next enable; 10 gives 0.1 s.
  const float frameTime = 1.0f / _speed;
  for (;;) {
    for (size_t i = 0; i < _sprites.size(); ++i) {
      if (_targetImage) _targetImage->SetSprite(_sprites[i]);
      ++_framesShown;
      co_await engine::Seconds(frameTime);
    }
    // Adds to the last sprite's own frame time.
    co_await engine::Seconds(_delay);
  }
}

}  // namespace pitmaw
