/*
 * Owns an object's components and answers typed lookups over them and over the hierarchy.
 * AddComponent builds the component, works out its frame hooks from the static type and passes
 * both to Attach. Lookups test the stored components with dynamic_cast and pass over destroyed
 * ones; the child and parent variants repeat that test along the links held by Transform, so the
 * hierarchy itself is not stored here. Activity is kept as two flags, the object's own and the one
 * in the hierarchy, and the searches read the latter.
 */
#pragma once
// A named object of a scene: a transform, a list of components, a place in the hierarchy.
// Its scene owns it; destroying it destroys its children.
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  enum class Kind { Plain, Rect };  // Rect objects carry a RectTransform (the user interface)

  [[nodiscard]] const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }
  [[nodiscard]] int layer() const { return _layer; }
  void SetLayer(int layer);
  // This object and everything under it, active or not.
  void SetLayerRecursively(int layer);
  // Moves on whenever the layer changes (physics re-filters on the next step).
  [[nodiscard]] uint32_t layerChangeCount() const { return _layerChanges; }

  [[nodiscard]] bool activeSelf() const { return _activeSelf; }
  [[nodiscard]] bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  [[nodiscard]] bool IsDestroyed() const { return _destroyed; }

  [[nodiscard]] Transform& transform() const { return *_transform; }
  // Null when the transform is not a RectTransform, as on a Plain object.
  [[nodiscard]] RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(_transform); }
  [[nodiscard]] Scene* scene() const { return _scene; }

  // The hook mask comes from T at compile time: a type overriding Update and LateUpdate gives 2 |
  // 4 = 6. T must therefore be the concrete type. The reference is taken before ownership moves
  // and stays valid, since moving a unique_ptr leaves the component where it is.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_base_of_v<Transform, T>, "every GameObject already has its Transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned), detail::FrameHooksOf<T>());
    return ref;
  }

  // Returns the first match in list order. T may be a base class, and neither the component's
  // enabled flag nor the object's activity matters here.
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  // Appends to `out` without clearing it, which lets GetComponentsInChildren and
  // GetComponentsInParent gather several objects into one list.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search of its whole branch, descendants included.
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents<T>(out);
    for (Transform* child : _transform->children())
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  // Searches this object, then its ancestors.
  template <class T>
  [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
    // Unlike the search downwards, an inactive object is only skipped here and the walk goes on to
    // its ancestors.
    for (const GameObject* go = this; go; go = go->parentObject())
      if (includeInactive || go->_activeInHierarchy)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
    for (const GameObject* go = this; go; go = go->parentObject())
      if (includeInactive || go->_activeInHierarchy) go->GetComponents<T>(out);
  }

  [[nodiscard]] GameObject* parentObject() const {
    return _transform->parent() ? &_transform->parent()->gameObject() : nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  ~GameObject() override;

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Lifecycle;
  friend class Transform;
  friend void Destroy(GameObject&, float);
  friend void Destroy(Component&, float);
  friend void DontDestroyOnLoad(GameObject&);
  // Private, so objects are made only by the friends above, such as Scene, which holds them.
  GameObject(std::string name, Kind kind);

  void Attach(std::unique_ptr<Component> component, uint8_t hooks);
  void RefreshActive(bool parentActive);

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  uint32_t _layerChanges = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;  // becomes true once placed in a scene and activated
  bool _destroyed = false;
  Scene* _scene = nullptr;
  // Must be kept in step with the object's place in Scene's `_objects`.
  size_t _sceneSlot = 0;            // index in the scene's object list
  // Not owning: the component list holds the Transform.
  Transform* _transform = nullptr;  // always _components[0]
  std::vector<std::unique_ptr<Component>> _components;
};

// Defined here because Component.h only forward-declares GameObject. It needs an attached
// component: in a component's constructor `_gameObject` is still null.
template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

}  // namespace engine
