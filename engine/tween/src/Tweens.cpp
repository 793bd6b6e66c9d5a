/*
 * Static front for the tween engine: every call fetches the installed engine and forwards to it,
 * so no tween state is kept here. Calls about one object first ask MayTarget, and pass a predicate
 * over the tweens only if it says yes.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Installed.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {
detail::TweenEngine& State() { return Installed<detail::TweenEngine>::Get(); }
}  // namespace

Tween& Tweens::NewTween(TweenKind kind, const TweenValue& end, float duration) {
  return State().NewTween(kind, end, duration);
}

void Tweens::SetJump(Tween& t, float power, int numJumps) {
  if (numJumps < 1) LogWarning("A jump tween needs at least one jump; it makes one");
  // Writes through _cold, so the tween must already have that block. A numJumps of 0 or -3 is
  // stored as 1.
  t._cold->jumpPower = power;
  t._cold->jumpCount = std::max(numJumps, 1);
}

Sequence& Tweens::Sequence() { return State().NewSequence(); }

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  State().Update(deltaTime, unscaledDeltaTime);
}

int Tweens::Kill(const Object& target, bool complete) { return Kill(target.Id(), complete); }

int Tweens::Kill(ObjectId target, bool complete) {
  if (!State().MayTarget(target)) return 0;
  // A tween matches by target or by owner, so killing an object's tweens also takes those it
  // merely owns.
  return State().KillWhere([target](const Tween& t) { return t._target == target || t._owner == target; },
                           complete);
}

int Tweens::KillById(uint64_t id, bool complete) {
  // MayTarget is keyed by object, so it cannot shorten this search.
  return State().KillWhere([id](const Tween& t) { return t._cold->id == id; }, complete);
}

int Tweens::KillAll(bool complete) {
  return State().KillWhere([](const Tween&) { return true; }, complete);
}

bool Tweens::IsTweening(const Object& target) {
  const ObjectId id = target.Id();
  if (!State().MayTarget(id)) return false;
  // Uses the same match as Kill, so both agree on which tweens belong to an object.
  return State().Any([id](const Tween& t) { return t._target == id || t._owner == id; });
}

size_t Tweens::ActiveCount() { return State().ActiveCount(); }

void Tweens::Reserve(size_t tweens, size_t sequences) { State().Reserve(tweens, sequences); }

void Tweens::Clear() { State().Clear(); }

}  // namespace engine
