#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"

namespace engine {
namespace {

// Time sums single-precision frame deltas in double, so n frames of 0.02 s can fall a hair short
// of 0.02 × n; this keeps such a wait from ending one frame late.
constexpr double kWakeSlack = 1e-5;
constexpr size_t kInitialTasks = 64;

struct PhaseGuard {
  explicit PhaseGuard(bool& flag) : flag(flag) {
    assert(!flag &&
           "RoutineScheduler phases do not nest: do not call ResumeFrame/ResumeEndOfFrame/"
           "ResumeFixedStep from inside a routine");
    flag = true;
  }
  ~PhaseGuard() { flag = false; }
  PhaseGuard(const PhaseGuard&) = delete;
  PhaseGuard& operator=(const PhaseGuard&) = delete;
  bool& flag;
};

}  // namespace

bool RoutineHandle::IsRunning() const { return _scheduler != nullptr && _scheduler->IsRunning(*this); }

RoutineScheduler::RoutineScheduler() {
  _tasks.reserve(kInitialTasks);
  _hot.reserve(kInitialTasks);
  _freeTasks.reserve(kInitialTasks);
  for (auto* list : {&_nextFrame, &_endOfFrame, &_fixedStep}) {
    list->live.reserve(kInitialTasks);
    list->scratch.reserve(kInitialTasks);
  }
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

// Runs a routine that may be nested inside another one's resume (Start from a routine).
void RoutineScheduler::Run(uint32_t task, std::coroutine_handle<> leaf) {
  _hot[task].executing = true;
  leaf.resume();
  if ((_continuation || _rootFinished) && Settle(task)) [[unlikely]]
    return;
  // The routine may have started others, so _hot may have moved.
  TaskHot& hot = _hot[task];
  hot.executing = false;
  if (hot.liveGeneration == 0) [[unlikely]]
    Release(task);  // stopped while it ran
}

// The per-resume path of the walks, inlined into them. Phases do not nest, so the routine is
// the outermost on the stack and _walkTask alone marks it as running.
[[gnu::always_inline]] inline void RoutineScheduler::RunFromWalk(uint32_t task,
                                                                 std::coroutine_handle<> leaf) {
  if (_walkTask != kNone) [[unlikely]] {  // a phase called from inside a routine (asserted against)
    Run(task, leaf);
    return;
  }
  _walkTask = task;
  leaf.resume();
  if (_attention) [[unlikely]] {
    _attention = false;
    AfterRun(task);  // still marked as running: continuations resume in it
  }
  _walkTask = kNone;
}

// What Run does after a resume, for a walk's resume that raised _attention.
void RoutineScheduler::AfterRun(uint32_t task) {
  if ((_continuation || _rootFinished) && Settle(task)) return;
  if (_hot[task].liveGeneration == 0) Release(task);  // stopped while it ran
}

// After a resume that ended a routine of the task: a child that ends leaves its parent in
// _continuation instead of resuming it from inside its own final suspension, so the child's
// resume has returned before the parent destroys its frame, and a chain of endings does not
// deepen the stack. Returns true when the whole task ended and was released.
bool RoutineScheduler::Settle(uint32_t task) {
  for (;;) {
    if (std::exchange(_rootFinished, false)) {
      _continuation = {};
      _hot[task].executing = false;
      Release(task);
      return true;
    }
    const std::coroutine_handle<> next = std::exchange(_continuation, {});
    if (!next || _hot[task].liveGeneration == 0) return false;
    next.resume();
  }
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
  detail::RoutineCoroutine coroutine = routine.Release();
  assert(coroutine && "Start needs a routine that was not started or awaited before");
  if (!coroutine) return {};
  const uint32_t index = AllocateTask();
  Task& task = _tasks[index];
  task.root = coroutine;
  task.state = TaskState::Running;
  _hot[index] = {owner, task.generation, false};
  LinkOwner(index);
  ++_running;
  coroutine.promise().scheduler = this;
  coroutine.promise().task = index;
  coroutine.promise().generation = task.generation;
  const RoutineHandle handle(this, index, task.generation);
  Run(index, coroutine);
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (handle._scheduler == nullptr) return;
  assert(handle._scheduler == this && "this routine handle belongs to another scheduler");
  if (IsRunning(handle)) StopTask(handle._index);
}

void RoutineScheduler::StopOwner(ObjectId owner) {
  if (owner.index >= _ownerHead.size()) return;
  // Stopping runs destructors that may start or stop other routines, so walk again from the
  // head after each stop; an owner has few routines.
  for (;;) {
    uint32_t i = _ownerHead[owner.index];
    while (i != kNone && !(_hot[i].owner == owner && _tasks[i].state == TaskState::Running))
      i = _tasks[i].ownerNext;
    if (i == kNone) return;
    StopTask(i);
  }
}

void RoutineScheduler::StopAll() {
  for (size_t i = 0; i < _tasks.size(); ++i)
    if (_tasks[i].state == TaskState::Running) StopTask(static_cast<uint32_t>(i));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle._scheduler == this && handle._index < _hot.size() &&
         _hot[handle._index].liveGeneration == handle._generation;
}

void RoutineScheduler::ResumeFrame() {
  PhaseGuard guard(_inPhase);
  const int64_t frame = Time::frameCount();
  const double now = Time::time() + kWakeSlack;
  const double realNow = Time::unscaledTime() + kWakeSlack;
  Walk(_nextFrame, [frame](const Wait& w) { return w.frame < frame; });
  Walk(_seconds, [frame, now](const TimedWait& w) { return w.wait.frame < frame && now >= w.due; });
  Walk(_realSeconds,
       [frame, realNow](const TimedWait& w) { return w.wait.frame < frame && realNow >= w.due; });
  Walk(_conditions, [this, frame](const ConditionWait& w) {
    if (w.wait.frame >= frame) return false;
    try {
      return w.check(w.context);
    } catch (const std::exception& e) {
      LogError("A routine's wait condition threw '{}'; the routine stops", e.what());
    } catch (...) {
      LogError("A routine's wait condition threw a non-standard exception; the routine stops");
    }
    StopTask(w.wait.task);
    return false;
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  PhaseGuard guard(_inPhase);
  Walk(_endOfFrame, [](const Wait&) { return true; });
}

void RoutineScheduler::ResumeFixedStep() {
  PhaseGuard guard(_inPhase);
  Walk(_fixedStep, [](const Wait&) { return true; });
}

template <class Entry, class IsDue>
void RoutineScheduler::Walk(WaitList<Entry>& list, IsDue&& isDue) {
  list.live.swap(list.scratch);
  // The scratch is not touched while it is walked: waits made meanwhile go to `live`.
  const Entry* const end = list.scratch.data() + list.scratch.size();
  for (const Entry* it = list.scratch.data(); it != end; ++it) {
    const Entry& entry = *it;
    const Wait& wait = WaitOf(entry);
    if (!Live(wait)) continue;
    const bool due = isDue(entry);
    if (!Live(wait)) continue;  // a condition may stop its own routine
    if (due)
      Resume(wait);
    else
      Push(list.live, entry);
  }
  list.scratch.clear();
}

[[gnu::always_inline]] inline void RoutineScheduler::Resume(const Wait& wait) {
  // Most routines belong to a component, so the owner check is the straight path.
  const ObjectId owner = _hot[wait.task].owner;
  if (owner) [[likely]] {
    if (!Object::IsAlive(owner)) [[unlikely]] {
      StopTask(wait.task);
      return;
    }
  }
  RunFromWalk(wait.task, wait.leaf);
}

void RoutineScheduler::MarkFailed(uint32_t task) {
  if (_tasks[task].state != TaskState::Running) return;
  _tasks[task].state = TaskState::Stopping;  // released once it is back in Run
  _hot[task].liveGeneration = 0;
  _attention = true;
}

void RoutineScheduler::StopTask(uint32_t task) {
  if (_tasks[task].state != TaskState::Running) return;
  if (Executing(task)) {
    _tasks[task].state = TaskState::Stopping;  // released when it next suspends, in Run
    _hot[task].liveGeneration = 0;
    _attention = true;
    return;
  }
  Release(task);
}

void RoutineScheduler::Release(uint32_t task) {
  Task& t = _tasks[task];
  const std::coroutine_handle<> root = t.root;
  UnlinkOwner(task);
  t.root = {};
  t.state = TaskState::Free;
  if (++t.generation == 0) t.generation = 1;  // 0 marks a slot that is not running
  _hot[task] = {};
  --_running;
  // Destroying the root frame destroys the child it awaits, and so on down; their locals'
  // destructors may start or stop routines, so the slot is only reusable afterwards.
  root.destroy();
  _freeTasks.push_back(task);
}

uint32_t RoutineScheduler::AllocateTask() {
  if (!_freeTasks.empty()) {
    const uint32_t index = _freeTasks.back();
    _freeTasks.pop_back();
    return index;
  }
  _tasks.emplace_back();
  _hot.emplace_back();
  // Release pushes every slot back here; keep room so that never allocates.
  if (_freeTasks.capacity() < _tasks.capacity()) _freeTasks.reserve(_tasks.capacity());
  return static_cast<uint32_t>(_tasks.size() - 1);
}

void RoutineScheduler::LinkOwner(uint32_t task) {
  const uint32_t slot = _hot[task].owner.index;
  if (slot >= _ownerHead.size()) _ownerHead.resize(slot + 1, kNone);
  Task& t = _tasks[task];
  t.ownerPrev = kNone;
  t.ownerNext = _ownerHead[slot];
  if (t.ownerNext != kNone) _tasks[t.ownerNext].ownerPrev = task;
  _ownerHead[slot] = task;
}

void RoutineScheduler::UnlinkOwner(uint32_t task) {
  Task& t = _tasks[task];
  if (t.ownerPrev != kNone)
    _tasks[t.ownerPrev].ownerNext = t.ownerNext;
  else
    _ownerHead[_hot[task].owner.index] = t.ownerNext;
  if (t.ownerNext != kNone) _tasks[t.ownerNext].ownerPrev = t.ownerPrev;
  t.ownerPrev = t.ownerNext = kNone;
}

template <class Entry>
void RoutineScheduler::Sweep(std::vector<Entry>& list) {
  std::erase_if(list, [this](const Entry& entry) { return !Live(WaitOf(entry)); });
}
// Push, inline in the header, calls these.
template void RoutineScheduler::Sweep(std::vector<RoutineScheduler::Wait>&);
template void RoutineScheduler::Sweep(std::vector<RoutineScheduler::TimedWait>&);
template void RoutineScheduler::Sweep(std::vector<RoutineScheduler::ConditionWait>&);

}  // namespace engine
