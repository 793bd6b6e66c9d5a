#pragma once
// One reward box of the key chest panel (ChestRewardItem): closed, it waits for a tap; opened,
// it shows the reward it revealed and takes no more taps.
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "game/rewards/FortuneWheelReward.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace pitmaw {

class ButtonAnimator;

class ChestRewardItem final : public engine::Component {
 public:
  engine::GameObject* _notCollectedPanel = nullptr;  // the closed look
  engine::GameObject* _collectedPanel = nullptr;     // the opened look
  engine::Image* _collectItemIcon = nullptr;
  engine::Image* _collectItemFill = nullptr;  // inner disc of a skin's picture (may be null)
  engine::Text* _collectedItemAmountText = nullptr;
  engine::Button* button = nullptr;
  ButtonAnimator* animator = nullptr;  // its press feedback, whose actions the chest binds
  RewardData rewardData;               // revealed here

  // Opens the box on `data`, drawn with `icon` (a skin draws its own picture).
  void SetRewardData(const RewardData& data, const engine::Sprite& icon);
  // Closed again and tappable.
  void ResetItem();
  [[nodiscard]] bool IsCollected() const { return _isCollected; }

 private:
  bool _isCollected = false;
};

}  // namespace pitmaw
