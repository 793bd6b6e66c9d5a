/*
 * Recycles objects built from templates: Spawn takes an idle one or instantiates a new one, and
 * Return deactivates it and files it under its template name for the next Spawn. A PooledInstance
 * component attached at creation carries that name, so a return needs nothing but the object.
 * Delayed returns wait in a pending list that is drained only when Update is called. The pool
 * keeps Refs, so an object deleted elsewhere turns into an empty entry and is skipped.
 */
#include "engine/scene/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject* ObjectPool::Spawn(std::string_view templateName, const Vector3& position,
                              const Quaternion& rotation, Transform* parent) {
  auto& idle = _idle[std::string(templateName)];
  while (!idle.empty()) {
    GameObject* go = idle.back().Get();
    idle.pop_back();
    if (!go || go->IsDestroyed()) continue;
    // Parent first, because SetPosition and SetRotation take world values and convert them through
    // the current parent. Activation comes last, so the object is enabled in its final place.
    if (go->transform().parent() != parent) go->transform().SetParent(parent, false);
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    go->SetActive(true);
    return go;
  }
  GameObject* go = Instantiate(templateName, position, rotation, parent);
  if (go) go->AddComponent<PooledInstance>(std::string(templateName));
  return go;
}

void ObjectPool::Prewarm(std::string_view templateName, int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* go = Instantiate(templateName, nullptr);
    if (!go) return;
    go->AddComponent<PooledInstance>(std::string(templateName));
    go->SetActive(false);
    _idle[std::string(templateName)].emplace_back(go);
  }
}

size_t ObjectPool::IdleCount(std::string_view templateName) const {
  auto it = _idle.find(std::string(templateName));
  if (it == _idle.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                           [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

bool ObjectPool::IsPooled(const GameObject& object) const {
  return object.GetComponent<PooledInstance>() != nullptr;
}

void ObjectPool::Despawn(GameObject& object, float delay) {
  if (delay <= 0) {
    Return(object);
    return;
  }
  // Asked for at time 10 with a delay of 1.5, the return happens in the first Update at 11.5 or
  // later.
  _pending.push_back({Ref<GameObject>(&object), Time::time() + delay});
}

void ObjectPool::Return(GameObject& object) {
  const auto* pooled = object.GetComponent<PooledInstance>();
  if (!pooled) {
    // Not one of ours: an object that was never pooled is simply destroyed.
    Destroy(object);
    return;
  }
  // Inactive stands for already idle. Without this check a second return would list the object
  // twice, and two Spawn calls could hand out the same one.
  if (!object.activeSelf()) return;  // returned already
  object.SetActive(false);
  _idle[pooled->templateName].emplace_back(&object);
}

void ObjectPool::Update() {
  if (_pending.empty()) return;
  const double now = Time::time();
  // Stable: returns due in the same frame happen in the order they were asked for.
  auto due = std::stable_partition(_pending.begin(), _pending.end(),
                                   [now](const PendingReturn& p) { return p.dueTime > now; });
  for (auto it = due; it != _pending.end(); ++it)
    if (GameObject* go = it->object.Get(); go && !go->IsDestroyed()) Return(*go);
  _pending.erase(due, _pending.end());
}

void ObjectPool::ForgetScene(const Scene& scene) {
  // The empty check comes first, since a dead Ref has no object to ask for its scene.
  for (auto& [name, list] : _idle)
    std::erase_if(list, [&](const Ref<GameObject>& r) { return !r || r->scene() == &scene; });
  std::erase_if(_pending, [&](const PendingReturn& p) { return !p.object || p.object->scene() == &scene; });
}

void ObjectPool::Clear() {
  _idle.clear();
  _pending.clear();
}

}  // namespace engine
