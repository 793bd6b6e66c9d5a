#pragma once
// The tween engine: creates pooled tweens and sequences and advances them once per frame
// (frame step 7, after delayed calls and before LateUpdate). The pools and the update list belong
// to the running engine::Engine (TweenEngine.h); these static calls reach them.
//
// Plain values go through a getter and a setter; the getter's return type is the value type
// (float, int, int64_t, Vector2, Vector3, Vector4, Color, Quaternion):
//
//   Tweens::To([this] { return _fill; }, [this](float v) { _fill = v; }, 0.0f, 2.5f)
//       .SetEase(Ease::Linear).SetTarget(*this);
//
// Shortcuts for widgets and cameras (colour, alpha, fill amount, slider value, field of view)
// are written this way: capture the object by pointer, call SetTarget(object, its GameObject)
// so the tween dies with either and Tweens::Kill(object) or Kill(gameObject) reaches it:
//
//   Tween& DOFillAmount(Image& image, float to, float duration) {
//     Image* p = &image;
//     return Tweens::To([p] { return p->fillAmount(); }, [p](float v) { p->SetFillAmount(v); }, to, duration)
//         .SetTarget(image, image.gameObject());
//   }
//
// The getter and setter are never called once the target is gone (nor any callback of that
// tween), so capturing a raw pointer to the target is safe. Setters and callbacks live in a fixed buffer
// (kTweenCallableBytes); a larger capture is a compile error, never a heap allocation. Starting a tween
// allocates nothing once the pools have grown to the largest number of tweens alive at once (Reserve() can do
// that early).
//
// Tweens started from a tween callback during Update wait for the next Update; a tween killed
// during Update is never touched again. All of this runs on the main thread.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
template <class G>
using GetterValue = std::remove_cvref_t<std::invoke_result_t<G&>>;
}

class Tweens {
 public:
  // Tweens the getter's value to `end` over `duration` seconds (default ease: out-quad).
  template <class G, class S>
  requires detail::Tweenable<detail::GetterValue<G>>
  static Tween& To(G&& getter, S&& setter, const detail::GetterValue<G>& end, float duration) {
    using T = detail::GetterValue<G>;
    using Traits = detail::TweenTraits<T>;
    static_assert(std::is_invocable_v<S&, const T&>, "the setter must take the getter's value type");
    Tween& t = NewTween(Traits::kKind, Traits::To(end), duration);
    t._cold->getter = [g = std::forward<G>(getter)]() mutable { return Traits::To(g()); };
    t._setter = [s = std::forward<S>(setter)](const TweenValue& v) mutable { s(Traits::From(v)); };
    return t;
  }

  // Tweens from `start` to `end` without reading a current value; T is the type of `start`.
  template <class T, class S>
  requires detail::Tweenable<T>
  static Tween& FromTo(S&& setter, const T& start, const std::type_identity_t<T>& end, float duration) {
    using Traits = detail::TweenTraits<T>;
    static_assert(std::is_invocable_v<S&, const T&>, "the setter must take the start value's type");
    Tween& t = NewTween(Traits::kKind, Traits::To(end), duration);
    t._setter = [s = std::forward<S>(setter)](const TweenValue& v) mutable { s(Traits::From(v)); };
    t.SetFromValue(Traits::kKind, Traits::To(start), false);
    return t;
  }

  // Rotates to the Euler angles `endEuler` (degrees). The getter returns and the setter takes a
  // Quaternion. Fast takes the shortest way; FastBeyond360 turns through the angles as given.
  template <class G, class S>
  static Tween& ToRotation(G&& getter, S&& setter, const Vector3& endEuler, float duration,
                           RotateMode mode = RotateMode::Fast) {
    static_assert(std::is_same_v<detail::GetterValue<G>, Quaternion>, "the getter must return a Quaternion");
    static_assert(std::is_invocable_v<S&, const Quaternion&>, "the setter must take a Quaternion");
    using Q = detail::TweenTraits<Quaternion>;
    using V = detail::TweenTraits<Vector3>;
    if (mode == RotateMode::Fast) {
      Tween& t = NewTween(TweenKind::Quaternion, Q::To(math::Euler(endEuler)), duration);
      t._cold->getter = [g = std::forward<G>(getter)]() mutable { return Q::To(g()); };
      t._setter = [s = std::forward<S>(setter)](const TweenValue& v) mutable { s(Q::From(v)); };
      return t;
    }
    Tween& t = NewTween(TweenKind::Vector3, V::To(endEuler), duration);
    t._cold->getter = [g = std::forward<G>(getter)]() mutable { return V::To(math::ToEuler(g())); };
    t._setter = [s = std::forward<S>(setter)](const TweenValue& v) mutable { s(math::Euler(V::From(v))); };
    return t;
  }

  // Moves a position to `end` in `numJumps` hops of height `power` (metres) over `duration`.
  template <class G, class S>
  static Tween& Jump(G&& getter, S&& setter, const Vector3& end, float power, int numJumps, float duration) {
    static_assert(std::is_same_v<detail::GetterValue<G>, Vector3>, "the getter must return a Vector3");
    using V = detail::TweenTraits<Vector3>;
    Tween& t = NewTween(TweenKind::Jump, V::To(end), duration);
    t._cold->getter = [g = std::forward<G>(getter)]() mutable { return V::To(g()); };
    t._setter = [s = std::forward<S>(setter)](const TweenValue& v) mutable { s(V::From(v)); };
    SetJump(t, power, numJumps);
    return t;
  }

  // An empty sequence, playing from the next update.
  static ::engine::Sequence& Sequence();
  // Calls fn after `delay` seconds (a sequence holding only that callback).
  template <class F>
  static ::engine::Sequence& DelayedCall(float delay, F&& fn, bool unscaledTime = false) {
    ::engine::Sequence& s = Sequence();
    s.AppendInterval(delay).AppendCallback(std::forward<F>(fn)).SetUpdate(unscaledTime);
    return s;
  }

  // Advances every tween: scaled ones by deltaTime, SetUpdate(true) ones by unscaledDeltaTime.
  static void Update(float deltaTime, float unscaledDeltaTime);

  // Kill the tweens bound to a target (SetTarget) or carrying an id; complete = jump to the end
  // and fire OnComplete first. Nested tweens of a matching target drop out of their sequence.
  // Each returns how many tweens it stopped.
  static int Kill(const Object& target, bool complete = false);
  static int Kill(ObjectId target, bool complete = false);
  static int KillById(uint64_t id, bool complete = false);
  static int KillAll(bool complete = false);
  [[nodiscard]] static bool IsTweening(const Object& target);

  // Top-level tweens and sequences alive (nested ones not counted).
  [[nodiscard]] static size_t ActiveCount();
  // Grows the pools so that this many tweens and sequences can start without allocating.
  static void Reserve(size_t tweens, size_t sequences = 0);
  // Drops every tween at once without firing callbacks (tests, shutdown). Pools are kept.
  static void Clear();

 private:
  static Tween& NewTween(TweenKind kind, const TweenValue& end, float duration);
  static void SetJump(Tween& t, float power, int numJumps);
};

}  // namespace engine
