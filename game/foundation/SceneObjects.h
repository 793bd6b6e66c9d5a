#pragma once
// Null-safe helpers for the scene objects the game's builders hand around: a panel or label a
// builder did not make (a test's bare scene, a tool) is simply left alone.
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace pitmaw {

inline void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}
inline void SetActive(engine::Component* component, bool active) {
  if (component) component->gameObject().SetActive(active);
}
inline void SetText(engine::Text* text, std::string_view value) {
  if (text) text->SetText(value);
}

}  // namespace pitmaw
