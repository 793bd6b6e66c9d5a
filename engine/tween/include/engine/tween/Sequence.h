#pragma once
// A timeline of tweens, intervals and callbacks, itself a tween (delay, loops, ease, callbacks).
// Build it in the frame it is created, before its first update:
//
//   Sequence& s = Tweens::Sequence();
//   s.Append(DOScale(t, 0.9f, 0.05f)).Append(DOScale(t, 1.0f, 0.05f)).AppendCallback([this] { Fire(); });
//   s.SetLoops(-1).SetTarget(t);
//
// The timeline is evaluated in order of start time, so time left over when one step ends goes
// on into the next in the same update: a 0.3 s step then a 0.2 s step, advanced by 0.4 s, lands
// the first exactly on its end value and the second 0.1 s in. A nested tween takes its start
// value when the timeline reaches it. Nested tweens cannot be endless or speed-based; a nested
// tween whose target dies (or that Tweens::Kill(target) hits) drops out while the rest goes on.
// Callbacks fire when the timeline passes them going forward. Sequences default to linear ease.
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
 public:
  Sequence(detail::TweenKey key, detail::TweenCold* cold);

  // Adds the tween at the end of the timeline.
  Sequence& Append(Tween& tween);
  // Adds the tween at the start time of the step added last, so they play together.
  Sequence& Join(Tween& tween);
  Sequence& Insert(float at, Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything already added later by `seconds`.
  Sequence& PrependInterval(float seconds);
  template <class F>
  Sequence& AppendCallback(F&& fn) {
    AddCallback(_timelineLength, TweenCallback(std::forward<F>(fn)));
    return *this;
  }
  template <class F>
  Sequence& InsertCallback(float at, F&& fn) {
    AddCallback(at, TweenCallback(std::forward<F>(fn)));
    return *this;
  }

  // The common set-up calls, returning the sequence so that a chain can go on adding steps.
  Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
  Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Self(Tween::SetLoops(loops, type));
  }
  Sequence& SetUpdate(bool unscaledTime) { return Self(Tween::SetUpdate(unscaledTime)); }
  Sequence& SetTarget(const Object& target) { return Self(Tween::SetTarget(target)); }
  Sequence& SetTarget(const Object& target, const Object& owner) {
    return Self(Tween::SetTarget(target, owner));
  }
  Sequence& SetId(uint64_t id) { return Self(Tween::SetId(id)); }
  Sequence& Pause() { return Self(Tween::Pause()); }
  template <class F>
  Sequence& OnStart(F&& fn) {
    return Self(Tween::OnStart(std::forward<F>(fn)));
  }
  template <class F>
  Sequence& OnUpdate(F&& fn) {
    return Self(Tween::OnUpdate(std::forward<F>(fn)));
  }
  template <class F>
  Sequence& OnStepComplete(F&& fn) {
    return Self(Tween::OnStepComplete(std::forward<F>(fn)));
  }
  template <class F>
  Sequence& OnComplete(F&& fn) {
    return Self(Tween::OnComplete(std::forward<F>(fn)));
  }
  template <class F>
  Sequence& OnKill(F&& fn) {
    return Self(Tween::OnKill(std::forward<F>(fn)));
  }

  [[nodiscard]] size_t StepCount() const { return _steps.size(); }

 private:
  friend class Tween;
  friend class Tweens;
  friend class detail::TweenEngine;

  struct Step {
    float at = 0;            // start on the timeline, seconds
    Tween* tween = nullptr;  // null for a callback
    TweenCallback callback;
    float rendered = -1;  // local time the tween was last put at; -1 never
  };

  Sequence& Self(Tween&) { return *this; }
  [[nodiscard]] bool CanAdd(const char* what) const;
  void AddTween(float at, Tween& tween, const char* what);
  void AddCallback(float at, TweenCallback&& fn);
  void InsertStep(Step&& step);
  // Puts the timeline at p (seconds, 0..length), forward or backward from where it was.
  void RenderTimeline(float p);
  // Back to the start of the timeline, nested tweens to their start values (last step first).
  void Rewind();
  // A new loop starts: restart loops rewind; a yoyo's forward loops fire their callbacks again.
  void BeginLoop(int loopIndex) {
    if (_loopType != LoopType::Yoyo) {
      Rewind();
    } else if (!(loopIndex & 1)) {
      _timeline = -1;
    }
  }
  void KillChildren(bool silent);
  void ClearSteps();
  template <class Fn>
  void ForEachChild(Fn&& fn) const {
    for (const Step& step : _steps)
      if (step.tween) fn(*step.tween);
  }

  std::vector<Step> _steps;  // sorted by start time; keeps its capacity across pool reuse
  float _timelineLength = 0;
  float _lastStart = 0;  // start time of the step added last (for Join)
  float _timeline = -1;  // where the timeline was last rendered; -1 before the start
};

}  // namespace engine
