#pragma once
// What the player sees while a rewarded video plays: a dark full-screen panel over everything,
// "Video", the seconds left, and a close button (top right) that ends the video early, without
// its reward. The ad facade keeps one on a child of its resident object and hands it to the ad
// service.
#include "engine/scene/Component.h"
#include "engine/services/RewardedVideoService.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace pitmaw {

class RewardedVideoOverlayCanvas final : public engine::Component, public engine::RewardedVideoOverlay {
 public:
  static constexpr int kSortOrder = 30000;  // above every canvas of the game

  void Awake() override;
  void OnDestroy() override;

  void ShowVideo(const engine::RewardedVideoInfo& info, float seconds) override;
  void UpdateVideo(float secondsLeft) override;
  void HideVideo() override;

  [[nodiscard]] engine::GameObject* panel() const { return _panel; }
  [[nodiscard]] engine::Button* closeButton() const { return _close; }
  [[nodiscard]] engine::Text* countdownText() const { return _countdown; }

 private:
  void Build();
  engine::GameObject* _panel = nullptr;
  engine::Text* _title = nullptr;
  engine::Text* _countdown = nullptr;
  engine::Button* _close = nullptr;
  int _shownSeconds = -1;
};

}  // namespace pitmaw
