#pragma once
// Registered scenes, the active scene, the resident scene ("survives scene loads"), the list of
// components in creation order that the frame walks, and deferred destruction. The running
// engine::Engine owns the one that Get() returns.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Signal.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace engine {

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // The running engine's.
  [[nodiscard]] static SceneManager& Get() { return Installed<SceneManager>::Get(); }

  SceneManager();
  ~SceneManager();  // destroys every scene, as Reset
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Registers a scene; its build index is the order of registration, starting at 0.
  int Register(std::string name, Builder builder);
  [[nodiscard]] int BuildIndexOf(std::string_view name) const;
  [[nodiscard]] size_t sceneCountInBuild() const { return _registered.size(); }

  // The load happens at the end of the current frame.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  // The load happens at the end of the next frame (or later, while allowSceneActivation is false).
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Releases cached assets nothing uses any more; done at the end of the next frame.
  std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

  [[nodiscard]] Scene& activeScene();
  [[nodiscard]] Scene& residentScene() { return *_resident; }
  [[nodiscard]] bool IsLoadPending() const { return _pending.has_value(); }

  Signal<Scene&> sceneLoaded;
  Signal<Scene&> sceneUnloading;
  Signal<> unloadUnusedAssets;  // asset caches listen here

  // Engine side: the lists the frame walks, in creation order. Entries of destroyed components
  // (and, in unstarted(), of started ones) are null until the end of the frame, when the lists
  // are compacted. Beside each entry, whether the component isActiveAndEnabled(), kept up to
  // date as it changes, so that a walk reads a byte per inactive component instead of the
  // component and its object.
  struct ComponentList {
    std::vector<Component*> items;
    std::vector<uint8_t> active;  // items[i] && items[i]->isActiveAndEnabled()
  };
  [[nodiscard]] const std::vector<Component*>& components() const { return _lists[Component::kAll].items; }
  [[nodiscard]] const ComponentList& unstarted() const { return _lists[Component::kUnstarted]; }
  // The components whose type overrides the hook, active or not.
  [[nodiscard]] const ComponentList& componentsWith(FrameHook hook) const { return _lists[ListOf(hook)]; }
  void MarkStarted(Component& component);  // leaves unstarted()
  void Flush();                            // frame step 11: deferred destruction, then a requested scene load
  void UpdateDelayed();                    // destroys whose delay is over
  void Reset();                            // destroys every scene and forgets registrations (tests, shutdown)
  void DestroyImmediate(GameObject& object);

 private:
  friend class GameObject;
  friend class Component;
  friend class Lifecycle;
  friend void Destroy(GameObject&, float);
  friend void Destroy(Component&, float);

  struct Registered {
    std::string name;
    Builder builder;
  };
  struct PendingLoad {
    int buildIndex;
    std::shared_ptr<AsyncOperation> op;
    int64_t requestFrame;
  };
  struct DelayedDestroy {
    Ref<Object> target;
    bool isComponent;
    double dueTime;
  };

  [[nodiscard]] static constexpr size_t ListOf(FrameHook hook) {
    return hook == FrameHook::FixedUpdate ? Component::kFixedUpdaters
           : hook == FrameHook::Update    ? Component::kUpdaters
                                          : Component::kLateUpdaters;
  }
  void Track(Component& component);
  void Untrack(Component& component, size_t list);
  void Untrack(Component& component);  // from every list
  // Its isActiveAndEnabled() changed, or may have.
  void ActiveChanged(Component& component);
  void Request(int buildIndex, std::shared_ptr<AsyncOperation> op);
  void PerformLoad(int buildIndex);
  void FlushDestroyed();
  void Compact();

  std::vector<Registered> _registered;
  std::unique_ptr<Scene> _active;
  std::unique_ptr<Scene> _resident;
  std::optional<PendingLoad> _pending;
  std::vector<std::shared_ptr<AsyncOperation>> _pendingUnloads;
  ComponentList _lists[Component::kListCount];
  size_t _nullEntries = 0;  // in all lists together
  std::vector<Ref<GameObject>> _destroyQueue;
  std::vector<Ref<Component>> _destroyComponentQueue;
  std::vector<DelayedDestroy> _delayed;
};

// Creates an object in the active scene, or under `parent` in the parent's scene.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);
// Marks the object (and its children) destroyed and deactivates it now; deletes it at the end of
// the frame. With a delay, does all of that once `delay` seconds of scaled time have passed.
void Destroy(GameObject& object, float delay = 0);
void Destroy(Component& component, float delay = 0);
// Moves a root object (with its children) into the resident scene.
void DontDestroyOnLoad(GameObject& object);

// While one lives, new objects get Awake and OnEnable only when the outermost scope ends, so a
// template or a scene is wired completely before any of its components wakes up.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine
