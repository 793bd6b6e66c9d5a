/*
 * Switches one reward box between its closed and opened looks; opening it stores and draws the
 * reward it is handed but pays nothing itself.
 */
#include "game/rewards/ChestRewardItem.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneObjects.h"

namespace pitmaw {

void ChestRewardItem::SetRewardData(const RewardData& data, const engine::Sprite& icon) {
  rewardData = data;
  _isCollected = true;
  if (_collectItemIcon) ShowRewardIcon(data, icon, *_collectItemIcon, _collectItemFill);
  // For a skin, rewardAmount identifies the skin and is no quantity, so a word is shown in its
  // place.
  if (_collectedItemAmountText)
    _collectedItemAmountText->SetText(
        data.rewardType == RewardType::Skin ? std::string("SKIN") : fmt::format("{}", data.rewardAmount));
  if (button) button->interactable = false;
  SetActive(_notCollectedPanel, false);
  SetActive(_collectedPanel, true);
}

void ChestRewardItem::ResetItem() {
  _isCollected = false;
  rewardData = {};
  if (button) button->interactable = true;
  SetActive(_notCollectedPanel, true);
  SetActive(_collectedPanel, false);
}

}  // namespace pitmaw
