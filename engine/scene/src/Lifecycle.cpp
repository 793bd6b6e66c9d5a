/*
 * Runs the component callbacks, using _awoken and _isEnabledNow to keep them from repeating.
 * During construction, objects to wake are queued in _pending, and the end of the outermost scope
 * activates them.
 */
#include "engine/scene/Lifecycle.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

void Lifecycle::Activate(GameObject& object) {
  if (Constructing()) {
    _pending.emplace_back(&object);
    return;
  }
  // A callback may add components; walk by index and re-check the object every time.
  for (size_t i = 0; i < object._components.size(); ++i) {
    if (!object._activeInHierarchy) return;
    Component* c = object._components[i].get();
    if (c->_destroyed) continue;
    if (!c->_awoken) {
      // Set before the call, so a callback that leads back here does not run Awake twice.
      c->_awoken = true;
      c->Awake();
    }
    // Awake may have disabled, deactivated or destroyed the component, so everything is checked
    // again.
    if (c->_enabled && !c->_isEnabledNow && object._activeInHierarchy && !c->_destroyed) {
      c->_isEnabledNow = true;
      c->OnEnable();
    }
  }
}

void Lifecycle::Deactivate(GameObject& object) {
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component* c = object._components[i].get();
    // Only components that got OnEnable get OnDisable.
    if (!c->_isEnabledNow) continue;
    c->_isEnabledNow = false;
    c->OnDisable();
    if (onDeactivated) onDeactivated(*c);
  }
}

void Lifecycle::EnableComponent(Component& c) {
  GameObject& object = c.gameObject();
  if (!object._activeInHierarchy || c._destroyed) return;
  if (Constructing()) {
    // The whole object is queued; a repeated entry does no harm, as the flags skip finished
    // callbacks.
    _pending.emplace_back(&object);
    return;
  }
  if (!c._awoken) {
    c._awoken = true;
    c.Awake();
  }
  if (c._enabled && !c._isEnabledNow && object._activeInHierarchy) {
    c._isEnabledNow = true;
    c.OnEnable();
  }
}

void Lifecycle::DisableComponent(Component& c) {
  if (!c._isEnabledNow) return;
  c._isEnabledNow = false;
  c.OnDisable();
  if (onDeactivated) onDeactivated(c);
}

void Lifecycle::DestroyComponent(Component& c) {
  DisableComponent(c);
  // A component that never woke gets no OnDestroy.
  if (c._awoken) c.OnDestroy();
  if (onDestroyed) onDestroyed(c);
}

void Lifecycle::EndConstruction() {
  if (--_constructionDepth > 0) return;
  // Objects are woken in the order they became active, which is creation order for a build.
  auto pending = std::move(_pending);
  // Callbacks below may open a new scope and queue into this list again, so it must start empty.
  _pending.clear();
  for (auto& ref : pending)
    if (GameObject* object = ref.Get(); object && object->_activeInHierarchy) Activate(*object);
}

}  // namespace engine
