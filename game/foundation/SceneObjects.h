#pragma once
// Null-safe helpers for the scene objects the game's builders hand around: a panel or label a
// builder did not make (a test's bare scene, a tool) is simply left alone.
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace pitmaw {

inline void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace pitmaw
