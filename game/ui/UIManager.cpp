/*
 * Offers level progress, completion text and the opening fade through a shared Instance. Each
 * method returns quietly if its widget is not set, and otherwise hands the change to a tween.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/hole/Level.h"

namespace pitmaw {

void UIManager::Awake() { Instance = this; }

void UIManager::OnDestroy() {
  // A newer manager may already have taken Instance, and its registration must survive.
  if (Instance == this) Instance = nullptr;
}

void UIManager::UpdateLevelProgress() {
  if (progressFillImage == nullptr) return;
  const Level* level = Level::Instance.Get();
  if (level == nullptr || level->totalObjects <= 0) {
    engine::LogWarning("UIManager::UpdateLevelProgress: no level with objects to measure progress by");
    return;
  }
  // With 5 of 20 objects left this is 0.25, so the bar fills to 0.75.
  const float left = static_cast<float>(level->objectsInScene) / static_cast<float>(level->totalObjects);
  engine::DOFillAmount(*progressFillImage, 1 - left, kProgressSeconds);
}

void UIManager::ShowLevelCompletedUI() {
  if (levelCompletedText == nullptr) return;
  // Makes the text transparent first, so the fade runs its full range.
  levelCompletedText->color.a = 0;
  engine::DOFade(*levelCompletedText, 1, kCompletedFadeSeconds);
}

void UIManager::FadeAtStart() {
  if (fadePanel == nullptr) return;
  fadePanel->color.a = 1;
  engine::DOFade(*fadePanel, 0, kStartFadeSeconds);
}

}  // namespace pitmaw
