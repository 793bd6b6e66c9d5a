#pragma once
// One tile of the daily reward track (DailyRewardItem): its reward and the alternate that takes
// a skin's place once the track has gone round (or when the skin is owned already), its normal
// and highlighted looks, the collected tick, and whether it can be claimed now. A tap on it, or
// on the panel's claim button, claims it only while it is claimable; otherwise its button shakes.
#include "engine/scene/Component.h"
#include "game/rewards/FortuneWheelReward.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace pitmaw {

class ButtonAnimator;
class DailyRewardsHandler;

class DailyRewardItem final : public engine::Component {
 public:
  static constexpr float kSkinIconSize = 120;  // reference pixels of a skin tile's picture

  DailyRewardsHandler* _handler = nullptr;
  RewardData _rewardData;
  RewardData _alternateRewardData;            // coins or gems, in place of a skin
  engine::GameObject* _activeBg = nullptr;    // highlighted background
  engine::GameObject* _inactiveBg = nullptr;  // normal background
  engine::Image* _icon = nullptr;
  engine::Image* _iconFill = nullptr;  // inner disc of a skin's picture (may be null)
  engine::Text* _amountText = nullptr;
  engine::GameObject* _activeImage = nullptr;  // highlight; its first child marks "claim me"
  engine::GameObject* _tick = nullptr;         // collected
  bool _isInteractable = false;
  ButtonAnimator* _buttonAnimator = nullptr;

  // Draws the tile's reward (after the handler's check).
  void InitItem();
  // The tile's button: claims it while it is claimable.
  void RewardClicked();
  void SetItemActive(bool value);
  void EnableCurrentCollectedItem();
  void SetCollected(bool value);
  void ToggleRewardInteractability(bool state);
  // What claiming the tile pays now (a skin owned since it was drawn pays the alternate).
  [[nodiscard]] RewardData RewardToPay() const;
};

}  // namespace pitmaw
