#pragma once
// One tween: a value driven from a start to an end over a duration, through a setter. Records are
// pooled by the tween engine (Tweens.h); the Tween& you get back is for set-up in the same
// statement. To keep a tween for later, store a TweenHandle: it reads as inactive once the
// tween has finished or been killed, even after its record has been reused.
//
//   TweenHandle h = Tweens::To(getter, setter, 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.2f)
//                       .SetLoops(2, LoopType::Yoyo).SetTarget(*this).OnComplete([this] { Done(); });
//
// Time: a tween first waits its delay, then captures its start value (the getter, unless From()
// gave one), fires OnStart and plays its loops. Every update calls OnUpdate after the setter;
// a finished loop fires OnStepComplete; the last loop fires OnComplete; a tween that stops for
// any reason fires OnKill last. A tween whose target object (SetTarget) has died is dropped
// without touching the setter or any callback.
#include <cstdint>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InplaceFunction.h"

namespace engine {

class Sequence;
class Tween;
class Tweens;
namespace detail {
class TweenEngine;
// Only the tween engine makes tween records (they live in its pools).
class TweenKey {
  friend class TweenEngine;
  TweenKey() = default;
};
}  // namespace detail

enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every second loop plays backwards
  Incremental,  // each loop goes on from where the last one ended (plain tweens only)
};

enum class RotateMode : uint8_t {
  Fast,           // the shortest way to the end orientation
  FastBeyond360,  // the Euler angles as given: a 720 degree spin shows two full turns
};

// What a tween drives. The value travels between the engine and the setter in a TweenValue.
enum class TweenKind : uint8_t {
  None,
  Float,
  Integer,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Jump,
  Sequence
};

union TweenValue {
  float f[4];
  int64_t i;
};

inline constexpr size_t kTweenCallableBytes = 32;  // room for a few pointers; a std::function fits too
using TweenSetter = InplaceFunction<void(const TweenValue&), kTweenCallableBytes>;
using TweenGetter = InplaceFunction<TweenValue(), kTweenCallableBytes>;
using TweenCallback = InplaceFunction<void(), kTweenCallableBytes>;

namespace detail {
template <class T>
struct TweenTraits;
template <>
struct TweenTraits<float> {
  static constexpr TweenKind kKind = TweenKind::Float;
  static TweenValue To(float v) { return {{v, 0, 0, 0}}; }
  static float From(const TweenValue& v) { return v.f[0]; }
};
template <>
struct TweenTraits<int> {
  static constexpr TweenKind kKind = TweenKind::Integer;
  static TweenValue To(int v) {
    TweenValue r;
    r.i = v;
    return r;
  }
  static int From(const TweenValue& v) { return static_cast<int>(v.i); }
};
template <>
struct TweenTraits<int64_t> {
  static constexpr TweenKind kKind = TweenKind::Integer;
  static TweenValue To(int64_t v) {
    TweenValue r;
    r.i = v;
    return r;
  }
  static int64_t From(const TweenValue& v) { return v.i; }
};
template <>
struct TweenTraits<Vector2> {
  static constexpr TweenKind kKind = TweenKind::Vector2;
  static TweenValue To(const Vector2& v) { return {{v.x, v.y, 0, 0}}; }
  static Vector2 From(const TweenValue& v) { return {v.f[0], v.f[1]}; }
};
template <>
struct TweenTraits<Vector3> {
  static constexpr TweenKind kKind = TweenKind::Vector3;
  static TweenValue To(const Vector3& v) { return {{v.x, v.y, v.z, 0}}; }
  static Vector3 From(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2]}; }
};
template <>
struct TweenTraits<Vector4> {
  static constexpr TweenKind kKind = TweenKind::Vector4;
  static TweenValue To(const Vector4& v) { return {{v.x, v.y, v.z, v.w}}; }
  static Vector4 From(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2], v.f[3]}; }
};
template <>
struct TweenTraits<Color> {
  static constexpr TweenKind kKind = TweenKind::Vector4;
  static TweenValue To(const Color& c) { return {{c.r, c.g, c.b, c.a}}; }
  static Color From(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2], v.f[3]}; }
};
template <>
struct TweenTraits<Quaternion> {
  static constexpr TweenKind kKind = TweenKind::Quaternion;
  static TweenValue To(const Quaternion& q) { return {{q.x, q.y, q.z, q.w}}; }
  static Quaternion From(const TweenValue& v) { return Quaternion(v.f[3], v.f[0], v.f[1], v.f[2]); }
};

template <class T>
concept Tweenable = requires {
  TweenTraits<std::remove_cvref_t<T>>::kKind;
};
}  // namespace detail

namespace detail {
// The rarely touched half of a tween record, kept apart so the update loop streams through
// compact hot records.
struct TweenCold {
  float delay = 0;
  float delayElapsed = 0;
  float jumpPower = 0;
  int32_t jumpCount = 0;
  uint32_t generation = 1;
  uint64_t id = 0;
  Sequence* parent = nullptr;
  TweenGetter getter;
  TweenCallback onStart;
  TweenCallback onUpdate;
  TweenCallback onStepComplete;
  TweenCallback onComplete;
  TweenCallback onKill;
};
}  // namespace detail

// A stored reference to a tween or sequence that never dangles: it checks the record's
// generation, so it reads as inactive once that tween is over, whatever the pool did since.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(const Tween& tween);  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool IsActive() const;
  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] float Elapsed(bool includeLoops = true) const;
  // The tween while it is active, else null.
  [[nodiscard]] Tween* Get() const;
  void Kill(bool complete = false) const;
  void Complete() const;
  void Pause() const;
  void Play() const;
  void Restart() const;
  void Reset() { *this = TweenHandle(); }
  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  Tween* _tween = nullptr;
  uint32_t _generation = 0;
};

class alignas(64) Tween {
 public:
  Tween(detail::TweenKey, detail::TweenCold* cold) : _cold(cold) {}
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // ---- set-up (fluent) ----
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops: the number of plays, -1 for endless (not inside a Sequence). 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The duration given at creation is then a speed in units per second (degrees per second
  // for rotations); the duration follows from the distance when the tween starts.
  Tween& SetSpeedBased(bool speedBased = true);
  // true: the tween runs on unscaled (real) time and keeps moving while the time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  // Binds the tween to an object: it dies with it, and Tweens::Kill(object) stops it. The
  // owner (e.g. a component's GameObject) is a second object that kills and binds it too.
  Tween& SetTarget(const Object& target);
  Tween& SetTarget(const Object& target, const Object& owner);
  Tween& SetTarget(ObjectId target, ObjectId owner = {});
  Tween& SetId(uint64_t id);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Starts from this value instead of the getter's; applyNow writes it through the setter at once.
  template <class T>
  Tween& From(const T& start, bool applyNow = true);

  template <class F>
  Tween& OnStart(F&& fn) {
    _cold->onStart = std::forward<F>(fn);
    return *this;
  }
  template <class F>
  Tween& OnUpdate(F&& fn) {
    _cold->onUpdate = std::forward<F>(fn);
    if (_cold->onUpdate) {
      _flags |= kHasOnUpdate;
    } else {
      _flags &= ~kHasOnUpdate;
    }
    return *this;
  }
  template <class F>
  Tween& OnStepComplete(F&& fn) {
    _cold->onStepComplete = std::forward<F>(fn);
    return *this;
  }
  template <class F>
  Tween& OnComplete(F&& fn) {
    _cold->onComplete = std::forward<F>(fn);
    return *this;
  }
  template <class F>
  Tween& OnKill(F&& fn) {
    _cold->onKill = std::forward<F>(fn);
    return *this;
  }

  // ---- control ----
  Tween& Pause();
  Tween& Play();
  // Back to the start (delay included) and playing; the start value captured first is kept.
  Tween& Restart();
  // Jumps to the end (the end of the current loop when endless), fires OnComplete, then dies.
  void Complete();
  void Kill(bool complete = false);

  // ---- state ----
  [[nodiscard]] bool IsActive() const { return (_flags & kInUse) && !(_flags & kKilled); }
  [[nodiscard]] bool IsPlaying() const { return IsActive() && !(_flags & kPaused); }
  [[nodiscard]] bool IsSequence() const { return _kind == TweenKind::Sequence; }
  [[nodiscard]] bool IsNested() const { return (_flags & kNested) != 0; }
  // Seconds played, delay excluded; with includeLoops, the finished loops count too.
  [[nodiscard]] float Elapsed(bool includeLoops = true) const;
  // One loop's length (known once started for speed-based tweens); with includeLoops, all loops
  // (negative when endless).
  [[nodiscard]] float Duration(bool includeLoops = true) const;
  [[nodiscard]] int CompletedLoops() const;
  [[nodiscard]] ObjectId target() const { return _target; }
  [[nodiscard]] uint64_t id() const { return _cold->id; }
  [[nodiscard]] TweenHandle Handle() const { return TweenHandle(*this); }

 private:
  friend class TweenHandle;
  friend class Sequence;
  friend class Tweens;
  friend class detail::TweenEngine;

  enum Flag : uint32_t {
    kInUse = 1 << 0,
    kKilled = 1 << 1,
    kPaused = 1 << 2,
    kStarted = 1 << 3,  // start value captured, OnStart fired
    kDelayDone = 1 << 4,
    kAdvanced = 1 << 5,  // seen by an update at least once
    kComplete = 1 << 6,  // reached its end (inside a sequence it may come back on a yoyo)
    kUnscaled = 1 << 7,
    kSpeedBased = 1 << 8,
    kRelative = 1 << 9,
    kHasFrom = 1 << 10,
    kHasTarget = 1 << 11,  // _target or _owner set: check liveness before touching anything
    kNested = 1 << 12,     // inside a sequence, which drives it
    kHasOnUpdate = 1 << 13,
  };

  void SetValueKind(TweenKind kind, const TweenValue& end, float duration);
  void SetFromValue(TweenKind kind, const TweenValue& start, bool applyNow);
  [[nodiscard]] bool TargetAlive() const {
    if (!(_flags & kHasTarget)) return true;
    return (!_target || Object::IsAlive(_target)) && (!_owner || Object::IsAlive(_owner));
  }
  [[nodiscard]] bool Begin();
  // Top-level driver: moves the tween on by dt; returns the seconds left over past its end.
  float Advance(float dt);
  // Nested driver: puts the tween at localTime (delay included) of its own timeline.
  void Goto(float localTime, bool forward);
  void Render(int loopIndex, float position);
  void ApplyValue(float eased, int loopIndex);
  [[nodiscard]] float Span() const;  // delay + all loops; only for finite tweens
  void Finish();                     // reached the end: OnComplete then die
  void KillNow(bool silent);
  void ResetRecord();

  // One cache-line pair per tween: a plain float tween's update reads only these 128 bytes.
  // What is needed at start, at the end or for callbacks sits in the record's cold half.
  uint32_t _flags = 0;
  TweenKind _kind = TweenKind::None;
  Ease _ease = kDefaultEase;
  LoopType _loopType = LoopType::Restart;
  float _position = 0;  // seconds into the current loop
  float _duration = 0;  // seconds of one loop (a speed until start when speed-based)
  int32_t _loopIndex = 0;
  int32_t _loops = 1;  // -1: endless
  TweenValue _from{};
  TweenValue _to{};
  TweenSetter _setter;
  ObjectId _target;
  ObjectId _owner;
  detail::TweenCold* _cold = nullptr;  // set once by the pool, never changes

  // Set when a tween dies or joins a sequence, so the engine knows its list needs tidying.
  static inline bool s_listChanged = false;
};

template <class T>
Tween& Tween::From(const T& start, bool applyNow) {
  if constexpr (std::is_same_v<T, Vector3>) {
    // A rotation tween that takes the shortest way stores quaternions; accept Euler angles for it.
    if (_kind == TweenKind::Quaternion) {
      SetFromValue(TweenKind::Quaternion, detail::TweenTraits<Quaternion>::To(math::Euler(start)), applyNow);
      return *this;
    }
  }
  using Traits = detail::TweenTraits<std::remove_cvref_t<T>>;
  SetFromValue(Traits::kKind, Traits::To(start), applyNow);
  return *this;
}

}  // namespace engine
