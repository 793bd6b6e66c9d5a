#include "game/run/ResetTrail.h"

#include "engine/render/TrailRenderer.h"

namespace pitmaw {

void ResetTrail::Awake() {
  if (!_trails.empty() && _trails.front()) time = _trails.front()->time;
}

void ResetTrail::OnEnable() {
  for (engine::TrailRenderer* trail : _trails) {
    if (!trail) continue;
    trail->time = -1;
    trail->Clear();  // at once, even when no LateUpdate runs before the lifetime comes back
  }
  StartRoutine(Restore());
}

engine::Routine ResetTrail::Restore() {
  co_await engine::NextFrame();
  for (engine::TrailRenderer* trail : _trails)
    if (trail) trail->time = time;
}

}  // namespace pitmaw
