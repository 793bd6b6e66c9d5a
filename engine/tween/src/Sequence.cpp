/*
 * Builds a timeline of nested tweens and callbacks and plays it to a given time. The adding
 * methods share CanAdd and keep the steps sorted by start time, with _timelineLength and _duration
 * equal after each addition. Playing comes from Tween::Render, which passes an eased time to
 * RenderTimeline; that moves the children with Tween::Goto. Building has to be finished before the
 * sequence first advances.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Sequence::Sequence(detail::TweenKey key, detail::TweenCold* cold) : Tween(key, cold) {}

Sequence& Sequence::Append(Tween& tween) {
  AddTween(_timelineLength, tween, "Append");
  return *this;
}

// Starts with the step added last. After appending 1 s and 2 s tweens, _lastStart is 1 and the
// length 3; joining a 0.5 s tween runs it from 1 to 1.5 and the length stays 3.
Sequence& Sequence::Join(Tween& tween) {
  AddTween(_lastStart, tween, "Join");
  return *this;
}

Sequence& Sequence::Insert(float at, Tween& tween) {
  AddTween(at, tween, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!CanAdd("AppendInterval")) return *this;
  // An interval adds no step, only length. A Join after it starts together with the gap, an Append
  // after the gap.
  _lastStart = _timelineLength;
  _timelineLength += seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
  _duration = _timelineLength;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!CanAdd("PrependInterval")) return *this;
  const float shift = seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
  // All steps move by the same amount, so the sort order holds.
  for (Step& step : _steps) step.at += shift;
  _lastStart += shift;
  _timelineLength += shift;
  _duration = _timelineLength;
  return *this;
}

bool Sequence::CanAdd(const char* what) const {
  if (!IsActive()) {
    LogError("Sequence::{}: the sequence is no longer active; nothing added", what);
    return false;
  }
  if (_flags & kAdvanced) {
    LogError("Sequence::{}: can't add to a Sequence that has started; build it in the frame it was created",
             what);
    return false;
  }
  return true;
}

void Sequence::AddTween(float at, Tween& tween, const char* what) {
  if (!CanAdd(what)) return;
  if (&tween == this) {
    LogError("Sequence::{}: a Sequence can't contain itself", what);
    return;
  }
  // The outermost sequence has no parent and would pass the check below, so the chain is walked
  // here; a cycle would make rendering and killing recurse without end.
  for (const Tween* p = _cold->parent; p; p = p->_cold->parent) {
    if (p == &tween) {
      LogError("Sequence::{}: a Sequence can't contain one of the Sequences it is inside", what);
      return;
    }
  }
  if (!tween.IsActive() || tween._cold->parent || (tween._flags & kAdvanced)) {
    LogError("Sequence::{}: the tween is dead, started or already nested; add tweens made in this frame",
             what);
    return;
  }
  if (tween._loops < 0) {
    LogWarning("Sequence::{}: a nested tween can't loop forever; it plays once (loop the Sequence instead)",
               what);
    tween._loops = 1;
  }
  if (tween._flags & kSpeedBased) {
    LogWarning("Sequence::{}: a nested tween can't be speed-based; its speed is read as a duration", what);
    tween._flags &= ~kSpeedBased;
  }
  tween._cold->parent = this;
  tween._flags = (tween._flags & ~kPaused) | kNested;
  // The tween now belongs to this sequence instead of the top level; KillNow sets the same flag.
  s_listChanged = true;
  at = at > 0 && std::isfinite(at) ? at : 0.0f;
  Step step;
  step.at = at;
  step.tween = &tween;
  InsertStep(std::move(step));
  _lastStart = at;
  // Span() is read now, so the child's delay, loops and duration must be set before it is added.
  _timelineLength = std::max(_timelineLength, at + tween.Span());
  _duration = _timelineLength;
}

void Sequence::AddCallback(float at, TweenCallback&& fn) {
  if (!CanAdd("AppendCallback/InsertCallback")) return;
  at = at > 0 && std::isfinite(at) ? at : 0.0f;
  Step step;
  step.at = at;
  step.callback = std::move(fn);
  InsertStep(std::move(step));
  _lastStart = at;
  _timelineLength = std::max(_timelineLength, at);
  _duration = _timelineLength;
}

void Sequence::InsertStep(Step&& step) {
  // After every step that starts at the same time or earlier: equal times keep the order added.
  auto it = std::upper_bound(_steps.begin(), _steps.end(), step.at,
                             [](float at, const Step& s) { return at < s.at; });
  _steps.insert(it, std::move(step));
}

void Sequence::RenderTimeline(float p) {
  const float old = _timeline;
  _timeline = p;
  if (p >= old) {
    for (size_t i = 0; i < _steps.size(); ++i) {
      Step& step = _steps[i];
      if (!step.tween) {
        // Fires for times after old and up to p, so moving 0.4 to 0.5 to 0.6 fires a callback at
        // 0.5 once. The initial -1 lets one at time 0 fire.
        if (step.callback && step.at > old && step.at <= p) step.callback();
      } else {
        Tween& t = *step.tween;
        const float lt = p - step.at;
        if ((t._flags & kKilled) || lt < 0) continue;
        // Compared with the same sum that set the timeline's length, so the last step ends exactly.
        const float local = p >= step.at + t.Span() ? t.Span() : lt;
        // A finished child stays at its span and is not rendered again.
        if (local == step.rendered) continue;
        if (!t.TargetAlive()) {
          t.KillNow(true);
          continue;
        }
        step.rendered = local;
        t.Goto(local, true);
      }
      // The callbacks run above may have killed this sequence.
      if (_flags & kKilled) return;
    }
    return;
  }
  // Backwards (the return half of a yoyo loop): later steps first, callbacks stay silent.
  for (size_t i = _steps.size(); i-- > 0;) {
    Step& step = _steps[i];
    if (!step.tween) continue;
    Tween& t = *step.tween;
    if ((t._flags & kKilled) || !(t._flags & kStarted)) continue;
    const float local = p >= step.at + t.Span() ? t.Span() : std::max(p - step.at, 0.0f);
    if (local == step.rendered) continue;
    if (!t.TargetAlive()) {
      t.KillNow(true);
      continue;
    }
    step.rendered = local;
    t.Goto(local, false);
    if (_flags & kKilled) return;
  }
}

void Sequence::Rewind() {
  for (size_t i = _steps.size(); i-- > 0;) {
    Step& step = _steps[i];
    if (!step.tween) continue;
    Tween& t = *step.tween;
    if ((t._flags & kKilled) || !(t._flags & kStarted)) {
      // A child that has not begun has no start value to return to; -1 makes the next pass render
      // it even at local time 0.
      step.rendered = -1;
      continue;
    }
    if (!t.TargetAlive()) {
      t.KillNow(true);
      continue;
    }
    t.Goto(0, false);
    t._flags &= ~kComplete;
    step.rendered = 0;
    if (_flags & kKilled) return;
  }
  // Before time 0, so callbacks placed at 0 fire again.
  _timeline = -1;
}

void Sequence::KillChildren(bool silent) {
  for (size_t i = 0; i < _steps.size(); ++i)
    if (Tween* t = _steps[i].tween) t->KillNow(silent);
}

void Sequence::ClearSteps() {
  // Drops the pointers only, the tweens are not killed here. _duration is left to
  // Tween::ResetRecord.
  _steps.clear();
  _timelineLength = 0;
  _lastStart = 0;
  _timeline = -1;
}

}  // namespace engine
