#pragma once
// Settings for a whole subtree: alpha multiplies down the tree; interactable false makes every
// selectable below non-interactable; blocksRaycasts false lets the pointer pass through every
// graphic below. ignoreParentGroups starts afresh from this group.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// The group state at an object: the product of the enabled groups at and above it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
class GameObject;
[[nodiscard]] GroupState GroupStateOf(const GameObject& object);

}  // namespace engine
