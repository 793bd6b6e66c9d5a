/*
 * Owns the game objects of one scene and keeps its hierarchy reachable. _objects holds ownership
 * in no meaningful order, while _roots lists the parentless objects in sibling order. Each object
 * remembers its slot in _objects, so it can be released without a search. Adopt and Release move
 * ownership alone, so code that moves or deletes a root must update the root list as well.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneManager.h"

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, Transform* parent, GameObject::Kind kind) {
  assert((!parent || parent->gameObject().scene() == this) &&
         "CreateObject: the parent belongs to another scene");
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name), kind));
  GameObject& go = *owned;
  Adopt(std::move(owned));
  if (parent) {
    go._transform->_parent = parent;
    parent->_children.push_back(go._transform);
  } else {
    AddRoot(go);
  }
  go.RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
  return go;
}

GameObject* Scene::Find(std::string_view name) const {
  std::vector<Transform*> stack;
  // Pushing in reverse makes the stack pop in sibling order, which gives a depth-first walk with
  // parents before children. Inactive objects match too; a destroyed one is passed over, but its
  // children are still visited.
  for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(&(*it)->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (!t->gameObject().IsDestroyed() && t->gameObject().name() == name) return &t->gameObject();
    const auto& children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->_scene = this;
  object->_sceneSlot = _objects.size();
  _objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  const size_t slot = object._sceneSlot;
  assert(object._scene == this && slot < _objects.size() && _objects[slot].get() == &object &&
         "Release: the object is not in this scene");
  std::unique_ptr<GameObject> owned = std::move(_objects[slot]);
  // The last object fills the hole and learns its new slot: releasing slot 1 of 4 moves the object
  // in slot 3 to slot 1.
  if (slot + 1 != _objects.size()) {
    _objects[slot] = std::move(_objects.back());
    _objects[slot]->_sceneSlot = slot;
  }
  _objects.pop_back();
  owned->_scene = nullptr;
  return owned;
}

void Scene::AddRoot(GameObject& object) { _roots.push_back(&object); }

void Scene::RemoveRoot(GameObject& object) { std::erase(_roots, &object); }

}  // namespace engine
