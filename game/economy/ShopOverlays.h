#pragma once
// The fades a shop plays on the home screen around it: opening fades the home screen's groups
// out (and hides each once faded), closing fades back in only the groups that were shown when
// the shop opened, so a group the home screen had hidden stays hidden.
#include <functional>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace pitmaw {

// Fades `group` to 0 in `seconds`, not interactable, and hides it when the fade ends.
void FadeOutGroup(engine::CanvasGroup* group, float seconds);
// Shows `group`, makes it interactable and fades it to 1 in `seconds`.
void FadeInGroup(engine::CanvasGroup* group, float seconds);

// Fades every shown group out; returns, per group, whether it was shown.
[[nodiscard]] std::vector<bool> FadeOutOverlays(const std::vector<engine::CanvasGroup*>& groups,
                                                float seconds);
// Fades back in the groups `shown` marks (a list of another length marks none).
void FadeInOverlays(const std::vector<engine::CanvasGroup*>& groups, const std::vector<bool>& shown,
                    float seconds);

// A shop's own panel coming up: `panel` fades in from 0 in `seconds` while `blocker` takes the
// taps, and the blocker goes once the fade ends (at once without a panel group).
void FadeInShopPanel(engine::CanvasGroup* panel, engine::GameObject* blocker, float seconds);

// A shop's panel fading out, then `finish` (at once without a panel to fade).
void FadeOutShopPanel(engine::CanvasGroup* panel, float seconds, std::function<void()> finish);

// Whether the group's object is shown and not on its way out.
[[nodiscard]] bool IsGroupShown(const engine::CanvasGroup* group);

}  // namespace pitmaw
