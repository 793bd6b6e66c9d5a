#pragma once
// The chest picture of the key chest panel wobbling while it is on screen
// (TreasureChestAnimator): after a pause of about _delay seconds it either shakes (a few quick
// turns) or squishes (a squash and a stretch), then pauses again.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace pitmaw {

class TreasureChestAnimator final : public engine::Component {
 public:
  static constexpr float kPauseSpread = 0.5f;  // seconds either side of _delay, drawn once per showing
  static constexpr float kShakeStep = 0.15f;   // seconds per turn of a shake
  static constexpr float kSquishStep = 0.3f;   // seconds per squash, stretch and rest

  float _delay = 1;  // mean seconds between two wobbles

  void OnEnable() override;
  void OnDisable() override;
  [[nodiscard]] bool IsAnimating() const { return _isAnimating; }

 private:
  engine::Routine Animate();

  engine::TweenHandle _seq;
  bool _isAnimating = false;
  engine::RoutineHandle _animationRoutine;
};

}  // namespace pitmaw
