/*
 * Animates by the frame clock: one component turns its object, the other works out each puff's
 * size and place from a single age that restarts on enable, so no puff keeps state of its own.
 */
#include "game/run/ProjectileEffects.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace pitmaw {

void Spin::Update() { transform().Rotate(degreesPerSecond * engine::Time::deltaTime()); }

void Blast::OnEnable() {
  _age = 0;
  Place(0);
}

float Blast::RadiusOf(const Puff& puff, float age) const {
  const float t = age - puff.delay;
  if (t <= 0) return 0;
  const float full = puff.size * radius;
  // With size 0.5 and radius 2 the full radius is 1: a puff reaches 0.5 at 0.05 s past its delay
  // and is back at 0.5 at 0.275 s.
  if (t < kSwellSeconds) return full * t / kSwellSeconds;
  return full * std::max(0.0f, 1 - (t - kSwellSeconds) / kFadeSeconds);
}

float Blast::Duration() const {
  float last = 0;
  for (const Puff& p : puffs) last = std::max(last, p.delay);
  return last + kSwellSeconds + kFadeSeconds;
}

void Blast::Place(float age) {
  for (const Puff& p : puffs) {
    if (!p.ball) continue;
    const float r = RadiusOf(p, age);
    const bool show = r > 0;
    if (p.ball->gameObject().activeSelf() != show) p.ball->gameObject().SetActive(show);
    if (!show) continue;
    // Puffs drift out from the middle as they grow.
    const float t = std::clamp((age - p.delay) / (kSwellSeconds + kFadeSeconds), 0.0f, 1.0f);
    p.ball->SetLocalPosition(p.offset * radius * (0.6f + 0.4f * t));
    p.ball->SetLocalScale(2 * r);
  }
}

void Blast::Update() {
  // The frame that first passes the duration still reaches Place, which hides the last puffs;
  // later frames stop here.
  if (_age > Duration()) return;
  _age += engine::Time::deltaTime();
  Place(_age);
}

}  // namespace pitmaw
