/*
 * Hands out pooled tweens and sequences, steps the live ones on each Update and returns killed
 * ones to their pools. Killed records stay in the lists until Compact runs after the loop, which
 * also moves pending entries into the active list. Tweens nested in a sequence are skipped by the
 * loop and dropped from the lists, since their sequence drives them and releases them with itself.
 */
#include "engine/tween/TweenEngine.h"

#include "engine/core/Log.h"

namespace engine::detail {

Tween& TweenEngine::NewTween(TweenKind kind, const TweenValue& end, float duration) {
  Tween* t = _tweens.Acquire(TweenKey{});
  t->_flags = Tween::kInUse;
  t->SetValueKind(kind, end, duration);
  Register(t);
  return *t;
}

Sequence& TweenEngine::NewSequence() {
  Sequence* s = _sequences.Acquire(TweenKey{});
  s->_flags = Tween::kInUse;
  s->_kind = TweenKind::Sequence;
  s->_ease = Ease::Linear;
  Register(s);
  return *s;
}

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
  if (_updating) {
    LogError("Tweens::Update was called from inside a tween callback; ignored");
    return;
  }
  _updating = true;
  // The count is fixed before any callback runs, so an entry appended during the loop is not
  // stepped in this pass.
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

size_t TweenEngine::ActiveCount() const {
  size_t n = 0;
  for (const auto* list : {&_active, &_pending})
    for (const Tween* t : *list) n += t->IsActive() && !(t->_flags & Tween::kNested) ? 1 : 0;
  return n;
}

void TweenEngine::Reserve(size_t tweens, size_t sequences) {
  _tweens.Reserve(tweens, TweenKey{});
  _sequences.Reserve(sequences, TweenKey{});
  _active.reserve(tweens + sequences);
  _pending.reserve(tweens + sequences);
}

void TweenEngine::Clear() {
  if (_updating) {
    LogError("Tweens::Clear was called from inside a tween callback; use Tweens::KillAll");
    return;
  }
  for (auto* list : {&_active, &_pending}) {
    for (Tween* t : *list) {
      // A nested tween is released through its sequence, so releasing it here too would return it
      // to the pool twice.
      if (!(t->_flags & Tween::kInUse) || (t->_flags & Tween::kNested)) continue;
      t->KillNow(true);
      Release(t);
    }
    list->clear();
  }
}

bool TweenEngine::StepRunningFloat(Tween& t, uint32_t flags, float dt) {
  constexpr uint32_t kRunning = Tween::kStarted | Tween::kDelayDone;
  if ((flags & kRunning) != kRunning || t._kind != TweenKind::Float) return false;
  const float pos = t._position + dt;
  // Returns before _position is written, so Advance can apply the whole dt itself and handle the
  // end of the loop.
  if (!(pos < t._duration)) return false;
  t._position = pos;
  float u = pos / t._duration;
  float increments = 0;
  if (t._loopType == LoopType::Yoyo) {
    // Odd loops run backwards, and the flip comes before easing: u 0.25 becomes 0.75.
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
  // Incremental loops shift by the full range per finished loop: from 2 to 5, e 0.5, loop index 2
  // gives 3.5 + 6 = 9.5.
  v.f[0] = from * (1.0f - e) + to * e + (to - from) * increments;
  t._setter(v);
  // Reads the live flags, not the earlier copy, because the setter may have killed the tween.
  if ((flags & Tween::kHasOnUpdate) && !(t._flags & Tween::kKilled)) t._cold->onUpdate();
  return true;
}

void TweenEngine::Compact() {
  if (!Tween::s_listChanged && _pending.empty()) return;
  Tween::s_listChanged = false;
  // Survivors slide down in place; kept never passes the read position, so order holds and nothing
  // unread is overwritten.
  size_t kept = 0;
  for (Tween* t : _active)
    if (Keep(t)) _active[kept++] = t;
  _active.resize(kept);
  for (Tween* t : _pending)
    if (Keep(t)) _active.push_back(t);
  _pending.clear();
}

bool TweenEngine::Keep(Tween* t) {
  if (!(t->_flags & Tween::kInUse)) return false;  // already recycled with its sequence
  if (t->_flags & Tween::kNested) return false;    // now driven by its sequence
  if (t->_flags & Tween::kKilled) {
    Release(t);
    return false;
  }
  return true;
}

void TweenEngine::Release(Tween* t) {
  if (t->IsSequence()) {
    auto* s = static_cast<Sequence*>(t);
    // Children go first, recursing into nested sequences, while the steps still hold their
    // pointers.
    for (auto& step : s->_steps)
      if (step.tween) Release(step.tween);
    s->ClearSteps();
    CountTargets(*s, -1);
    s->ResetRecord();
    _sequences.Release(s);
    return;
  }
  CountTargets(*t, -1);
  t->ResetRecord();
  _tweens.Release(t);
}

}  // namespace engine::detail
