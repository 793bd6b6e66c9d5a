#pragma once
// Templates ("prefabs"): named builders that put together an object with its components and
// children. Instantiate builds one; every component wakes only once the whole object is built.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Prefabs {
 public:
  // The builder receives a fresh root object already named after the template.
  using Builder = std::function<void(GameObject& root)>;
  struct Entry {
    Builder builder;
    GameObject::Kind kind = GameObject::Kind::Plain;
  };

  static void Register(std::string name, Builder builder);
  // A template of the user interface: its root carries a RectTransform.
  static void RegisterUI(std::string name, Builder builder);
  [[nodiscard]] static bool Has(std::string_view name);
  static void Clear();

 private:
  friend GameObject* Instantiate(std::string_view, Transform*);
  static const Entry* Find(std::string_view name);
};

// Builds the template under `parent` (or at the root of the active scene). An unknown name is
// logged and yields null.
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
