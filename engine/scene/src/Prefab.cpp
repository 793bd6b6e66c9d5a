/*
 * Keeps a process-wide table from template name to builder function and object kind, and builds
 * objects from it. Instantiate looks the name up, creates a bare root of the registered kind under
 * the parent, then lets the builder fill it in. Registering a name again replaces its entry.
 */
#include "engine/scene/Prefab.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {
// The transparent std::less<> lets Find and Has look up a string_view without building a
// std::string.
std::map<std::string, Prefabs::Entry, std::less<>>& Registry() {
  static std::map<std::string, Prefabs::Entry, std::less<>> registry;
  return registry;
}
}  // namespace

void Prefabs::Register(std::string name, Builder builder) {
  Registry()[std::move(name)] = {std::move(builder), GameObject::Kind::Plain};
}

void Prefabs::RegisterUI(std::string name, Builder builder) {
  Registry()[std::move(name)] = {std::move(builder), GameObject::Kind::Rect};
}

bool Prefabs::Has(std::string_view name) { return Registry().find(name) != Registry().end(); }

void Prefabs::Clear() { Registry().clear(); }

// The pointer leads into a map node: registering other names leaves it valid, Clear does not.
const Prefabs::Entry* Prefabs::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
  const Prefabs::Entry* entry = Prefabs::Find(templateName);
  if (!entry) {
    LogError("Instantiate: no template named '{}' is registered", templateName);
    return nullptr;
  }
  ConstructionScope scope;
  GameObject& root = entry->kind == GameObject::Kind::Rect
                         ? CreateUIObject(std::string(templateName), parent)
                         : CreateGameObject(std::string(templateName), parent);
  entry->builder(root);
  return &root;
}

GameObject* Instantiate(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  // The inner Instantiate opens and closes its own scope; this outer one stays open until position
  // and rotation are set.
  ConstructionScope scope;  // place it before anything wakes
  GameObject* go = Instantiate(templateName, parent);
  if (go) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
  }
  return go;
}

}  // namespace engine
