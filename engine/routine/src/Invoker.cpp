/*
 * Keeps delayed and repeating calls in reusable slots and runs them from Update. Add fills a slot
 * and returns a handle holding its index and generation; Update gathers the due slots, sorts them
 * and passes each to RunCall. Cancelled and finished calls end in Free, which raises the
 * generation so that old handles and gathered entries no longer match. An invoked function may add
 * or cancel calls, but must not call Update.
 */
#include "engine/routine/Invoker.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Time sums single-precision frame deltas in double; this keeps a call due after n frames of
// 0.02 s from running one frame late through rounding.
constexpr double kDueSlack = 1e-5;
constexpr size_t kInitialCalls = 32;

}  // namespace

bool InvokeHandle::IsInvoking() const { return _invoker != nullptr && _invoker->IsInvoking(*this); }

Invoker::Invoker() {
  _freeCalls.reserve(kInitialCalls);
  _due.reserve(kInitialCalls);
}

InvokeHandle Invoker::Invoke(ObjectId owner, Fn fn, float delay) {
  return Add(owner, {}, std::move(fn), delay, 0, false);
}
InvokeHandle Invoker::Invoke(ObjectId owner, std::string_view name, Fn fn, float delay) {
  return Add(owner, name, std::move(fn), delay, 0, false);
}
InvokeHandle Invoker::InvokeRepeating(ObjectId owner, Fn fn, float delay, float rate) {
  return Add(owner, {}, std::move(fn), delay, rate, true);
}
InvokeHandle Invoker::InvokeRepeating(ObjectId owner, std::string_view name, Fn fn, float delay, float rate) {
  return Add(owner, name, std::move(fn), delay, rate, true);
}

InvokeHandle Invoker::Add(ObjectId owner, std::string_view name, Fn fn, float delay, float rate,
                          bool repeating) {
  const std::string_view label = name.empty() ? std::string_view("(unnamed)") : name;
  if (!fn) {
    LogError("Invoke of '{}' has no function to call; ignored", label);
    return {};
  }
  // Checked before the clamp, since std::max(NaN, 0.0f) returns the NaN. A NaN due time never
  // compares <= now, so the call would hold its slot without running.
  if (std::isnan(delay)) {
    LogWarning("Invoke of '{}' asked for a NaN delay; it runs at the next update instead", label);
    delay = 0;
  }
  delay = std::max(delay, 0.0f);
  // The negated test catches NaN along with zero and negatives. A rate of 0 leaves due unchanged
  // in RunCall, so the call is due again at the next Update.
  if (repeating && !(rate > 0)) {
    LogWarning("InvokeRepeating of '{}' asked for a rate of {}; it runs once per frame instead", label, rate);
    rate = 0;
  }

  uint32_t index;
  if (!_freeCalls.empty()) {
    index = _freeCalls.back();
    _freeCalls.pop_back();
  } else {
    index = static_cast<uint32_t>(_calls.size());
    _calls.emplace_back();
    // Free pushes every slot back; keep room so that never allocates.
    if (_freeCalls.capacity() < _calls.size()) _freeCalls.reserve(_calls.size() * 2);
  }
  Call& call = _calls[index];
  call.fn = std::move(fn);
  call.name.assign(name);
  call.owner = owner;
  call.due = Time::time() + delay;
  call.rate = rate;
  // Slots are reused, so an index says nothing about age; this counter puts calls due at the same
  // time in the order they were asked for.
  call.order = _nextOrder++;
  call.live = true;
  call.running = false;
  call.repeating = repeating;
  ++_live;
  return {this, index, call.generation};
}

void Invoker::CancelInvoke(ObjectId owner) {
  if (_live == 0) return;
  // Walks by index and rereads the size, because freeing a function may destroy captures that ask
  // for new calls and grow _calls.
  for (size_t i = 0; i < _calls.size(); ++i)
    if (_calls[i].live && _calls[i].owner == owner) CancelAt(static_cast<uint32_t>(i));
}

void Invoker::CancelInvoke(ObjectId owner, std::string_view name) {
  if (_live == 0) return;
  for (size_t i = 0; i < _calls.size(); ++i)
    if (_calls[i].live && _calls[i].owner == owner && _calls[i].name == name)
      CancelAt(static_cast<uint32_t>(i));
}

void Invoker::Cancel(InvokeHandle handle) {
  if (handle._invoker == nullptr) return;
  assert(handle._invoker == this && "this invoke handle belongs to another invoker");
  // With asserts off, a handle of another invoker does nothing here, because IsInvoking compares
  // the invoker too.
  if (IsInvoking(handle)) CancelAt(handle._index);
}

void Invoker::CancelAll() {
  for (size_t i = 0; i < _calls.size(); ++i)
    if (_calls[i].live) CancelAt(static_cast<uint32_t>(i));
}

bool Invoker::IsInvoking(ObjectId owner) const {
  return std::any_of(_calls.begin(), _calls.end(),
                     [&](const Call& call) { return call.live && call.owner == owner; });
}

bool Invoker::IsInvoking(ObjectId owner, std::string_view name) const {
  return std::any_of(_calls.begin(), _calls.end(),
                     [&](const Call& call) { return call.live && call.owner == owner && call.name == name; });
}

bool Invoker::IsInvoking(InvokeHandle handle) const {
  return handle._invoker == this && handle._index < _calls.size() &&
         _calls[handle._index].generation == handle._generation && _calls[handle._index].live;
}

void Invoker::Update() {
  assert(!_updating && "Invoker::Update does not nest: do not call it from an invoked function");
  _updating = true;
  const double now = Time::time() + kDueSlack;
  const uint64_t askedBefore = _nextOrder;  // calls asked for from here on wait for a later Update
  _due.clear();
  // Gathering before running lets functions change _calls freely, and a repeating call runs at
  // most once per Update.
  for (size_t i = 0; i < _calls.size(); ++i) {
    const Call& call = _calls[i];
    if (call.live && call.order < askedBefore && call.due <= now)
      _due.push_back({call.due, call.order, static_cast<uint32_t>(i), call.generation});
  }
  std::sort(_due.begin(), _due.end(),
            [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (const Due& due : _due) RunCall(due, now);
  _due.clear();
  _updating = false;
}

void Invoker::RunCall(const Due& due, double now) {
  Call& call = _calls[due.index];  // deque elements stay put while calls are added
  if (!call.live || call.generation != due.generation) return;  // cancelled by an earlier call
  if (call.owner && !Object::IsAlive(call.owner)) {
    CancelAt(due.index);
    return;
  }
  // A one-shot call ends before its function runs, so inside it IsInvoking is false and cancelling
  // it has no effect.
  if (!call.repeating) {
    call.live = false;
    --_live;
  } else if (call.rate > 0) {
    // Missed repeats are skipped, not caught up, and the rhythm is kept: with due 1.0, rate 0.5
    // and now 2.2, next is 1.5, then gains 0.5 * (floor(1.4) + 1) and becomes 2.5.
    double next = call.due + call.rate;
    if (next <= now) next += call.rate * (std::floor((now - next) / call.rate) + 1);
    call.due = next;
  }
  // While this is set, CancelAt leaves the slot alone, so a function that cancels itself is not
  // destroyed in mid-call.
  call.running = true;
  // A throw must not leave this method: the remaining due calls would be lost and _updating would
  // stay set. A repeating call that throws stays scheduled.
  try {
    call.fn();
  } catch (const std::exception& e) {
    LogError("Invoked call '{}' threw '{}'", call.name.empty() ? "(unnamed)" : call.name, e.what());
  } catch (...) {
    LogError("Invoked call '{}' threw a non-standard exception", call.name.empty() ? "(unnamed)" : call.name);
  }
  call.running = false;
  if (!call.live) Free(due.index);
}

void Invoker::CancelAt(uint32_t index) {
  Call& call = _calls[index];
  if (!call.live) return;
  call.live = false;
  --_live;
  if (!call.running) Free(index);  // a running call is freed when it returns
}

void Invoker::Free(uint32_t index) {
  Call& call = _calls[index];
  ++call.generation;
  call.owner = {};
  // Moved out first: the function's captures may cancel or ask for calls when destroyed.
  Fn fn = std::move(call.fn);
  call.fn = nullptr;
  _freeCalls.push_back(index);
}

}  // namespace engine
