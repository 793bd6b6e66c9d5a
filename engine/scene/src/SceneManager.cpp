/*
 * Loads scenes through registered builders, lists components for the per-frame walks and destroys
 * objects. Work is requested first and carried out later: Destroy flags and queues, LoadScene
 * records a single pending load, and Flush then deletes, loads, completes asset unloads and
 * compacts the lists, in that order. A load replaces the active scene, while a separate resident
 * scene outlives loads and holds what DontDestroyOnLoad moves there. UpdateDelayed feeds timed
 * destroys into the same queues.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Lifecycle.h"

namespace engine {
namespace {

// Appends the root and its descendants breadth first, so a parent comes before its children and
// the reversed list has children first. The loop goes by index because out grows while it is read.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  const size_t first = out.size();
  out.push_back(&root);
  for (size_t i = first; i < out.size(); ++i)
    for (Transform* c : out[i]->transform().children()) out.push_back(&c->gameObject());
}

}  // namespace

SceneManager::SceneManager() {
  _resident = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  _resident->_loaded = true;
}

SceneManager::~SceneManager() { Reset(); }

int SceneManager::Register(std::string name, Builder builder) {
  assert(BuildIndexOf(name) < 0 && "a scene with this name is registered already");
  _registered.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(_registered.size()) - 1;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < _registered.size(); ++i)
    if (_registered[i].name == name) return static_cast<int>(i);
  return -1;
}

Scene& SceneManager::activeScene() {
  if (!_active) {
    _active = std::make_unique<Scene>("Untitled", -1);
    _active->_loaded = true;
  }
  return *_active;
}

void SceneManager::LoadScene(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    LogError("LoadScene: no scene named '{}' is registered", name);
    return;
  }
  LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) { Request(buildIndex, nullptr); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    LogError("LoadSceneAsync: no scene named '{}' is registered", name);
    return nullptr;
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  Request(buildIndex, op);
  return op;
}

void SceneManager::Request(int buildIndex, std::shared_ptr<AsyncOperation> op) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= _registered.size()) {
    LogError("LoadScene: build index {} is not registered ({} scenes)", buildIndex, _registered.size());
    return;
  }
  if (_pending) {
    // The later request wins, as the last call of a frame decides what is shown next.
    LogWarning("LoadScene: a load of '{}' was pending and is replaced by '{}'",
               _registered[static_cast<size_t>(_pending->buildIndex)].name,
               _registered[static_cast<size_t>(buildIndex)].name);
    // The replaced request will not be carried out, but its operation is completed so that code
    // waiting on it can go on.
    if (_pending->op) _pending->op->Complete();
  }
  if (op) op->SetProgress(0.1f);
  _pending = PendingLoad{buildIndex, std::move(op), Time::frameCount()};
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  _pendingUnloads.push_back(op);
  return op;
}

// Stores the component's index in each list in _slots, which lets Untrack and ActiveChanged reach
// the entry without a search. items and active run in parallel: active[i] mirrors whether items[i]
// is active and enabled. A component that is listed already must not be tracked again, as its old
// slots would be overwritten.
void SceneManager::Track(Component& c) {
  const uint8_t active = c.isActiveAndEnabled() ? 1 : 0;
  const auto list = [&c, active, this](size_t which) {
    ComponentList& l = _lists[which];
    c._slots[which] = static_cast<uint32_t>(l.items.size());
    l.items.push_back(&c);
    l.active.push_back(active);
  };
  list(Component::kAll);
  if (!c._started) list(Component::kUnstarted);
  for (FrameHook hook : {FrameHook::FixedUpdate, FrameHook::Update, FrameHook::LateUpdate})
    if (c._hooks & static_cast<uint8_t>(hook)) list(ListOf(hook));
}

void SceneManager::Untrack(Component& c, size_t which) {
  const uint32_t slot = c._slots[which];
  if (slot == Component::kNotListed) return;
  ComponentList& l = _lists[which];
  assert(slot < l.items.size() && l.items[slot] == &c && "a component list is out of order");
  // Nulled, not erased: erasing would shift the entries behind it, break their stored slots and
  // disturb a walk in progress. Compact removes the holes later.
  l.items[slot] = nullptr;
  l.active[slot] = 0;
  c._slots[which] = Component::kNotListed;
  ++_nullEntries;
}

void SceneManager::Untrack(Component& c) {
  for (size_t which = 0; which < Component::kListCount; ++which) Untrack(c, which);
}

void SceneManager::ActiveChanged(Component& c) {
  const uint8_t active = c.isActiveAndEnabled() ? 1 : 0;
  for (size_t which = 0; which < Component::kListCount; ++which)
    if (const uint32_t slot = c._slots[which]; slot != Component::kNotListed)
      _lists[which].active[slot] = active;
}

void SceneManager::MarkStarted(Component& c) {
  c._started = true;
  Untrack(c, Component::kUnstarted);
}

void SceneManager::Compact() {
  if (_nullEntries == 0) return;
  for (size_t which = 0; which < Component::kListCount; ++which) {
    ComponentList& l = _lists[which];
    size_t out = 0;
    // Slides live entries down in order and rewrites their slots: [A, null, B] becomes [A, B] and
    // B's slot goes from 2 to 1. out never passes i, so no unread entry is overwritten.
    for (size_t i = 0; i < l.items.size(); ++i) {
      Component* c = l.items[i];
      if (!c) continue;
      c->_slots[which] = static_cast<uint32_t>(out);
      l.items[out] = c;
      l.active[out] = l.active[i];
      ++out;
    }
    l.items.resize(out);
    l.active.resize(out);
  }
  _nullEntries = 0;
}

// With a delay this only records a due time, and the object is not flagged until then. Otherwise
// the whole subtree is flagged and deactivated now, but its memory is freed in FlushDestroyed, so
// pointers to it stay usable up to that point. A call on an object already flagged does nothing.
void Destroy(GameObject& object, float delay) {
  SceneManager& sm = SceneManager::Get();
  if (object._destroyed) return;
  if (delay > 0) {
    sm._delayed.push_back({Ref<Object>(&object), false, Time::time() + delay});
    return;
  }
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // Flagged before RefreshActive, so code that reacts to the deactivation already finds _destroyed
  // set.
  for (GameObject* go : subtree) go->_destroyed = true;
  object.RefreshActive(false);
  if (Lifecycle::onDestroyRequested) {
    for (GameObject* go : subtree) {
      Lifecycle::onDestroyRequested(*go);
      for (auto& c : go->_components) Lifecycle::onDestroyRequested(*c);
    }
  }
  sm._destroyQueue.emplace_back(&object);
}

void Destroy(Component& component, float delay) {
  SceneManager& sm = SceneManager::Get();
  if (component._destroyed) return;
  assert(dynamic_cast<Transform*>(&component) == nullptr && "a Transform goes only with its GameObject");
  if (delay > 0) {
    sm._delayed.push_back({Ref<Object>(&component), true, Time::time() + delay});
    return;
  }
  Lifecycle::DisableComponent(component);
  component._destroyed = true;
  sm.ActiveChanged(component);
  if (Lifecycle::onDestroyRequested) Lifecycle::onDestroyRequested(component);
  sm._destroyComponentQueue.emplace_back(&component);
}

void SceneManager::UpdateDelayed() {
  if (_delayed.empty()) return;
  const double now = Time::time();
  // Entries not yet due are moved to the front. At time 5, due times 4 and 5 are taken and 6
  // stays. The order among the due ones is not kept.
  auto due = std::partition(_delayed.begin(), _delayed.end(),
                            [now](const DelayedDestroy& d) { return d.dueTime > now; });
  // Copied out and erased before the loop, because Destroy can lead to code that adds to _delayed
  // and would invalidate iterators into it.
  std::vector<DelayedDestroy> ready(due, _delayed.end());
  _delayed.erase(due, _delayed.end());
  for (auto& d : ready) {
    Object* target = d.target.Get();
    if (!target) continue;
    if (d.isComponent)
      Destroy(*static_cast<Component*>(target), 0);
    else
      Destroy(*static_cast<GameObject*>(target), 0);
  }
}

void SceneManager::DestroyImmediate(GameObject& object) {
  Destroy(object, 0);
  FlushDestroyed();
}

void SceneManager::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until both queues stay empty.
  while (!_destroyQueue.empty() || !_destroyComponentQueue.empty()) {
    // Taking the queue into a local lets destruction callbacks queue more without disturbing this
    // loop; the outer while picks those up.
    auto components = std::move(_destroyComponentQueue);
    _destroyComponentQueue.clear();
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c) continue;
      Lifecycle::DestroyComponent(*c);
      Untrack(*c);
      auto& list = c->_gameObject->_components;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }

    auto objects = std::move(_destroyQueue);
    _destroyQueue.clear();
    std::vector<GameObject*> subtree;
    for (auto& ref : objects) {
      GameObject* root = ref.Get();
      if (!root) continue;  // deleted already as part of an ancestor
      subtree.clear();
      CollectSubtree(*root, subtree);
      // The callbacks run for the whole subtree before any of it is detached or deleted here.
      // Indexing, unlike an iterator, survives a callback that adds a component.
      for (GameObject* go : subtree)
        for (size_t i = 0; i < go->_components.size(); ++i) Lifecycle::DestroyComponent(*go->_components[i]);
      // Detach the root from its parent or its scene's root list.
      Transform& t = root->transform();
      if (Transform* parent = t.parent()) {
        std::erase(parent->_children, &t);
        t._parent = nullptr;
      } else if (root->_scene) {
        root->_scene->RemoveRoot(*root);
      }
      // Collected again, since the callbacks above may have changed the hierarchy.
      subtree.clear();
      CollectSubtree(*root, subtree);
      for (GameObject* go : subtree)
        for (auto& c : go->_components) Untrack(*c);
      // Delete leaves first so no transform outlives its children's back pointers.
      for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        if (go->_scene) {
          go->_scene->Release(*go).reset();
        } else {
          delete go;  // NOLINT: an object that never reached a scene is owned by nobody else
        }
      }
    }
  }
  // The lists are compacted only at the end of a frame (Flush), never under a walk of them.
}

// sceneUnloading fires while the old objects still exist, and the old scene is gone before the new
// one is made, so activeScene() inside the builder already means the new scene. The resident scene
// is not touched. buildIndex must be in range, which Request has checked.
void SceneManager::PerformLoad(int buildIndex) {
  const Registered& entry = _registered[static_cast<size_t>(buildIndex)];
  if (_active) {
    sceneUnloading.Invoke(*_active);
    // A copy, because destruction edits the scene's own root list.
    const std::vector<GameObject*> roots = _active->rootObjects();
    for (GameObject* root : roots) Destroy(*root, 0);
    FlushDestroyed();
    _active.reset();
  }
  _active = std::make_unique<Scene>(entry.name, buildIndex);
  Time::MarkLevelLoaded();
  {
    // The inner braces end construction before _loaded is set and sceneLoaded fires.
    ConstructionScope scope;
    entry.builder(*_active);
  }
  _active->_loaded = true;
  sceneLoaded.Invoke(*_active);
}

// Must not run while a component list is being walked, since Compact moves entries.
void SceneManager::Flush() {
  FlushDestroyed();
  if (_pending) {
    const bool async = _pending->op != nullptr;
    // A plain load is due at once; an async one requested in frame 10 waits for a Flush in frame
    // 11 or later.
    const bool due = !async || _pending->requestFrame < Time::frameCount();
    // Held at 0.9 until allowSceneActivation is set. The load stays pending and is looked at again
    // in the next Flush.
    if (due && async && !_pending->op->allowSceneActivation) {
      _pending->op->SetProgress(0.9f);
    } else if (due) {
      // Taken out of _pending before the load runs, so a LoadScene call made by the builder or a
      // listener is kept for the next Flush and not wiped.
      PendingLoad load = std::move(*_pending);
      _pending.reset();
      PerformLoad(load.buildIndex);
      if (load.op) load.op->Complete();
    }
  }
  if (!_pendingUnloads.empty()) {
    auto unloads = std::move(_pendingUnloads);
    _pendingUnloads.clear();
    unloadUnusedAssets.Invoke();
    for (auto& op : unloads) op->Complete();
  }
  Compact();
}

// Returns to the state after construction. Objects are destroyed first, while their scenes and the
// component lists still exist, because FlushDestroyed needs both. sceneUnloading is not fired on
// this path.
void SceneManager::Reset() {
  for (Scene* scene : {_active.get(), _resident.get()}) {
    if (!scene) continue;
    const std::vector<GameObject*> roots = scene->rootObjects();
    for (GameObject* root : roots) Destroy(*root, 0);
  }
  FlushDestroyed();
  _active.reset();
  _resident = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  _resident->_loaded = true;
  _registered.clear();
  _pending.reset();
  _pendingUnloads.clear();
  _delayed.clear();
  for (auto& list : _lists) {
    list.items.clear();
    list.active.clear();
  }
  _nullEntries = 0;
  sceneLoaded.RemoveAllListeners();
  sceneUnloading.RemoveAllListeners();
  unloadUnusedAssets.RemoveAllListeners();
}

GameObject& CreateGameObject(std::string name, Transform* parent) {
  // The parent decides the scene and must itself be in one, as the result of scene() is
  // dereferenced.
  Scene& scene = parent ? *parent->gameObject().scene() : SceneManager::Get().activeScene();
  return scene.CreateObject(std::move(name), parent);
}

GameObject& CreateUIObject(std::string name, Transform* parent) {
  Scene& scene = parent ? *parent->gameObject().scene() : SceneManager::Get().activeScene();
  return scene.CreateObject(std::move(name), parent, GameObject::Kind::Rect);
}

// Moves the whole tree the object belongs to, since parent and child have to share a scene.
// Ownership passes object by object, and parent links are left alone. PerformLoad destroys only
// the active scene's roots, which is why the tree survives a load.
void DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object.transform().root().gameObject();
  if (root != &object)
    LogWarning("DontDestroyOnLoad on '{}', which is not a root; keeping its root '{}'", object.name(),
               root->name());
  Scene& resident = SceneManager::Get().residentScene();
  Scene* from = root->scene();
  if (!from || from == &resident) return;
  from->RemoveRoot(*root);
  std::vector<GameObject*> subtree;
  CollectSubtree(*root, subtree);
  for (GameObject* go : subtree) resident.Adopt(from->Release(*go));
  resident.AddRoot(*root);
}

ConstructionScope::ConstructionScope() { Lifecycle::BeginConstruction(); }
ConstructionScope::~ConstructionScope() { Lifecycle::EndConstruction(); }

}  // namespace engine
