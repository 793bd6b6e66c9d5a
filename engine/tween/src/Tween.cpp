/*
 * Runs the life of a pooled tween from set-up to reuse. A top-level tween is driven by Advance
 * with elapsed time, a nested one by Goto with an absolute time from its sequence; both call Begin
 * once, then Render, which eases the progress and ends in ApplyValue and the setter, or in the
 * timeline of a sequence. User callbacks may kill the tween, so kKilled is tested again before a
 * step carries on. KillNow only marks the record; ResetRecord wipes it later and raises the
 * generation, which makes old handles stale.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Installed.h"
#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenEngine.h"

namespace engine {

// ---- TweenHandle ----

TweenHandle::TweenHandle(const Tween& tween)
    : _tween(const_cast<Tween*>(&tween)), _generation(tween._cold->generation) {}

// The generation catches a record that was reused for another tween, IsActive() one that was
// killed but not yet reset. The record is read even after the tween's death, so pooled records
// must stay in memory as long as handles to them are used.
Tween* TweenHandle::Get() const {
  return _tween && _tween->_cold->generation == _generation && _tween->IsActive() ? _tween : nullptr;
}
bool TweenHandle::IsActive() const { return Get() != nullptr; }
bool TweenHandle::IsPlaying() const { return Get() && _tween->IsPlaying(); }
float TweenHandle::Elapsed(bool includeLoops) const { return Get() ? _tween->Elapsed(includeLoops) : 0.0f; }
void TweenHandle::Kill(bool complete) const {
  if (Tween* t = Get()) t->Kill(complete);
}
void TweenHandle::Complete() const {
  if (Tween* t = Get()) t->Complete();
}
void TweenHandle::Pause() const {
  if (Tween* t = Get()) t->Pause();
}
void TweenHandle::Play() const {
  if (Tween* t = Get()) t->Play();
}
void TweenHandle::Restart() const {
  if (Tween* t = Get()) t->Restart();
}

// ---- set-up ----

Tween& Tween::SetEase(Ease ease) {
  _ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (_flags & kAdvanced) {
    LogWarning("Tween::SetDelay after the tween has started is ignored; set the delay when creating it");
    return *this;
  }
  _cold->delay = seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
  // Only a positive delay reopens the delay phase. Going back to 0 afterwards does no harm: the
  // first Advance finds the delay used up and passes on all its time.
  if (_cold->delay > 0) _flags &= ~kDelayDone;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1, endless, and 0 becomes 1.
  _loops = loops < 0 ? -1 : std::max(loops, 1);
  _loopType = type;
  if (_loops < 0 && _cold->parent) {
    LogWarning("A tween inside a Sequence cannot loop forever; it plays once (loop the Sequence instead)");
    _loops = 1;
  }
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  // A sequence needs the length of its children while it is built, but a speed turns into a
  // duration only in Begin.
  if (speedBased && (_cold->parent || IsSequence())) {
    LogWarning("SetSpeedBased is ignored on a Sequence and inside one; give a duration instead");
    return *this;
  }
  if (_flags & kStarted) {
    LogWarning("SetSpeedBased after the tween has started is ignored");
    return *this;
  }
  if (speedBased) {
    _flags |= kSpeedBased;
  } else {
    _flags &= ~kSpeedBased;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (unscaledTime) {
    _flags |= kUnscaled;
  } else {
    _flags &= ~kUnscaled;
  }
  return *this;
}

Tween& Tween::SetTarget(const Object& target) { return SetTarget(target.Id(), ObjectId{}); }
Tween& Tween::SetTarget(const Object& target, const Object& owner) {
  return SetTarget(target.Id(), owner.Id());
}
Tween& Tween::SetTarget(ObjectId target, ObjectId owner) {
  detail::TweenEngine& engine = Installed<detail::TweenEngine>::Get();
  // The old ids must be counted out before they are overwritten, and the new ones counted in
  // afterwards, or the engine's counts drift.
  engine.CountTargets(*this, -1);
  _target = target;
  _owner = owner;
  engine.CountTargets(*this, 1);
  if (_target || _owner) {
    _flags |= kHasTarget;
  } else {
    _flags &= ~kHasTarget;
  }
  return *this;
}

Tween& Tween::SetId(uint64_t id) {
  _cold->id = id;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (relative) {
    _flags |= kRelative;
  } else {
    _flags &= ~kRelative;
  }
  return *this;
}

void Tween::SetValueKind(TweenKind kind, const TweenValue& end, float duration) {
  _kind = kind;
  _to = end;
  // A zero, negative or non-finite duration becomes 0, which Advance treats as ending at once. For
  // a speed-based tween this field holds the speed until Begin.
  _duration = duration > 0 && std::isfinite(duration) ? duration : 0.0f;
}

void Tween::SetFromValue(TweenKind kind, const TweenValue& start, bool applyNow) {
  // A jump tween takes its start as a plain Vector3, the one mismatch of kinds allowed.
  const bool jumpFromVector = _kind == TweenKind::Jump && kind == TweenKind::Vector3;
  if (kind != _kind && !jumpFromVector) {
    LogError("Tween::From: the start value's type does not match the tween's value; ignored");
    return;
  }
  if (_flags & kStarted) {
    LogWarning("Tween::From after the tween has started is ignored");
    return;
  }
  _from = start;
  // Makes Begin use this start instead of calling the getter.
  _flags |= kHasFrom;
  // Shows the start value straight away, even while a delay is still to run.
  if (applyNow && _setter && TargetAlive()) _setter(_from);
}

// ---- control ----

Tween& Tween::Pause() {
  if (_cold->parent) {
    LogWarning("A tween inside a Sequence is paused with its Sequence");
    return *this;
  }
  if (IsActive()) _flags |= kPaused;
  return *this;
}

Tween& Tween::Play() {
  if (IsActive()) _flags &= ~kPaused;
  return *this;
}

Tween& Tween::Restart() {
  if (_cold->parent) {
    LogWarning("A tween inside a Sequence is restarted with its Sequence");
    return *this;
  }
  if (!IsActive()) return *this;
  if (!TargetAlive()) {
    KillNow(true);
    return *this;
  }
  _flags &= ~(kPaused | kComplete);
  _cold->delayElapsed = 0;
  if (_cold->delay > 0) _flags &= ~kDelayDone;
  // kStarted stays set, so Begin does not run again: start and end values are kept and OnStart is
  // not repeated. A tween with a delay shows its start value while it waits again.
  if (_flags & kStarted) {
    _loopIndex = 0;
    _position = 0;
    if (IsSequence()) {
      static_cast<Sequence*>(this)->Rewind();
    } else {
      Render(0, 0);
    }
  }
  return *this;
}

void Tween::Complete() {
  if (_cold->parent) {
    LogWarning("A tween inside a Sequence is completed with its Sequence");
    return;
  }
  if (!IsActive()) return;
  if (!TargetAlive()) {
    KillNow(true);
    return;
  }
  _flags &= ~kPaused;
  if (!(_flags & kDelayDone)) {
    _cold->delayElapsed = _cold->delay;
    _flags |= kDelayDone;
  }
  if (!(_flags & kStarted) && !Begin()) return;
  // An endless tween completes at the end of the loop it is in.
  if (_loops < 0) _loops = _loopIndex + 1;
  // With 3 loops of 2 s, loop index 1 and position 0.5, this is 2 * 2 - 0.5 + 1 = 4.5. The extra
  // second keeps rounding from stopping short of the end.
  const float remaining =
      static_cast<float>(_loops - _loopIndex) * _duration - _position + 1.0f;  // a second past the end
  Advance(remaining);
  if (IsActive()) Finish();
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  // A nested tween is only killed, since its sequence decides about completion.
  if (complete && !_cold->parent) {
    Complete();  // dies at the end
    if (!IsActive()) return;
  }
  // With the target gone the kill is silent, so OnKill does not run.
  KillNow(!TargetAlive());
}

// ---- state ----

float Tween::Elapsed(bool includeLoops) const {
  if (!(_flags & kStarted)) return 0.0f;
  return includeLoops ? static_cast<float>(_loopIndex) * _duration + _position : _position;
}

float Tween::Duration(bool includeLoops) const {
  // Before a speed-based tween begins, this is still its speed.
  if (!includeLoops) return _duration;
  return _loops < 0 ? -1.0f : static_cast<float>(_loops) * _duration;
}

// At the end _loopIndex rests on the last loop, 2 out of 3, so a completed tween reports _loops
// instead.
int Tween::CompletedLoops() const { return (_flags & kComplete) ? std::max(_loops, 1) : _loopIndex; }

// ---- driving ----

bool Tween::Begin() {
  // Set before any callback, so that OnStart cannot cause a second Begin. Returns false if OnStart
  // killed the tween, and the caller must then stop.
  _flags |= kStarted;
  if (!IsSequence()) {
    if (!(_flags & kHasFrom)) {
      if (_cold->getter) {
        _from = _cold->getter();
      } else {
        // With neither a start value nor a getter the tween holds its end value throughout.
        _from = _to;
      }
    }
    // Turns the offset into an absolute end, so it needs _from first: start 10 and offset 5 give
    // 15. A rotation offset is multiplied on the right and so turns about the object's own axes.
    if (_flags & kRelative) {
      if (_kind == TweenKind::Integer) {
        _to.i += _from.i;
      } else if (_kind == TweenKind::Quaternion) {
        const auto q = glm::normalize(detail::TweenTraits<Quaternion>::From(_from) *
                                      detail::TweenTraits<Quaternion>::From(_to));
        _to = detail::TweenTraits<Quaternion>::To(q);
      } else {
        for (int i = 0; i < 4; ++i) _to.f[i] += _from.f[i];
      }
    }
    // Comes after the relative step, so the distance is measured to the final end: 10 units at
    // speed 4 take 2.5 s.
    if (_flags & kSpeedBased) {
      float distance = 0;
      switch (_kind) {
        case TweenKind::Float:
          distance = std::abs(_to.f[0] - _from.f[0]);
          break;
        case TweenKind::Integer:
          distance = static_cast<float>(std::llabs(_to.i - _from.i));
          break;
        case TweenKind::Quaternion:
          distance = math::Angle(detail::TweenTraits<Quaternion>::From(_from),
                                 detail::TweenTraits<Quaternion>::From(_to));
          break;
        // A jump lands here too and counts its straight line, not the height of its hops.
        default: {
          float sum = 0;
          for (int i = 0; i < 4; ++i) sum += (_to.f[i] - _from.f[i]) * (_to.f[i] - _from.f[i]);
          distance = std::sqrt(sum);
        }
      }
      const float speed = _duration;
      if (speed <= 0)
        LogWarning("A speed-based tween needs a speed above 0 (units per second); it ends at once");
      _duration = speed > 0 ? distance / speed : 0.0f;
    }
  }
  if (_cold->onStart) {
    _cold->onStart();
    if (_flags & kKilled) return false;
  }
  return true;
}

// Full length on a parent's timeline: a delay of 0.5 and 3 loops of 2 s make 6.5. An endless count
// is taken as one loop.
float Tween::Span() const { return _cold->delay + static_cast<float>(std::max(_loops, 1)) * _duration; }

// Returns the time left over after the end, or 0 while the tween runs on or was killed. At
// position 0.9 of 1 s, a step of 0.3 finishes it and returns 0.2.
float Tween::Advance(float dt) {
  if (!(_flags & kDelayDone)) {
    _cold->delayElapsed += dt;
    if (_cold->delayElapsed < _cold->delay) return 0.0f;
    // Time beyond the delay goes to the tween: delay 0.5, elapsed 0.4 and a step of 0.3 leave 0.2
    // to play.
    dt = _cold->delayElapsed - _cold->delay;
    _cold->delayElapsed = _cold->delay;
    _flags |= kDelayDone;
  }
  if (!(_flags & kStarted) && !Begin()) return 0.0f;
  const bool endless = _loops < 0;

  // Kept apart because the loop below would never end with a duration of 0.
  if (_duration <= 0) {
    // Loops of no length: an endless one plays one loop per update, a finite one all at once.
    if (endless) {
      Render(_loopIndex, 0);
      if (_flags & kKilled) return 0.0f;
      if (_flags & kHasOnUpdate) _cold->onUpdate();
      if (_flags & kKilled) return 0.0f;
      ++_loopIndex;
      if (IsSequence()) static_cast<Sequence*>(this)->BeginLoop(_loopIndex);
      if (_cold->onStepComplete) _cold->onStepComplete();
      return 0.0f;
    }
    // Goes directly to the last loop, so OnStepComplete fires once for all of them.
    _loopIndex = _loops - 1;
    _position = 0;
    Render(_loopIndex, 0);
    if (_flags & kKilled) return 0.0f;
    if (_flags & kHasOnUpdate) _cold->onUpdate();
    if (_flags & kKilled) return 0.0f;
    if (_cold->onStepComplete) _cold->onStepComplete();
    if (_flags & kKilled) return 0.0f;
    Finish();
    return dt;
  }

  float pos = _position + dt;
  while (pos >= _duration) {
    if (!endless && _loopIndex >= _loops - 1) {
      // Set to the exact end, so the last value rendered does not depend on the size of the step.
      _position = _duration;
      Render(_loopIndex, _duration);
      if (_flags & kKilled) return 0.0f;
      if (_flags & kHasOnUpdate) _cold->onUpdate();
      if (_flags & kKilled) return 0.0f;
      if (_cold->onStepComplete) _cold->onStepComplete();
      if (_flags & kKilled) return 0.0f;
      Finish();
      return pos - _duration;
    }
    // A loop ends here. A sequence plays out the end of its timeline first.
    if (IsSequence()) {
      Render(_loopIndex, _duration);
      if (_flags & kKilled) return 0.0f;
    }
    pos -= _duration;
    // Far more time than one loop (a long stall): skip whole loops instead of playing them.
    if (pos >= 2.0f * _duration) {
      // With 1 s loops and pos = 5.3, skip is 4 and pos becomes 1.3, so one more loop is still
      // played normally. Skipped loops fire no OnStepComplete.
      int skip = static_cast<int>(pos / _duration) - 1;
      // Stops short of the last loop, which has to go through the branch above to finish.
      if (!endless) skip = std::min(skip, _loops - 2 - _loopIndex);
      if (_loopType == LoopType::Yoyo && (skip & 1)) --skip;  // keep the direction of play
      if (skip > 0) {
        _loopIndex += skip;
        pos -= static_cast<float>(skip) * _duration;
      }
    }
    ++_loopIndex;
    if (IsSequence()) static_cast<Sequence*>(this)->BeginLoop(_loopIndex);
    if (_flags & kKilled) return 0.0f;
    if (_cold->onStepComplete) _cold->onStepComplete();
    if (_flags & kKilled) return 0.0f;
  }
  _position = pos;
  // A plain tween is rendered once per update here, however many loops the step crossed.
  Render(_loopIndex, pos);
  if (_flags & kKilled) return 0.0f;
  if (_flags & kHasOnUpdate) _cold->onUpdate();
  return 0.0f;
}

// Moves a nested tween to a time on its own span, delay included. With forward false neither
// OnStepComplete nor OnComplete fires, but OnUpdate still does.
void Tween::Goto(float localTime, bool forward) {
  if (localTime < _cold->delay) {
    // Going back into the delay puts a tween that has played at its start value, and does so once.
    if ((_flags & kStarted) && (_loopIndex != 0 || _position != 0)) {
      _loopIndex = 0;
      _position = 0;
      _flags &= ~kComplete;
      Render(0, 0);
      if (!(_flags & kKilled) && (_flags & kHasOnUpdate)) _cold->onUpdate();
    }
    return;
  }
  _flags |= kDelayDone | kAdvanced;
  if (!(_flags & kStarted) && !Begin()) return;
  const int loops = std::max(_loops, 1);
  const float t = localTime - _cold->delay;
  const bool atEnd = t >= static_cast<float>(loops) * _duration;
  int loopIndex;
  float pos;
  if (atEnd || _duration <= 0) {
    loopIndex = loops - 1;
    pos = _duration;
  } else {
    // The limits guard against rounding in the division, which could give a loop or a position
    // past the end.
    loopIndex = std::min(static_cast<int>(t / _duration), loops - 1);
    pos = std::min(t - static_cast<float>(loopIndex) * _duration, _duration);
  }
  // A nested sequence plays out each loop it passes.
  while (forward && _loopIndex < loopIndex) {
    if (IsSequence()) {
      Render(_loopIndex, _duration);
      if (_flags & kKilled) return;
      static_cast<Sequence*>(this)->BeginLoop(_loopIndex + 1);
    }
    ++_loopIndex;
    if (_cold->onStepComplete) _cold->onStepComplete();
    if (_flags & kKilled) return;
  }
  _loopIndex = loopIndex;
  _position = pos;
  Render(loopIndex, pos);
  if (_flags & kKilled) return;
  if (_flags & kHasOnUpdate) _cold->onUpdate();
  if (_flags & kKilled) return;
  if (atEnd) {
    // kComplete lets OnComplete fire once for each arrival at the end. The tween is not killed, so
    // its sequence can play it again in the next loop.
    if (forward && !(_flags & kComplete)) {
      _flags |= kComplete;
      if (_cold->onStepComplete) _cold->onStepComplete();
      if (_flags & kKilled) return;
      if (_cold->onComplete) _cold->onComplete();
    }
  } else {
    _flags &= ~kComplete;
  }
}

void Tween::Render(int loopIndex, float position) {
  if (IsSequence()) {
    auto* s = static_cast<Sequence*>(this);
    const bool backward = _loopType == LoopType::Yoyo && (loopIndex & 1);
    float u = _duration > 0 ? position / _duration : 1.0f;
    // Mirrored before easing, so the way back retraces the way out: a quarter into an odd loop
    // gives 0.75.
    if (backward) u = 1.0f - u;
    const float p = _ease == Ease::Linear ? u * _duration : EaseValue(_ease, u) * _duration;
    // Back and elastic eases leave 0..1, but the timeline has nothing outside 0.._duration.
    s->RenderTimeline(std::clamp(p, 0.0f, _duration));
    return;
  }
  float u = _duration > 0 ? position / _duration : 1.0f;
  if (_loopType == LoopType::Yoyo && (loopIndex & 1)) u = 1.0f - u;
  ApplyValue(EaseValue(_ease, u), _loopType == LoopType::Incremental ? loopIndex : 0);
}

void Tween::ApplyValue(float e, int increments) {
  TweenValue v;
  const float a = 1.0f - e;  // from * a + to * e lands exactly on both ends
  switch (_kind) {
    case TweenKind::Float:
      v.f[0] = _from.f[0] * a + _to.f[0] * e;
      // Shifts by the whole change for each finished loop: from 0 to 10 in loop index 2, e = 0.5
      // gives 5 + 20 = 25.
      if (increments) v.f[0] += (_to.f[0] - _from.f[0]) * static_cast<float>(increments);
      break;
    case TweenKind::Integer: {
      const double change = static_cast<double>(_to.i - _from.i);
      // Computed in double because a float cannot hold large integers exactly. Halves round away
      // from zero: 0 to 3 at e = 0.5 gives 2.
      v.i = _from.i + std::llround(change * static_cast<double>(e)) + (_to.i - _from.i) * increments;
      break;
    }
    case TweenKind::Quaternion: {
      const Quaternion q = glm::slerp(detail::TweenTraits<Quaternion>::From(_from),
                                      detail::TweenTraits<Quaternion>::From(_to), e);
      v = detail::TweenTraits<Quaternion>::To(glm::normalize(q));
      break;
    }
    case TweenKind::Jump: {
      for (int i = 0; i < 3; ++i) v.f[i] = _from.f[i] * a + _to.f[i] * e;
      v.f[3] = 0;
      if (increments)
        for (int i = 0; i < 3; ++i) v.f[i] += (_to.f[i] - _from.f[i]) * static_cast<float>(increments);
      // Each hop is a parabola: up like out-quad, down like in-quad, `power` high at its middle.
      const float hops = e * static_cast<float>(_cold->jumpCount);
      const float phase = hops - std::floor(hops);
      // Where an overshooting ease takes e outside 0..1, no hop is added.
      if (e > 0 && e < 1) v.f[1] += _cold->jumpPower * 4.0f * phase * (1.0f - phase);
      break;
    }
    default:
      for (int i = 0; i < 4; ++i) v.f[i] = _from.f[i] * a + _to.f[i] * e;
      if (increments)
        for (int i = 0; i < 4; ++i) v.f[i] += (_to.f[i] - _from.f[i]) * static_cast<float>(increments);
      break;
  }
  if (_setter) _setter(v);
}

void Tween::Finish() {
  // Set before OnComplete, so CompletedLoops already reports the full count inside the callback.
  // OnKill follows OnComplete.
  _flags |= kComplete;
  if (_cold->onComplete) {
    _cold->onComplete();
    if (_flags & kKilled) return;
  }
  KillNow(false);
}

void Tween::KillNow(bool silent) {
  if (_flags & kKilled) return;
  // Marked first, so a further kill from OnKill or from a child returns at once. Callbacks and
  // values stay in place, because callers up the stack still read this record.
  _flags |= kKilled;
  s_listChanged = true;
  if (IsSequence()) static_cast<Sequence*>(this)->KillChildren(silent);
  if (!silent && _cold->onKill) _cold->onKill();
}

void Tween::ResetRecord() {
  const uint32_t generation = _cold->generation + 1;
  // Resetting the callables lets go of whatever they captured.
  _setter.Reset();
  _cold->getter.Reset();
  _cold->onStart.Reset();
  _cold->onUpdate.Reset();
  _cold->onStepComplete.Reset();
  _cold->onComplete.Reset();
  _cold->onKill.Reset();
  _flags = 0;
  _kind = TweenKind::None;
  _ease = kDefaultEase;
  _position = 0;
  _duration = 0;
  _loopIndex = 0;
  _from = {};
  _to = {};
  _target = {};
  _owner = {};
  _loops = 1;
  _loopType = LoopType::Restart;
  _cold->delay = 0;
  _cold->delayElapsed = 0;
  _cold->jumpPower = 0;
  _cold->jumpCount = 0;
  // Skips 0 when the counter wraps, so a reset record never carries generation 0.
  _cold->generation = generation == 0 ? 1 : generation;
  _cold->id = 0;
  _cold->parent = nullptr;
}

}  // namespace engine
