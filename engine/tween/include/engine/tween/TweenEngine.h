#pragma once
// The tween engine's state: pooled tween and sequence records and the update list. The running
// engine::Engine owns one; the static calls of Tweens (Tweens.h) reach it. How tweens behave is
// written in Tween.h and Tweens.h.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

// Records live in chunks that never move, so a Tween& and a TweenHandle stay valid memory for
// the whole run; a record is reused only after the engine has dropped every list entry to it.
template <class T>
class RecordPool {
 public:
  static constexpr size_t kChunk = 256;

  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;
  ~RecordPool() {
    for (T* chunk : _chunks) {
      for (size_t i = 0; i < kChunk; ++i) chunk[i].~T();
      ::operator delete (chunk, std::align_val_t{alignof(T)});
    }
  }

  T* Acquire(TweenKey key) {
    if (_free.empty()) Grow(key);
    T* t = _free.back();
    _free.pop_back();
    return t;
  }
  void Release(T* t) { _free.push_back(t); }
  void Reserve(size_t count, TweenKey key) {
    while (_chunks.size() * kChunk < count) Grow(key);
  }
  [[nodiscard]] size_t Capacity() const { return _chunks.size() * kChunk; }

 private:
  void Grow(TweenKey key) {
    T* chunk = static_cast<T*>(::operator new (sizeof(T) * kChunk, std::align_val_t{alignof(T)}));
    _colds.push_back(std::make_unique<TweenCold[]>(kChunk));
    TweenCold* cold = _colds.back().get();
    for (size_t i = 0; i < kChunk; ++i) ::new (static_cast<void*>(chunk + i)) T(key, cold + i);
    _chunks.push_back(chunk);
    _free.reserve(Capacity());
    // Handed out from the lowest address up, so tweens started together sit together in memory.
    for (size_t i = kChunk; i-- > 0;) _free.push_back(chunk + i);
  }

  std::vector<T*> _chunks;
  std::vector<std::unique_ptr<TweenCold[]>> _colds;
  std::vector<T*> _free;
};

class TweenEngine {
 public:
  TweenEngine() = default;
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  Tween& NewTween(TweenKind kind, const TweenValue& end, float duration);
  Sequence& NewSequence();
  // Frame step 7: every top-level tween, scaled ones by deltaTime, unscaled ones by the real delta.
  void Update(float deltaTime, float unscaledDeltaTime);

  template <class Pred>
  int KillWhere(Pred&& pred, bool complete) {
    int killed = 0;
    // Only tweens alive now are visited; tweens started by kill callbacks live on.
    const size_t active = _active.size();
    const size_t pending = _pending.size();
    for (size_t i = 0; i < active; ++i) killed += KillOne(_active[i], pred, complete);
    for (size_t i = 0; i < pending; ++i) killed += KillOne(_pending[i], pred, complete);
    return killed;
  }

  template <class Pred>
  bool Any(Pred&& pred) const {
    for (const auto* list : {&_active, &_pending})
      for (Tween* t : *list)
        if (t->IsActive() && !(t->_flags & Tween::kNested) && AnyIn(*t, pred)) return true;
    return false;
  }

  [[nodiscard]] size_t ActiveCount() const;
  void Reserve(size_t tweens, size_t sequences);

  // Counts the tweens that name an object (as target or owner) by the object's slot: a kill of an
  // object no tween names returns at once instead of visiting every tween. Tween::SetTarget and
  // Release keep the counts; a dead tween not yet recycled still counts, which only costs a walk.
  void CountTargets(const Tween& t, int delta) {
    for (const ObjectId id : {t._target, t._owner}) {
      if (!id) continue;
      if (id.index >= _targeted.size()) _targeted.resize(id.index + 1, 0);
      _targeted[id.index] += static_cast<uint32_t>(delta);
    }
  }
  [[nodiscard]] bool MayTarget(ObjectId id) const {
    return id && id.index < _targeted.size() && _targeted[id.index] != 0;
  }

  // Drops every tween at once without firing callbacks; the pools are kept.
  void Clear();

 private:
  // The common case, done here without calls: a started float tween in the middle of a loop.
  // Returns false when the full path (delay, start, loop ends, other kinds) has to run.
  static bool StepRunningFloat(Tween& t, uint32_t flags, float dt);

  void Register(Tween* t) { (_updating ? _pending : _active).push_back(t); }

  template <class Pred>
  int KillOne(Tween* t, Pred& pred, bool complete) {
    if (!t->IsActive() || (t->_flags & Tween::kNested)) return 0;
    if (pred(*t)) {
      t->Kill(complete);
      return 1;
    }
    return t->IsSequence() ? KillNested(*static_cast<Sequence*>(t), pred, complete) : 0;
  }

  template <class Pred>
  int KillNested(Sequence& s, Pred& pred, bool complete) {
    int killed = 0;
    for (size_t i = 0; i < s._steps.size(); ++i) {
      Tween* child = s._steps[i].tween;
      if (!child || !child->IsActive()) continue;
      if (pred(*child)) {
        if (!child->TargetAlive()) {
          child->KillNow(true);
        } else {
          if (complete) child->Goto(child->Span(), true);
          child->KillNow(false);
        }
        ++killed;
      } else if (child->IsSequence()) {
        killed += KillNested(*static_cast<Sequence*>(child), pred, complete);
      }
    }
    return killed;
  }

  template <class Pred>
  static bool AnyIn(const Tween& t, Pred& pred) {
    if (pred(t)) return true;
    if (!t.IsSequence()) return false;
    for (const auto& step : static_cast<const Sequence&>(t)._steps)
      if (step.tween && step.tween->IsActive() && AnyIn(*step.tween, pred)) return true;
    return false;
  }

  // Drops finished, killed and newly nested tweens from the update list, recycles the dead, then
  // takes in the tweens started during this update.
  void Compact();
  bool Keep(Tween* t);     // false for a tween that leaves the update list (recycled if dead)
  void Release(Tween* t);  // back to its pool, with the steps of a sequence

  RecordPool<Tween> _tweens;
  RecordPool<Sequence> _sequences;
  std::vector<Tween*> _active;      // update order is start order
  std::vector<Tween*> _pending;     // started during an update; join at its end
  std::vector<uint32_t> _targeted;  // by object slot: tweens naming it (CountTargets)
  bool _updating = false;
};

}  // namespace engine::detail
