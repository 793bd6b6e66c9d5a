/*
 * Builds an object around its transform, owns its components and spreads changes of the active
 * state down the hierarchy. RefreshActive updates the state and the frame lists before callbacks
 * run, then visits the children.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name, Kind kind) : _name(std::move(name)) {
  std::unique_ptr<Transform> t;
  if (kind == Kind::Rect)
    t = std::make_unique<RectTransform>();
  else
    t = std::make_unique<Transform>();
  t->_gameObject = this;
  // Marked as awoken so that Lifecycle does not call Awake on the transform.
  t->_awoken = true;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
  if (layer == _layer) return;
  _layer = layer;
  ++_layerChanges;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* child : transform().children()) child->gameObject().SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
  assert(!_destroyed && "AddComponent on a destroyed object");
  Component& c = *component;
  c._gameObject = this;
  c._hooks = hooks;
  _components.push_back(std::move(component));
  // Tracked first, so the component is in the frame lists when Awake and OnEnable run.
  SceneManager::Get().Track(c);
  if (_activeInHierarchy) Lifecycle::EnableComponent(c);
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* parent = _transform->parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  RefreshActive(parent ? parent->gameObject()._activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf && !_destroyed && _scene != nullptr;
  // An unchanged result ends the walk here, because the children depend only on this value and
  // their own state.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  SceneManager& scenes = SceneManager::Get();
  for (auto& c : _components) scenes.ActiveChanged(*c);
  if (now) {
    Lifecycle::Activate(*this);
  } else {
    Lifecycle::Deactivate(*this);
  }
  // Copy: a callback may reparent or create children.
  const std::vector<Transform*> children = _transform->children();
  // A child that a callback moved elsewhere is skipped; its state now follows another parent.
  for (Transform* child : children)
    if (child->parent() == _transform) child->gameObject().RefreshActive(_activeInHierarchy);
}

}  // namespace engine
