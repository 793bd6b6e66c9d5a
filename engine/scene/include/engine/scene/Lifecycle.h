#pragma once
// The rules that call Awake / OnEnable / OnDisable / OnDestroy. Used by GameObject, Component
// and SceneManager; game code never calls this.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

class Lifecycle {
 public:
  // Systems outside the scene module (routines, delayed calls) learn here that a component
  // stopped being active or is going away.
  using ComponentHook = void (*)(Component&);
  static inline ComponentHook onDeactivated = nullptr;  // deactivation or destruction
  static inline ComponentHook onDestroyed = nullptr;
  // Destroy() was called on this object or component (it is deleted at the end of the frame).
  using ObjectHook = void (*)(Object&);
  static inline ObjectHook onDestroyRequested = nullptr;

  static void Activate(GameObject& object);    // Awake (once) and OnEnable of its components
  static void Deactivate(GameObject& object);  // OnDisable of its enabled components
  static void EnableComponent(Component& component);
  static void DisableComponent(Component& component);
  static void DestroyComponent(Component& component);  // OnDestroy, if it ever woke

  static bool Constructing() { return _constructionDepth > 0; }
  static void BeginConstruction() { ++_constructionDepth; }
  static void EndConstruction();

 private:
  static inline int _constructionDepth = 0;
  static inline std::vector<Ref<GameObject>> _pending;
};

}  // namespace engine
