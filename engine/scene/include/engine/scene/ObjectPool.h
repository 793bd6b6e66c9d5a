#pragma once
// Reuses template instances: Spawn takes an idle one (or builds one) and activates it, so its
// OnEnable runs again; Despawn deactivates it after a delay and keeps it for the next Spawn.
// Instances live in the scene that was active when they were built and go with it. The running
// engine::Engine owns the pool that Get() returns.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Scene;

// Marks an instance made by the pool and remembers its template.
class PooledInstance final : public Component {
 public:
  explicit PooledInstance(std::string templateName) : templateName(std::move(templateName)) {}
  std::string templateName;
};

class ObjectPool {
 public:
  [[nodiscard]] static ObjectPool& Get() { return Installed<ObjectPool>::Get(); }

  // Null (and a log line) when the template does not exist.
  GameObject* Spawn(std::string_view templateName, const Vector3& position,
                    const Quaternion& rotation = Quaternion(1, 0, 0, 0), Transform* parent = nullptr);
  // Returns the object to the pool after `delay` seconds of scaled time (at once for 0).
  void Despawn(GameObject& object, float delay = 0);
  // Creates `count` idle instances ahead of time.
  void Prewarm(std::string_view templateName, int count);

  [[nodiscard]] size_t IdleCount(std::string_view templateName) const;
  [[nodiscard]] bool IsPooled(const GameObject& object) const;

  // Engine side: due returns (frame step 6) and forgetting a scene's instances when it unloads.
  void Update();
  void ForgetScene(const Scene& scene);
  void Clear();

 private:
  struct Entry {
    Ref<GameObject> object;
    std::string templateName;
  };
  struct PendingReturn {
    Ref<GameObject> object;
    double dueTime;
  };
  void Return(GameObject& object);

  std::unordered_map<std::string, std::vector<Ref<GameObject>>> _idle;
  std::vector<PendingReturn> _pending;
};

}  // namespace engine
