#pragma once
// Holder of the level HUD: the level and timer texts, the progress and timer fills, the fade
// panel and the win and lose panels. The game manager reads levelTimerText and
// levelTimerFillImage through Instance.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace pitmaw {

class UIManager final : public engine::Component {
 public:
  static constexpr float kProgressSeconds = 0.4f;
  static constexpr float kCompletedFadeSeconds = 0.6f;
  static constexpr float kStartFadeSeconds = 1.3f;

  static inline UIManager* Instance = nullptr;  // the one of the running scene

  int sceneOffset = 0;
  engine::Text* nextLevelText = nullptr;
  engine::Text* currentLevelText = nullptr;
  engine::Text* levelTimerText = nullptr;
  engine::Text* levelCompletedText = nullptr;
  engine::Text* showdownText = nullptr;
  engine::Text* gameResultText = nullptr;
  engine::Image* levelTimerFillImage = nullptr;
  engine::Image* progressFillImage = nullptr;
  engine::Image* fadePanel = nullptr;
  engine::GameObject* winPanel = nullptr;
  engine::GameObject* losePanel = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Fills the progress bar to the share of the current level's objects already taken.
  void UpdateLevelProgress();
  void ShowLevelCompletedUI();
  void FadeAtStart();
};

}  // namespace pitmaw
