/*
 * Starts tweens that move, rotate, scale or punch a transform, or shift a RectTransform's anchored
 * position. Each function captures the object as a raw pointer, hands a getter and a setter to
 * Tweens, and passes the result through Bind, which ties the tween to the transform and its
 * GameObject. The getter is read when the tween begins, not when it is created, so a delayed tween
 * starts from wherever the transform is by then. The returned reference is for chaining further
 * set-up calls.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Has to wrap each tween made here: the lambdas hold raw pointers, and the target set here is what
// the liveness checks before rendering go by.
Tween& Bind(Tween& tween, Transform& transform) { return tween.SetTarget(transform, transform.gameObject()); }

// The setter reads the position again on each call and changes one component, so an X tween and a
// Y tween can run on one transform without undoing each other. Axis is a template argument, which
// leaves only the pointer to capture.
template <int Axis>
Tween& MoveAxis(Transform& transform, float to, float duration) {
  Transform* t = &transform;
  return Bind(Tweens::To([t] { return t->position()[Axis]; },
                         [t](float v) {
                           Vector3 p = t->position();
                           p[Axis] = v;
                           t->SetPosition(p);
                         },
                         to, duration),
              transform);
}

// Same scheme as MoveAxis, but relative to the parent, so the object goes on following a parent
// that moves.
template <int Axis>
Tween& LocalMoveAxis(Transform& transform, float to, float duration) {
  Transform* t = &transform;
  return Bind(Tweens::To([t] { return t->localPosition()[Axis]; },
                         [t](float v) {
                           Vector3 p = t->localPosition();
                           p[Axis] = v;
                           t->SetLocalPosition(p);
                         },
                         to, duration),
              transform);
}

// Axis must be 0 or 1, since the anchored position is a Vector2.
template <int Axis>
Tween& AnchorAxis(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return Bind(Tweens::To([r] { return r->anchoredPosition()[Axis]; },
                         [r](float v) {
                           Vector2 p = r->anchoredPosition();
                           p[Axis] = v;
                           r->SetAnchoredPosition(p);
                         },
                         to, duration),
              rect);
}

}  // namespace

// Writes all three components, so an axis tween running on the same transform is overwritten by
// whichever of the two renders later.
Tween& DOMove(Transform& transform, const Vector3& to, float duration) {
  Transform* t = &transform;
  return Bind(
      Tweens::To([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to, duration),
      transform);
}
Tween& DOMoveX(Transform& transform, float to, float duration) {
  return MoveAxis<0>(transform, to, duration);
}
Tween& DOMoveY(Transform& transform, float to, float duration) {
  return MoveAxis<1>(transform, to, duration);
}
Tween& DOMoveZ(Transform& transform, float to, float duration) {
  return MoveAxis<2>(transform, to, duration);
}

Tween& DOLocalMove(Transform& transform, const Vector3& to, float duration) {
  Transform* t = &transform;
  return Bind(Tweens::To([t] { return t->localPosition(); },
                         [t](const Vector3& v) { t->SetLocalPosition(v); }, to, duration),
              transform);
}
Tween& DOLocalMoveX(Transform& transform, float to, float duration) {
  return LocalMoveAxis<0>(transform, to, duration);
}
Tween& DOLocalMoveY(Transform& transform, float to, float duration) {
  return LocalMoveAxis<1>(transform, to, duration);
}
Tween& DOLocalMoveZ(Transform& transform, float to, float duration) {
  return LocalMoveAxis<2>(transform, to, duration);
}

// With Fast, a turn from 0 to 720 degrees about one axis does not move, because both ends are the
// same orientation. With FastBeyond360 the Euler angles themselves are blended, giving two full
// turns.
Tween& DORotate(Transform& transform, const Vector3& eulerTo, float duration, RotateMode mode) {
  Transform* t = &transform;
  return Bind(Tweens::ToRotation([t] { return t->rotation(); },
                                 [t](const Quaternion& q) { t->SetRotation(q); }, eulerTo, duration, mode),
              transform);
}

Tween& DOLocalRotate(Transform& transform, const Vector3& eulerTo, float duration, RotateMode mode) {
  Transform* t = &transform;
  return Bind(
      Tweens::ToRotation([t] { return t->localRotation(); },
                         [t](const Quaternion& q) { t->SetLocalRotation(q); }, eulerTo, duration, mode),
      transform);
}

Tween& DOScale(Transform& transform, const Vector3& to, float duration) {
  Transform* t = &transform;
  return Bind(Tweens::To([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, to,
                         duration),
              transform);
}
// Fills all three axes, so a scale of (1, 2, 1) tweened to 2 ends at (2, 2, 2).
Tween& DOScale(Transform& transform, float to, float duration) {
  return DOScale(transform, Vector3(to), duration);
}

// The hops are added to Y on top of the straight line to the end point. With power 2 and two
// jumps, the peaks of 2 come at eased progress 0.25 and 0.75.
Tween& DOJump(Transform& transform, const Vector3& to, float power, int numJumps, float duration) {
  Transform* t = &transform;
  return Bind(Tweens::Jump([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to,
                           power, numJumps, duration),
              transform);
}

// Here the hops rise along the parent's Y axis.
Tween& DOLocalJump(Transform& transform, const Vector3& to, float power, int numJumps, float duration) {
  Transform* t = &transform;
  return Bind(Tweens::Jump([t] { return t->localPosition(); },
                           [t](const Vector3& v) { t->SetLocalPosition(v); }, to, power, numJumps, duration),
              transform);
}

Tween& DOPunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato,
                    float elasticity) {
  Transform* t = &transform;
  // Half-swings over the whole punch; the sign alternates, so odd ones go past the rest scale.
  const float halfSwings = std::max(1.0f, std::round(static_cast<float>(std::max(vibrato, 1)) * duration));
  const float overshoot = std::clamp(elasticity, 0.0f, 1.0f);
  // The value carries the rest scale in x, y, z and the progress 0..1 in w.
  return Bind(Tweens::To([t] { return Vector4(t->localScale(), 0.0f); },
                         [t, punch, halfSwings, overshoot](const Vector4& v) {
                           // The factor 1 - w fades the swing to nothing, so the punch ends on the
                           // rest scale. With 3 half-swings the sine first peaks at w = 1/6, where
                           // swing is about 0.83.
                           float swing = std::sin(math::kPi * halfSwings * v.w) * (1.0f - v.w);
                           // Elasticity 0 flattens the negative swings to the rest scale, 1 keeps
                           // them in full.
                           if (swing < 0) swing *= overshoot;
                           t->SetLocalScale(Vector3(v) + punch * swing);
                         },
                         Vector4(0, 0, 0, 1), duration)
                  .SetRelative()
                  .SetEase(Ease::Linear),
              transform);
}

Tween& DOAnchorPos(RectTransform& rect, const Vector2& to, float duration) {
  RectTransform* r = &rect;
  return Bind(Tweens::To([r] { return r->anchoredPosition(); },
                         [r](const Vector2& v) { r->SetAnchoredPosition(v); }, to, duration),
              rect);
}
Tween& DOAnchorPosX(RectTransform& rect, float to, float duration) {
  return AnchorAxis<0>(rect, to, duration);
}
Tween& DOAnchorPosY(RectTransform& rect, float to, float duration) {
  return AnchorAxis<1>(rect, to, duration);
}

// Works through the target set in Bind, so move, rotation, scale and anchor tweens on this
// transform all stop together.
int DOKill(Transform& transform, bool complete) { return Tweens::Kill(transform, complete); }

}  // namespace engine
