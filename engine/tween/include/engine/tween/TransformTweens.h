#pragma once
// Tween shortcuts for transforms. Each tween is bound to the transform and its GameObject: it
// dies with them, and Tweens::Kill(transform) or Tweens::Kill(gameObject) stops it. Single-axis
// moves read the other axes every update, so tweens on different axes of one transform can run
// at the same time. Rotations take Euler angles in degrees.
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween& DOMove(Transform& transform, const Vector3& to, float duration);
Tween& DOMoveX(Transform& transform, float to, float duration);
Tween& DOMoveY(Transform& transform, float to, float duration);
Tween& DOMoveZ(Transform& transform, float to, float duration);
Tween& DOLocalMove(Transform& transform, const Vector3& to, float duration);
Tween& DOLocalMoveX(Transform& transform, float to, float duration);
Tween& DOLocalMoveY(Transform& transform, float to, float duration);
Tween& DOLocalMoveZ(Transform& transform, float to, float duration);

// Fast: the shortest way to the end orientation. FastBeyond360: through the angles as given,
// so (0, 0, -1800) from rest shows five full turns.
Tween& DORotate(Transform& transform, const Vector3& eulerTo, float duration,
                RotateMode mode = RotateMode::Fast);
Tween& DOLocalRotate(Transform& transform, const Vector3& eulerTo, float duration,
                     RotateMode mode = RotateMode::Fast);

Tween& DOScale(Transform& transform, const Vector3& to, float duration);
Tween& DOScale(Transform& transform, float to, float duration);

// Hops to `to` (world or local) `numJumps` times, each `power` metres high at its middle.
Tween& DOJump(Transform& transform, const Vector3& to, float power, int numJumps, float duration);
Tween& DOLocalJump(Transform& transform, const Vector3& to, float power, int numJumps, float duration);

// Kicks the scale by `punch` and lets it spring back to where it was, `vibrato` swings per
// second of duration, each swing smaller; elasticity 0..1 is how far a swing goes past the rest
// scale (0: never).
Tween& DOPunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

// Anchored position of a user-interface rectangle (reference pixels).
Tween& DOAnchorPos(RectTransform& rect, const Vector2& to, float duration);
Tween& DOAnchorPosX(RectTransform& rect, float to, float duration);
Tween& DOAnchorPosY(RectTransform& rect, float to, float duration);

// Stops every tween bound to the transform; returns how many.
int DOKill(Transform& transform, bool complete = false);

}  // namespace engine
