#pragma once
// Runs timed routines (see Routine.h) at the points of the frame where their waits end:
//   ResumeFixedStep()   after each fixed step          FixedStep()
//   ResumeFrame()       step 5, after Update           NextFrame(), Seconds(), RealSeconds(), Until(),
//                                                      While(), WaitDone()
//   ResumeEndOfFrame()  step 10, after the present     EndOfFrame()
// A routine runs at once, inside Start, up to its first wait. A frame wait entered during frame
// N is first checked in frame N + 1, so `co_await NextFrame()` always skips to the next frame.
// In ResumeFrame, routines waiting for the next frame resume first, then those waiting for
// scaled time, real time, and conditions; within a kind, in the order they began to wait.
//
// Every routine belongs to an owner (a component's ObjectId, or none) and stops with it:
// StopOwner stops the owner's routines and the routines they are awaiting. Stopping destroys
// the coroutine frames, so their locals run their destructors. Stopping, starting and
// finishing may happen anywhere, including inside a routine that is running; a routine that
// stops itself keeps running until its next wait, and is destroyed there.
// A routine whose owner has died without StopOwner is stopped instead of resumed.
//
// A component forwards to the engine's scheduler with its own id as the owner:
//   RoutineHandle StartRoutine(Routine r) { return RoutineScheduler::Instance().Start(std::move(r), Id()); }
//   void StopRoutine(RoutineHandle h) { RoutineScheduler::Instance().Stop(h); }
//   void StopAllRoutines() { RoutineScheduler::Instance().StopOwner(Id()); }
//
// Main thread only.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class Routine;
class RoutineScheduler;

namespace detail {
struct SchedulerAccess;
// Tells whether a condition wait is over; `context` is the awaiter inside the coroutine frame.
using WaitCheck = bool (*)(void* context);
}  // namespace detail

// Names a started routine. Reads as not running once the routine has finished or was stopped,
// even after its slot has been reused by another routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  [[nodiscard]] bool IsRunning() const;
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend class RoutineScheduler;
  RoutineHandle(RoutineScheduler* scheduler, uint32_t index, uint32_t generation)
      : _scheduler(scheduler), _index(index), _generation(generation) {}

  RoutineScheduler* _scheduler = nullptr;
  uint32_t _index = 0;
  uint32_t _generation = 0;
};

class RoutineScheduler {
 public:
  // The running engine's, which its frame drives.
  [[nodiscard]] static RoutineScheduler& Instance() { return Installed<RoutineScheduler>::Get(); }

  RoutineScheduler();
  ~RoutineScheduler();  // stops whatever still runs
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine over and runs it at once up to its first wait. The handle of a routine
  // that finished without waiting reads as not running.
  RoutineHandle Start(Routine routine, ObjectId owner = {});
  void Stop(RoutineHandle handle);  // a handle that no longer runs is ignored
  void StopOwner(ObjectId owner);
  void StopAll();

  [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
  [[nodiscard]] size_t RunningCount() const { return _running; }

  // Frame side. These do not nest: calling one from inside a routine is a programmer error.
  void ResumeFrame();
  void ResumeEndOfFrame();
  void ResumeFixedStep();

 private:
  friend struct detail::SchedulerAccess;
  static constexpr uint32_t kNone = 0xffffffffu;

  enum class TaskState : uint8_t { Free, Running, Stopping };
  // One started routine with the routines it awaits; they share the task's owner and fate.
  struct Task {
    std::coroutine_handle<> root;
    uint32_t generation = 1;
    uint32_t ownerPrev = kNone;  // list of the routines of the same owner slot
    uint32_t ownerNext = kNone;
    TaskState state = TaskState::Free;
  };
  // A suspended routine. `leaf` is the innermost awaiting coroutine of the task.
  struct Wait {
    std::coroutine_handle<> leaf;
    uint32_t task;
    uint32_t generation;
    int64_t frame;  // frame count when the wait began
  };
  struct TimedWait {
    Wait wait;
    double due;  // the time (scaled or real) the wait ends
  };
  struct ConditionWait {
    Wait wait;
    detail::WaitCheck check;
    void* context;
  };
  // Each list is walked from its scratch twin, so waits added while walking wait for the next pass.
  template <class Entry>
  struct WaitList {
    std::vector<Entry> live, scratch;
  };

  static const Wait& WaitOf(const Wait& w) { return w; }
  static const Wait& WaitOf(const TimedWait& w) { return w.wait; }
  static const Wait& WaitOf(const ConditionWait& w) { return w.wait; }
  [[nodiscard]] bool Live(const Wait& wait) const {
    return _hot[wait.task].liveGeneration == wait.generation;
  }

  template <class Entry>
  void Push(std::vector<Entry>& list, const Entry& entry) {
    // Stopped routines leave their entries behind until the list is next walked; a list that
    // is not walked for a while (no fixed steps while paused) is swept before it grows.
    if (list.size() == list.capacity() && list.size() > 2 * _running + 64) Sweep(list);
    list.push_back(entry);
  }
  [[nodiscard]] static Wait MakeWait(uint32_t task, uint32_t generation, std::coroutine_handle<> leaf) {
    return {leaf, task, generation, Time::frameCount()};
  }
  void AddNextFrame(uint32_t task, uint32_t generation, std::coroutine_handle<> leaf) {
    Push(_nextFrame.live, MakeWait(task, generation, leaf));
  }
  void AddSeconds(uint32_t task, uint32_t generation, std::coroutine_handle<> leaf, double due, bool real) {
    Push((real ? _realSeconds : _seconds).live, TimedWait{MakeWait(task, generation, leaf), due});
  }
  void AddCondition(uint32_t task, uint32_t generation, std::coroutine_handle<> leaf, detail::WaitCheck check,
                    void* context) {
    Push(_conditions.live, ConditionWait{MakeWait(task, generation, leaf), check, context});
  }
  void AddEndOfFrame(uint32_t task, uint32_t generation, std::coroutine_handle<> leaf) {
    Push(_endOfFrame.live, MakeWait(task, generation, leaf));
  }
  void AddFixedStep(uint32_t task, uint32_t generation, std::coroutine_handle<> leaf) {
    Push(_fixedStep.live, MakeWait(task, generation, leaf));
  }
  [[nodiscard]] bool IsStopping(uint32_t task) const { return _tasks[task].state != TaskState::Running; }
  // Only the innermost running task can end or hand over, and Run reads both right after.
  void MarkFinished(uint32_t /*task*/) {
    _rootFinished = true;
    _attention = true;
  }
  void SetContinuation(uint32_t /*task*/, std::coroutine_handle<> next) {
    _continuation = next;
    _attention = true;
  }
  void MarkFailed(uint32_t task);

  template <class Entry>
  void Sweep(std::vector<Entry>& list);
  template <class Entry, class IsDue>
  void Walk(WaitList<Entry>& list, IsDue&& isDue);
  void Resume(const Wait& wait);
  void Run(uint32_t task, std::coroutine_handle<> leaf);
  void RunFromWalk(uint32_t task, std::coroutine_handle<> leaf);
  void AfterRun(uint32_t task);
  // On the call stack right now: cannot be destroyed until it suspends.
  [[nodiscard]] bool Executing(uint32_t task) const { return _hot[task].executing || task == _walkTask; }
  [[nodiscard]] bool Settle(uint32_t task);
  void StopTask(uint32_t task);
  void Release(uint32_t task);
  [[nodiscard]] uint32_t AllocateTask();
  void LinkOwner(uint32_t task);
  void UnlinkOwner(uint32_t task);

  // What the per-frame walk reads of each task, kept apart from _tasks in a small dense array.
  struct TaskHot {
    ObjectId owner;
    uint32_t liveGeneration = 0;  // the task's generation while it runs, 0 otherwise
    bool executing = false;       // on the call stack, nested in another resume (see _walkTask)
  };

  std::vector<Task> _tasks;
  std::vector<TaskHot> _hot;  // by task
  std::vector<uint32_t> _freeTasks;
  std::vector<uint32_t> _ownerHead;  // by ObjectId::index: first task of that owner slot
  // A parent whose child just ended (resumed next by Run, not from inside the child's final
  // suspension), and whether the innermost running task's root just ended.
  std::coroutine_handle<> _continuation;
  bool _rootFinished = false;
  // The task a walk is resuming: the outermost routine on the stack, so it needs no flag of its
  // own (routines it starts run nested and use TaskHot::executing).
  uint32_t _walkTask = kNone;
  // Set by whatever Run must look at after a resume (an ending, a hand-over, a stop of a running
  // task, a failure); a walk's resume checks only this in the common case.
  bool _attention = false;
  size_t _running = 0;
  bool _inPhase = false;
  WaitList<Wait> _nextFrame, _endOfFrame, _fixedStep;
  WaitList<TimedWait> _seconds, _realSeconds;
  WaitList<ConditionWait> _conditions;
};

}  // namespace engine
