#pragma once
// A scene owns its GameObjects. Scenes are built by registered builder functions and replaced
// whole on a load; the resident scene is never unloaded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& name() const { return _name; }
  [[nodiscard]] int buildIndex() const { return _buildIndex; }
  [[nodiscard]] bool isLoaded() const { return _loaded; }

  // Creates an object at the root of this scene, or under `parent` (which must be in this scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr,
                           GameObject::Kind kind = GameObject::Kind::Plain);
  [[nodiscard]] const std::vector<GameObject*>& rootObjects() const { return _roots; }
  [[nodiscard]] size_t objectCount() const { return _objects.size(); }
  // The first object with this name, searching roots and their descendants (inactive ones too).
  [[nodiscard]] GameObject* Find(std::string_view name) const;

 private:
  friend class SceneManager;
  friend class Lifecycle;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject&);

  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);

  std::string _name;
  int _buildIndex;
  bool _loaded = false;
  std::vector<std::unique_ptr<GameObject>> _objects;  // every object, any depth; order is not meaningful
  std::vector<GameObject*> _roots;                    // root objects in hierarchy order
};

}  // namespace engine
