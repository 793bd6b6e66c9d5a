#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cstring>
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
    // Nothing resizes the two lists while they are walked: tweens started meanwhile wait in
    // _pending, and Reserve leaves them alone during an update.
    const size_t count = _lanes.size();
    Lane* const lanes = _lanes.data();
    const Entry* const entries = _entries.data();
    for (size_t i = 0; i < count; ++i) {
      Lane& lane = lanes[i];
      if (lane.bits & Lane::kLaned) {
        if ((lane.bits & Lane::kBound) && !TargetsAlive(lane)) [[unlikely]] {
          entries[i].tween->KillNow(true);  // leaves the lane; the target is gone: touch nothing of it
          continue;
        }
        // Most lanes are scaled and without OnUpdate: one test picks that path.
        if ((lane.bits & Lane::kSpecial) == 0) [[likely]] {
          if (StepLane<false>(lane, entries[i], deltaTime)) continue;
        } else if (StepLane<true>(lane, entries[i],
                                  (lane.bits & Lane::kUnscaled) ? unscaledDeltaTime : deltaTime)) {
          continue;
        }
        // A loop ends (or the tween does) in this step: the full path takes over.
        entries[i].tween->LeaveLane();
      }
      Tween* t = entries[i].tween;
      const uint32_t flags = t->_flags;
      if ((flags & (Tween::kKilled | Tween::kPaused | Tween::kNested)) || !(flags & Tween::kInUse)) continue;
      if ((flags & Tween::kHasTarget) && !t->TargetAlive()) {
        t->KillNow(true);  // the target is gone: touch nothing of it
        continue;
      }
      if (!(flags & Tween::kAdvanced)) t->_flags = flags | Tween::kAdvanced;
      const float dt = (flags & Tween::kUnscaled) ? unscaledDeltaTime : deltaTime;
      if (!StepRunningFloat(*t, flags, dt)) t->Advance(dt);
      EnterLane(i, *t);
    }
    _updating = false;
    Compact();
  }

  void LeaveLane(Tween& t) {
    Lane& lane = _lanes[static_cast<size_t>(t._lane)];
    t._position = lane.position;
    lane.bits = 0;
    t._lane = -1;
  }

  [[nodiscard]] float LanePosition(const Tween& t) const {
    return _lanes[static_cast<size_t>(t._lane)].position;
  }

  template <class Pred>
  int KillWhere(Pred&& pred, bool complete) {
    int killed = 0;
    // Only tweens alive now are visited; tweens started by kill callbacks live on.
    const size_t active = _entries.size();
    const size_t pending = _pending.size();
    for (size_t i = 0; i < active; ++i) killed += KillOne(_entries[i].tween, pred, complete);
    for (size_t i = 0; i < pending; ++i) killed += KillOne(_pending[i], pred, complete);
    return killed;
  }

  template <class Pred>
  bool Any(Pred&& pred) const {
    const auto visit = [&pred](const Tween* t) {
      return t->IsActive() && !(t->_flags & Tween::kNested) && AnyIn(*t, pred);
    };
    for (const Entry& e : _entries)
      if (visit(e.tween)) return true;
    for (const Tween* t : _pending)
      if (visit(t)) return true;
    return false;
  }

  [[nodiscard]] size_t ActiveCount() const {
    size_t n = 0;
    const auto counts = [](const Tween* t) { return t->IsActive() && !(t->_flags & Tween::kNested) ? 1 : 0; };
    for (const Entry& e : _entries) n += counts(e.tween);
    for (const Tween* t : _pending) n += counts(t);
    return n;
  }

  void Reserve(size_t tweens, size_t sequences) {
    _tweens.Reserve(tweens, TweenKey{});
    _sequences.Reserve(sequences, TweenKey{});
    _pending.reserve(tweens + sequences);
    if (_updating) return;  // the update list is being walked; it grows when the update ends
    _entries.reserve(tweens + sequences);
    _lanes.reserve(tweens + sequences);
  }

  void Clear() {
    if (_updating) {
      LogError("Tweens::Clear was called from inside a tween callback; use Tweens::KillAll");
      return;
    }
    const auto drop = [this](Tween* t) {
      if (!(t->_flags & Tween::kInUse) || (t->_flags & Tween::kNested)) return;
      t->KillNow(true);
      Release(t);
    };
    for (const Entry& e : _entries) drop(e.tween);
    for (Tween* t : _pending) drop(t);
    _entries.clear();
    _lanes.clear();
    _pending.clear();
  }

 private:
  TweenEngine() = default;

  // The update list is two arrays side by side, in start order. A running float tween also has
  // its state copied into its lane (one cache line: values, times, ease, setter, target ids), so
  // most updates read only the lane and never the tween record. Every change to the tween that the lane
  // copied, and every read of its position, takes it out of the lane first (Tween::LeaveLane); the first
  // update after that steps it from the record and puts it back.
  struct Entry {
    Tween* tween;
  };
  struct alignas(64) Lane {
    enum Bits : uint8_t {
      kLaned = 1 << 0,     // the rest of the lane is valid and holds the play position
      kBackward = 1 << 1,  // an odd loop of a yoyo
      kUnscaled = 1 << 2,
      kOnUpdate = 1 << 3,
      kBound = 1 << 4,    // has a target or owner: check them first
      kOwnCopy = 1 << 5,  // `setter` holds a copy of the callable, else a pointer to the tween's
      kSpecial = kUnscaled | kOnUpdate,
    };
    float from = 0;
    float to = 0;
    float position = 0;  // seconds into the current loop
    float duration = 0;
    float offset = 0;  // (to - from) × the finished loops of an incremental tween, else × 0
    Ease ease = Ease::Linear;
    uint8_t bits = 0;
    FloatSetterCall invoke = nullptr;
    alignas(void*) unsigned char setter[kLaneSetterBytes] = {};
    ObjectId target;  // copies for a bound lane's liveness check
    ObjectId owner;
  };
  static_assert(sizeof(Lane) == 64,
                "a lane is meant to stay one cache line: the update streams through them");

  [[nodiscard]] static bool TargetsAlive(const Lane& lane) {
    return (!lane.target || Object::IsAlive(lane.target)) && (!lane.owner || Object::IsAlive(lane.owner));
  }

  // The same step as StepRunningFloat, on the lane's copy (the same float operations in the same
  // order, so the values written are the same to the bit).
  template <bool kSpecial>
  [[gnu::always_inline]] static bool StepLane(Lane& lane, const Entry& entry, float dt) {
    const float pos = lane.position + dt;
    if (!(pos < lane.duration)) return false;
    lane.position = pos;
    float u = pos / lane.duration;
    if (lane.bits & Lane::kBackward) u = 1.0f - u;
    const float e = EaseFast(lane.ease, u);
    const float from = lane.from;
    const float to = lane.to;
    const float value = from * (1.0f - e) + to * e + lane.offset;
    // Read before the call, which may move the tween out of the lane.
    Tween* const t = kSpecial && (lane.bits & Lane::kOnUpdate) ? entry.tween : nullptr;
    void* setter = (lane.bits & Lane::kOwnCopy) ? static_cast<void*>(lane.setter)
                                                : *reinterpret_cast<void* const*>(lane.setter);
    lane.invoke(setter, value);  // may kill, pause or restart this tween: then it has left the lane
    if (kSpecial && t && !(t->_flags & Tween::kKilled)) t->_cold->onUpdate();
    return true;
  }

  // Copies a running float tween into lane i after a full step, when it is still in a loop.
  void EnterLane(size_t i, Tween& t) {
    constexpr uint32_t kNeed = Tween::kInUse | Tween::kStarted | Tween::kDelayDone | Tween::kAdvanced;
    constexpr uint32_t kNot = Tween::kKilled | Tween::kPaused | Tween::kNested;
    const uint32_t flags = t._flags;
    if (!lanesEnabled) return;
    if ((flags & (kNeed | kNot)) != kNeed || t._kind != TweenKind::Float || t._lane >= 0) return;
    if (!t._setter || !t._cold->floatSetter || !(t._duration > 0) || !(t._position < t._duration)) return;
    Lane& lane = _lanes[i];
    lane.from = t._from.f[0];
    lane.to = t._to.f[0];
    lane.position = t._position;
    lane.duration = t._duration;
    const float increments = t._loopType == LoopType::Incremental ? static_cast<float>(t._loopIndex) : 0.0f;
    lane.offset = (lane.to - lane.from) * increments;
    lane.ease = t._ease;
    lane.invoke = t._cold->floatSetter;
    uint8_t bits = Lane::kLaned;
    if (t._loopType == LoopType::Yoyo && (t._loopIndex & 1)) bits |= Lane::kBackward;
    if (flags & Tween::kUnscaled) bits |= Lane::kUnscaled;
    if (flags & Tween::kHasOnUpdate) bits |= Lane::kOnUpdate;
    if (flags & Tween::kHasTarget) bits |= Lane::kBound;
    if (flags & Tween::kLaneSetter) {
      bits |= Lane::kOwnCopy;
      std::memcpy(lane.setter, t._setter.storage(), kLaneSetterBytes);
    } else {
      void* const storage = t._setter.storage();
      std::memcpy(lane.setter, &storage, sizeof storage);
    }
    lane.bits = bits;
    lane.target = t._target;
    lane.owner = t._owner;
    t._lane = static_cast<int32_t>(i);
  }

  // The default ease first, then the other common ones; the same formulas as EaseValue.
  [[gnu::always_inline]] static float EaseFast(Ease ease, float u) {
    if (ease == Ease::OutQuad) [[likely]]
      return u * (2.0f - u);
    if (ease == Ease::Linear) return u;
    if (ease == Ease::InQuad) return u * u;
    return EaseValue(ease, u);
  }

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

  void Register(Tween* t) {
    if (_updating) {
      _pending.push_back(t);
      return;
    }
    _entries.push_back({t});
    _lanes.emplace_back();
  }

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
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
      // A tween in a lane is alive and top-level: dying or joining a sequence leaves the lane.
      const bool laned = (_lanes[i].bits & Lane::kLaned) != 0;
      if (!laned && !Keep(_entries[i].tween)) continue;
      if (kept != i) {
        _entries[kept] = _entries[i];
        _lanes[kept] = _lanes[i];
        if (laned) _entries[kept].tween->_lane = static_cast<int32_t>(kept);
      }
      ++kept;
    }
    _entries.resize(kept);
    _lanes.resize(kept);
    for (Tween* t : _pending) {
      if (!Keep(t)) continue;
      _entries.push_back({t});
      _lanes.emplace_back();
    }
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
  std::vector<Entry> _entries;   // update order is start order
  std::vector<Lane> _lanes;      // beside _entries, same index
  std::vector<Tween*> _pending;  // started during an update; join at its end
  bool _updating = false;

 public:
  bool lanesEnabled = true;
};

void SetUpdateLanes(bool enabled) { TweenEngine::Get().lanesEnabled = enabled; }

void LeaveLane(Tween& tween) { TweenEngine::Get().LeaveLane(tween); }
float LanePosition(const Tween& tween) { return TweenEngine::Get().LanePosition(tween); }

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
