/*
 * Ties a component's enabled flag to the frame lists and the lifecycle callbacks. SetEnabled
 * changes the flag, then the lists, then runs the callbacks, so OnEnable and OnDisable see the new
 * state.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneManager.h"

namespace engine {

Transform& Component::transform() const { return _gameObject->transform(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  SceneManager::Get().ActiveChanged(*this);
  if (enabled)
    Lifecycle::EnableComponent(*this);
  else
    Lifecycle::DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_gameObject->activeInHierarchy()) {
    LogError("StartRoutine on '{}': the object is inactive, so the routine was not started",
             _gameObject->name());
    return {};
  }
  return RoutineScheduler::Instance().Start(std::move(routine), Id());
}

// The frame lists cache this result, so a change to _enabled must be followed by ActiveChanged.
bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyed && _gameObject->activeInHierarchy();
}

}  // namespace engine
