#include "engine/tween/Tweens.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace detail {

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
  static TweenEngine& Get() {
    static TweenEngine engine;
    return engine;
  }

  Tween& NewTween(TweenKind kind, const TweenValue& end, float duration) {
    Tween* t = _tweens.Acquire(TweenKey{});
    t->_flags = Tween::kInUse;
    t->SetValueKind(kind, end, duration);
    Register(t);
    return *t;
  }

  Sequence& NewSequence() {
    Sequence* s = _sequences.Acquire(TweenKey{});
    s->_flags = Tween::kInUse;
    s->_kind = TweenKind::Sequence;
    s->_ease = Ease::Linear;
    Register(s);
    return *s;
  }

  void Update(float deltaTime, float unscaledDeltaTime) {
    if (_updating) {
      LogError("Tweens::Update was called from inside a tween callback; ignored");
      return;
    }
    _updating = true;
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
      Tween* t = _active[i];
      const uint32_t flags = t->_flags;
      if ((flags & (Tween::kKilled | Tween::kPaused | Tween::kNested)) || !(flags & Tween::kInUse)) continue;
      if ((flags & Tween::kHasTarget) && !t->TargetAlive()) {
        t->KillNow(true);  // the target is gone: touch nothing of it
        continue;
      }
      if (!(flags & Tween::kAdvanced)) t->_flags = flags | Tween::kAdvanced;
      const float dt = (flags & Tween::kUnscaled) ? unscaledDeltaTime : deltaTime;
      if (!StepRunningFloat(*t, flags, dt)) t->Advance(dt);
    }
    _updating = false;
    Compact();
  }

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

  [[nodiscard]] size_t ActiveCount() const {
    size_t n = 0;
    for (const auto* list : {&_active, &_pending})
      for (const Tween* t : *list) n += t->IsActive() && !(t->_flags & Tween::kNested) ? 1 : 0;
    return n;
  }

  void Reserve(size_t tweens, size_t sequences) {
    _tweens.Reserve(tweens, TweenKey{});
    _sequences.Reserve(sequences, TweenKey{});
    _active.reserve(tweens + sequences);
    _pending.reserve(tweens + sequences);
  }

  void Clear() {
    if (_updating) {
      LogError("Tweens::Clear was called from inside a tween callback; use Tweens::KillAll");
      return;
    }
    for (auto* list : {&_active, &_pending}) {
      for (Tween* t : *list) {
        if (!(t->_flags & Tween::kInUse) || (t->_flags & Tween::kNested)) continue;
        t->KillNow(true);
        Release(t);
      }
      list->clear();
    }
  }

 private:
  TweenEngine() = default;

  // The common case, done here without calls: a started float tween in the middle of a loop.
  // Returns false when the full path (delay, start, loop ends, other kinds) has to run.
  static bool StepRunningFloat(Tween& t, uint32_t flags, float dt) {
    constexpr uint32_t kRunning = Tween::kStarted | Tween::kDelayDone;
    if ((flags & kRunning) != kRunning || t._kind != TweenKind::Float) return false;
    const float pos = t._position + dt;
    if (!(pos < t._duration)) return false;
    t._position = pos;
    float u = pos / t._duration;
    float increments = 0;
    if (t._loopType == LoopType::Yoyo) {
      if (t._loopIndex & 1) u = 1.0f - u;
    } else if (t._loopType == LoopType::Incremental) {
      increments = static_cast<float>(t._loopIndex);
    }
    float e;
    switch (t._ease) {
      case Ease::Linear:
        e = u;
        break;
      case Ease::OutQuad:
        e = u * (2.0f - u);
        break;
      case Ease::InQuad:
        e = u * u;
        break;
      default:
        e = EaseValue(t._ease, u);
    }
    const float from = t._from.f[0];
    const float to = t._to.f[0];
    TweenValue v;
    v.f[0] = from * (1.0f - e) + to * e + (to - from) * increments;
    t._setter(v);
    if ((flags & Tween::kHasOnUpdate) && !(t._flags & Tween::kKilled)) t._cold->onUpdate();
    return true;
  }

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
  void Compact() {
    if (!Tween::s_listChanged && _pending.empty()) return;
    Tween::s_listChanged = false;
    size_t kept = 0;
    for (Tween* t : _active)
      if (Keep(t)) _active[kept++] = t;
    _active.resize(kept);
    for (Tween* t : _pending)
      if (Keep(t)) _active.push_back(t);
    _pending.clear();
  }

  bool Keep(Tween* t) {
    if (!(t->_flags & Tween::kInUse)) return false;  // already recycled with its sequence
    if (t->_flags & Tween::kNested) return false;    // now driven by its sequence
    if (t->_flags & Tween::kKilled) {
      Release(t);
      return false;
    }
    return true;
  }

  void Release(Tween* t) {
    if (t->IsSequence()) {
      auto* s = static_cast<Sequence*>(t);
      for (auto& step : s->_steps)
        if (step.tween) Release(step.tween);
      s->ClearSteps();
      s->ResetRecord();
      _sequences.Release(s);
      return;
    }
    t->ResetRecord();
    _tweens.Release(t);
  }

  RecordPool<Tween> _tweens;
  RecordPool<Sequence> _sequences;
  std::vector<Tween*> _active;   // update order is start order
  std::vector<Tween*> _pending;  // started during an update; join at its end
  bool _updating = false;
};

}  // namespace detail

Tween& Tweens::NewTween(TweenKind kind, const TweenValue& end, float duration) {
  return detail::TweenEngine::Get().NewTween(kind, end, duration);
}

void Tweens::SetJump(Tween& t, float power, int numJumps) {
  if (numJumps < 1) LogWarning("A jump tween needs at least one jump; it makes one");
  t._cold->jumpPower = power;
  t._cold->jumpCount = std::max(numJumps, 1);
}

Sequence& Tweens::Sequence() { return detail::TweenEngine::Get().NewSequence(); }

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  detail::TweenEngine::Get().Update(deltaTime, unscaledDeltaTime);
}

int Tweens::Kill(const Object& target, bool complete) { return Kill(target.Id(), complete); }

int Tweens::Kill(ObjectId target, bool complete) {
  if (!target) return 0;
  return detail::TweenEngine::Get().KillWhere(
      [target](const Tween& t) { return t._target == target || t._owner == target; }, complete);
}

int Tweens::KillById(uint64_t id, bool complete) {
  return detail::TweenEngine::Get().KillWhere([id](const Tween& t) { return t._cold->id == id; }, complete);
}

int Tweens::KillAll(bool complete) {
  return detail::TweenEngine::Get().KillWhere([](const Tween&) { return true; }, complete);
}

bool Tweens::IsTweening(const Object& target) {
  const ObjectId id = target.Id();
  return detail::TweenEngine::Get().Any([id](const Tween& t) { return t._target == id || t._owner == id; });
}

size_t Tweens::ActiveCount() { return detail::TweenEngine::Get().ActiveCount(); }

void Tweens::Reserve(size_t tweens, size_t sequences) {
  detail::TweenEngine::Get().Reserve(tweens, sequences);
}

void Tweens::Clear() { detail::TweenEngine::Get().Clear(); }

}  // namespace engine
