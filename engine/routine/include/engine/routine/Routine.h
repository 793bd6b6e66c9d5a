#pragma once
// Timed routines: C++20 coroutines that wait for frames, time, conditions or other routines.
//
//   Routine Spawner::Wave(int count) {        // parameters by value, never by reference
//     for (int i = 0; i < count; ++i) {
//       SpawnOne();
//       co_await Seconds(0.5f);               // scaled time
//     }
//     co_await Until([this] { return _bossDead; });
//     co_await Celebrate();                   // runs Celebrate() to its end, then goes on
//   }
//   StartRoutine(Wave(10));
//
// Parameters by value: a routine's frame outlives the call that made it, so a reference, a
// string_view or a span parameter dangles after the first wait. `this` is fine in a component's
// routine, because the component's routines stop when it is destroyed or deactivated.
//
// What a routine can await (anything else is a compile error):
//   NextFrame()        the next frame's routine step
//   Seconds(s)         s seconds of scaled time (Time::deltaTime); never under time scale 0
//   RealSeconds(s)     s seconds of unscaled time
//   Until(pred)        the first frame's routine step at which pred() is true; no wait if it
//                      already is. While(pred) waits while pred() is true.
//   EndOfFrame()       step 10 of this frame, after the present
//   FixedStep()        just after the next fixed step
//   another Routine    runs it at once as a child; the awaiting routine goes on in the same
//                      step the child ends. Stopping either stops both.
//   WaitDone(op) / op  anything with `bool isDone() const` (an async scene load), or a
//                      pointer to one; checked at the routine step like Until. The object must
//                      outlive the wait (a pointer-like such as shared_ptr is kept alive).
// Seconds waits always last at least one frame, also Seconds(0); a NaN wait counts as 0.
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/Time.h"
#include "engine/routine/RoutineFramePool.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

template <class T>
concept Completable = requires(const T& op) {
  { op.isDone() } -> std::convertible_to<bool>;
};
template <class P>
concept CompletablePointer = !Completable<P> && requires(const P& op) {
  { op->isDone() } -> std::convertible_to<bool>;
};

namespace detail {

struct RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

// The awaitables below reach into the scheduler only through this.
struct SchedulerAccess {
  template <class Promise>
  static void WaitNextFrame(Promise& p, std::coroutine_handle<> leaf) {
    p.scheduler->AddNextFrame(p.task, p.generation, leaf);
  }
  template <class Promise>
  static void WaitSeconds(Promise& p, std::coroutine_handle<> leaf, double due, bool real) {
    p.scheduler->AddSeconds(p.task, p.generation, leaf, due, real);
  }
  template <class Promise>
  static void WaitCondition(Promise& p, std::coroutine_handle<> leaf, WaitCheck check, void* context) {
    p.scheduler->AddCondition(p.task, p.generation, leaf, check, context);
  }
  template <class Promise>
  static void WaitEndOfFrame(Promise& p, std::coroutine_handle<> leaf) {
    p.scheduler->AddEndOfFrame(p.task, p.generation, leaf);
  }
  template <class Promise>
  static void WaitFixedStep(Promise& p, std::coroutine_handle<> leaf) {
    p.scheduler->AddFixedStep(p.task, p.generation, leaf);
  }
  static bool IsStopping(const RoutineScheduler& s, uint32_t task) { return s.IsStopping(task); }
  static void Finished(RoutineScheduler& s, uint32_t task) { s.MarkFinished(task); }
  static void Failed(RoutineScheduler& s, uint32_t task) { s.MarkFailed(task); }
  static void Continue(RoutineScheduler& s, uint32_t task, std::coroutine_handle<> next) {
    s.SetContinuation(task, next);
  }
};

// Marks the types a routine may await as they are.
struct RoutineAwaitable {};

struct FinalAwaiter {
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoroutine self) noexcept;
  void await_resume() const noexcept {}
};

struct RoutinePromise {
  RoutineScheduler* scheduler = nullptr;
  uint32_t task = 0;
  uint32_t generation = 0;     // the task's, so a wait can be recorded without looking the task up
  RoutineCoroutine parent;     // the routine awaiting this one, in the same task
  bool runningInline = false;  // first run, from inside the parent's co_await

  static void* operator new(size_t bytes) { return RoutineFramePool::Allocate(bytes); }
  static void operator delete(void* frame) noexcept { RoutineFramePool::Deallocate(frame); }

  Routine get_return_object() noexcept;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept;  // logs, then stops the routine and those awaiting it

  template <class T>
  auto await_transform(T&& value);
};

inline void FinalAwaiter::await_suspend(RoutineCoroutine self) noexcept {
  RoutinePromise& p = self.promise();
  if (p.runningInline) return;  // the awaiting routine sees it done and goes on by itself
  if (!p.parent)
    SchedulerAccess::Finished(*p.scheduler, p.task);
  else if (!SchedulerAccess::IsStopping(*p.scheduler, p.task))
    SchedulerAccess::Continue(*p.scheduler, p.task, p.parent);
}

// Out of line, off the common path: reports a NaN wait and gives 0.
[[nodiscard]] float SanitizeSeconds(float seconds);

struct NextFrameWait : RoutineAwaitable {
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoroutine self) const { SchedulerAccess::WaitNextFrame(self.promise(), self); }
  void await_resume() const noexcept {}
};

template <bool kReal>
struct SecondsWait : RoutineAwaitable {
  float seconds = 0;

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoroutine self) const {
    const float s = seconds >= 0 ? seconds : SanitizeSeconds(seconds);
    SchedulerAccess::WaitSeconds(self.promise(), self, (kReal ? Time::unscaledTime() : Time::time()) + s,
                                 kReal);
  }
  void await_resume() const noexcept {}
};

template <class Pred, bool kResumeWhen>
struct ConditionWait : RoutineAwaitable {
  Pred pred;

  [[nodiscard]] bool await_ready() { return static_cast<bool>(pred()) == kResumeWhen; }
  void await_suspend(RoutineCoroutine self) {
    SchedulerAccess::WaitCondition(self.promise(), self, &Check, this);
  }
  void await_resume() const noexcept {}
  static bool Check(void* self) {
    return static_cast<bool>(static_cast<ConditionWait*>(self)->pred()) == kResumeWhen;
  }
};

// Holds the awaited operation: a pointer-like (raw pointer, shared_ptr) or the object itself.
template <class Held>
struct DoneWait : RoutineAwaitable {
  Held held;

  [[nodiscard]] bool Done() const {
    if constexpr (CompletablePointer<Held>)
      return static_cast<bool>(held->isDone());
    else
      return static_cast<bool>(held.isDone());
  }
  [[nodiscard]] bool await_ready() const { return Done(); }
  void await_suspend(RoutineCoroutine self) {
    SchedulerAccess::WaitCondition(self.promise(), self, &Check, this);
  }
  void await_resume() const noexcept {}
  static bool Check(void* self) { return static_cast<DoneWait*>(self)->Done(); }
};

struct EndOfFrameWait : RoutineAwaitable {
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoroutine self) const { SchedulerAccess::WaitEndOfFrame(self.promise(), self); }
  void await_resume() const noexcept {}
};

struct FixedStepWait : RoutineAwaitable {
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoroutine self) const { SchedulerAccess::WaitFixedStep(self.promise(), self); }
  void await_resume() const noexcept {}
};

struct ChildWait;

template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace detail

// The return type of a routine. Owns the coroutine frame until it is started (given to the
// scheduler) or awaited (given to the awaiting routine); a routine never started is destroyed
// unrun.
class [[nodiscard("a Routine does nothing until it is started (StartRoutine(Foo())) or awaited")]] Routine {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() = default;
  Routine(Routine && other) noexcept : _coroutine(std::exchange(other._coroutine, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _coroutine = std::exchange(other._coroutine, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // False once given away (started or awaited) or when default-made.
  [[nodiscard]] bool valid() const { return static_cast<bool>(_coroutine); }

 private:
  friend struct detail::RoutinePromise;
  friend struct detail::ChildWait;
  friend class RoutineScheduler;

  explicit Routine(detail::RoutineCoroutine coroutine) : _coroutine(coroutine) {}
  detail::RoutineCoroutine Release() { return std::exchange(_coroutine, {}); }
  void Reset() {
    if (_coroutine) std::exchange(_coroutine, {}).destroy();
  }

  detail::RoutineCoroutine _coroutine;
};

namespace detail {

inline Routine RoutinePromise::get_return_object() noexcept {
  return Routine(RoutineCoroutine::from_promise(*this));
}

struct ChildWait : RoutineAwaitable {
  Routine child;  // owned for the length of the wait; destroyed with the awaiting frame

  [[nodiscard]] bool await_ready() const noexcept { return !child.valid(); }
  // Runs the child here up to its first wait. One that ends without waiting lets the parent
  // go on without suspending, so a loop over such children does not deepen the stack; one that
  // waits hands the parent back to the scheduler when it ends (see FinalAwaiter).
  bool await_suspend(RoutineCoroutine self) noexcept {
    RoutinePromise& p = self.promise();
    if (SchedulerAccess::IsStopping(*p.scheduler, p.task)) return true;
    RoutinePromise& c = child._coroutine.promise();
    c.scheduler = p.scheduler;
    c.task = p.task;
    c.generation = p.generation;
    c.parent = self;
    c.runningInline = true;
    child._coroutine.resume();
    c.runningInline = false;
    if (SchedulerAccess::IsStopping(*p.scheduler, p.task)) return true;
    return !child._coroutine.done();
  }
  void await_resume() const noexcept {}
};

template <class T>
auto RoutinePromise::await_transform(T&& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_base_of_v<RoutineAwaitable, U>) {
    return U(std::forward<T>(value));
  } else if constexpr (std::is_same_v<U, Routine>) {
    static_assert(!std::is_lvalue_reference_v<T>,
                  "await a routine as a temporary: co_await Child(...), or co_await std::move(routine)");
    return ChildWait{{}, std::move(value)};
  } else if constexpr (Completable<U>) {
    if constexpr (std::is_lvalue_reference_v<T>)
      return DoneWait<const U*>{{}, &value};
    else
      return DoneWait<U>{{}, std::move(value)};
  } else if constexpr (CompletablePointer<U>) {
    return DoneWait<U>{{}, std::forward<T>(value)};
  } else {
    static_assert(
        kAlwaysFalse<T>,
        "a Routine can await NextFrame(), Seconds(), RealSeconds(), Until(), While(), EndOfFrame(), "
        "FixedStep(), another Routine, or something with bool isDone() const");
  }
}

}  // namespace detail

[[nodiscard]] inline detail::NextFrameWait NextFrame() { return {}; }
[[nodiscard]] inline detail::SecondsWait<false> Seconds(float seconds) { return {{}, seconds}; }
[[nodiscard]] inline detail::SecondsWait<true> RealSeconds(float seconds) { return {{}, seconds}; }
template <std::invocable Pred>
[[nodiscard]] detail::ConditionWait<std::decay_t<Pred>, true> Until(Pred&& pred) {
  return {{}, std::forward<Pred>(pred)};
}
template <std::invocable Pred>
[[nodiscard]] detail::ConditionWait<std::decay_t<Pred>, false> While(Pred&& pred) {
  return {{}, std::forward<Pred>(pred)};
}
[[nodiscard]] inline detail::EndOfFrameWait EndOfFrame() { return {}; }
[[nodiscard]] inline detail::FixedStepWait FixedStep() { return {}; }
// Waits for an operation the caller keeps alive (e.g. `co_await WaitDone(*op)`).
template <Completable Op>
[[nodiscard]] detail::DoneWait<const Op*> WaitDone(const Op& op) {
  return {{}, &op};
}

}  // namespace engine
