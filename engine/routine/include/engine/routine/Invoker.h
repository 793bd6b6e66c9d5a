#pragma once
// Delayed and repeated calls, run at step 6 of the frame on scaled time (Time::time()), so they
// pause under time scale 0.
//
//   Invoker::Instance().InvokeRepeating(Id(), "UpdateTimer", [this] { UpdateTimer(); }, 1, 1);
//   Invoker::Instance().CancelInvoke(Id(), "UpdateTimer");
//
// A call is due once Time::time() reaches the time it was asked for plus its delay; a delay of
// 0 runs at the next Update, which is this frame's when asked before step 6. Calls due in the
// same Update run in order of due time, then of creation. A call asked for during Update runs
// in a later Update at the earliest.
// A repeated call runs at most once per Update and keeps its phase: after a run at due time t
// the next is at t + rate; when a frame was longer than the rate, the missed runs are dropped
// and it goes on at the next t + k × rate still ahead.
// A call may cancel itself or any other, and ask for new ones. A one-shot call no longer counts
// as invoking while it runs. Calls whose owner has died are dropped, not run.
//
// Names are a key per owner: CancelInvoke(owner, name) and IsInvoking(owner, name) match calls
// made with that exact name; calls made without a name have the empty name.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Object.h"

namespace engine {

class Invoker;

class InvokeHandle {
 public:
  InvokeHandle() = default;
  [[nodiscard]] bool IsInvoking() const;
  friend bool operator==(const InvokeHandle&, const InvokeHandle&) = default;

 private:
  friend class Invoker;
  InvokeHandle(Invoker* invoker, uint32_t index, uint32_t generation)
      : _invoker(invoker), _index(index), _generation(generation) {}
  Invoker* _invoker = nullptr;
  uint32_t _index = 0;
  uint32_t _generation = 0;
};

class Invoker {
 public:
  using Fn = std::function<void()>;

  // The running engine's, which its frame drives.
  [[nodiscard]] static Invoker& Instance() { return Installed<Invoker>::Get(); }

  Invoker();
  Invoker(const Invoker&) = delete;
  Invoker& operator=(const Invoker&) = delete;

  InvokeHandle Invoke(ObjectId owner, Fn fn, float delay);
  InvokeHandle Invoke(ObjectId owner, std::string_view name, Fn fn, float delay);
  // A rate of 0 or less is reported and runs once per frame.
  InvokeHandle InvokeRepeating(ObjectId owner, Fn fn, float delay, float rate);
  InvokeHandle InvokeRepeating(ObjectId owner, std::string_view name, Fn fn, float delay, float rate);

  void CancelInvoke(ObjectId owner);  // every call of the owner
  void CancelInvoke(ObjectId owner, std::string_view name);
  void Cancel(InvokeHandle handle);
  void CancelOwner(ObjectId owner) { CancelInvoke(owner); }  // the owner is being destroyed
  void CancelAll();

  [[nodiscard]] bool IsInvoking(ObjectId owner) const;
  [[nodiscard]] bool IsInvoking(ObjectId owner, std::string_view name) const;
  [[nodiscard]] bool IsInvoking(InvokeHandle handle) const;
  [[nodiscard]] size_t PendingCount() const { return _live; }

  // Frame side: step 6.
  void Update();

 private:
  struct Call {
    Fn fn;
    std::string name;
    ObjectId owner;
    double due = 0;  // scaled time of the next run
    float rate = 0;
    uint64_t order = 0;  // creation order, for ties and to skip calls made during Update
    uint32_t generation = 1;
    bool live = false;     // counts as invoking
    bool running = false;  // its fn is on the call stack: the slot must not be reused yet
    bool repeating = false;
  };
  struct Due {
    double due;
    uint64_t order;
    uint32_t index;
    uint32_t generation;
  };

  InvokeHandle Add(ObjectId owner, std::string_view name, Fn fn, float delay, float rate, bool repeating);
  void CancelAt(uint32_t index);
  void Free(uint32_t index);
  void RunCall(const Due& due, double now);

  std::deque<Call> _calls;  // a deque so a running fn stays put while new calls are added
  std::vector<uint32_t> _freeCalls;
  std::vector<Due> _due;  // scratch of one Update
  uint64_t _nextOrder = 0;
  size_t _live = 0;
  bool _updating = false;
};

}  // namespace engine
