/*
 * Fades canvas groups in and out, switching their objects and interactivity at the right end of
 * each fade. Each fade first kills the tweens on its group, so a reversed fade does not fight the
 * old one. The overlay pair works through a list of flags, one per group, which the opening side
 * returns and the closing side needs back.
 */
#include "game/economy/ShopOverlays.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

namespace pitmaw {

void FadeOutGroup(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  engine::Tweens::Kill(*group);
  // Off at once rather than at the end, so IsGroupShown already says no while the fade runs.
  group->interactable = false;
  // The group may be destroyed before the fade ends, so the callback holds a Ref.
  engine::Ref<engine::CanvasGroup> ref(group);
  engine::DOFade(*group, 0, seconds).SetEase(engine::Ease::Linear).OnComplete([ref] {
    if (engine::CanvasGroup* g = ref.Get()) g->gameObject().SetActive(false);
  });
}

void FadeInGroup(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  // A fade-out still pending would otherwise hide the group when it ended.
  engine::Tweens::Kill(*group);
  group->gameObject().SetActive(true);
  group->interactable = true;
  engine::DOFade(*group, 1, seconds).SetEase(engine::Ease::Linear);
}

void FadeInShopPanel(engine::CanvasGroup* panel, engine::GameObject* blocker, float seconds) {
  if (!panel) {
    if (blocker) blocker->SetActive(false);
    return;
  }
  engine::Tweens::Kill(*panel);
  panel->alpha = 0;
  engine::Ref<engine::GameObject> ref(blocker);
  engine::DOFade(*panel, 1, seconds).SetEase(engine::Ease::Linear).OnComplete([ref] {
    if (engine::GameObject* b = ref.Get()) b->SetActive(false);
  });
}

bool IsGroupShown(const engine::CanvasGroup* group) {
  return group && group->gameObject().activeSelf() && group->interactable;
}

std::vector<bool> FadeOutOverlays(const std::vector<engine::CanvasGroup*>& groups, float seconds) {
  std::vector<bool> shown;
  shown.reserve(groups.size());
  for (engine::CanvasGroup* group : groups) {
    // Read before FadeOutGroup clears `interactable`. Null groups add false, which keeps the flags
    // in line with the groups.
    shown.push_back(IsGroupShown(group));
    if (shown.back()) FadeOutGroup(group, seconds);
  }
  return shown;
}

void FadeInOverlays(const std::vector<engine::CanvasGroup*>& groups, const std::vector<bool>& shown,
                    float seconds) {
  if (shown.size() != groups.size()) return;
  for (size_t i = 0; i < groups.size(); ++i)
    if (shown[i]) FadeInGroup(groups[i], seconds);
}

void FadeOutShopPanel(engine::CanvasGroup* panel, float seconds, std::function<void()> finish) {
  if (!panel) {
    finish();
    return;
  }
  engine::Tweens::Kill(*panel);
  engine::DOFade(*panel, 0, seconds).SetEase(engine::Ease::Linear).OnComplete(std::move(finish));
}

}  // namespace pitmaw
