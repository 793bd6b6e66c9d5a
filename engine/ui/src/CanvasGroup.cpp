/*
 * Combines the CanvasGroup settings that apply to an object, walking from it up through its
 * parents; two groups at alpha 0.5 contribute a factor of 0.25.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

GroupState GroupStateOf(const GameObject& object) {
  GroupState s;
  for (const GameObject* go = &object; go; go = go->parentObject()) {
    const CanvasGroup* g = go->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    // The group that sets this still counts; only those above it are skipped.
    if (g->ignoreParentGroups) break;
  }
  return s;
}

}  // namespace engine
