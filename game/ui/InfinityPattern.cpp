/*
 * Sets the position each frame from the level clock and _startPos rather than adding steps, so
 * frame rate does not bend the path. Enabling also starts a routine that blanks the trail briefly.
 */
#include "game/ui/InfinityPattern.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"

namespace pitmaw {

void InfinityPattern::Start() {
  _transform = &transform();
  _startPos = _transform->localPosition();
}

void InfinityPattern::OnEnable() {
  if (_trail == nullptr) return;
  const float remembered = _trail->time;
  _trail->time = -1;  // a trail time of zero or less wipes it
  StartRoutine(ClearTrail(remembered));
}

engine::Routine InfinityPattern::ClearTrail(float trailTime) {
  co_await engine::RealSeconds(kTrailClearSeconds);
  if (_trail) _trail->time = trailTime;
}

void InfinityPattern::Update() {
  // Start fills in _transform and _startPos together.
  if (_transform == nullptr) return;
  const auto t = static_cast<float>(engine::Time::timeSinceLevelLoad());
  // At speed 5 and t = π/5, x is 3 and y is 0: the right-hand tip.
  _transform->SetLocalPosition(
      _startPos + engine::Vector3(_xScale * std::sin(0.5f * _speed * t), -_yScale * std::sin(_speed * t), 0));
}

}  // namespace pitmaw
