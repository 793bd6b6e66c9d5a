/*
 * Draws one tile of the daily track and passes its claim on to the handler. The handler's check
 * sets the tile's looks and whether it can be claimed, then InitItem settles which reward it
 * shows. A tap goes back to the handler with the reward resolved at that moment, and the handler
 * does the saving and paying.
 */
#include "game/rewards/DailyRewardItem.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/rewards/DailyRewardsHandler.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

// The highlight's first child: the marker of the tile to claim.
void SetMarker(engine::GameObject* highlight, bool shown) {
  if (!highlight || highlight->transform().childCount() == 0) return;
  highlight->transform().GetChild(0)->gameObject().SetActive(shown);
}

}  // namespace

// The swap overwrites _rewardData, so later calls keep the alternate. It reads the saved reset
// flag, which the handler's check may just have set, so the check has to run first.
void DailyRewardItem::InitItem() {
  // After the first round, and for a skin that is owned already, the alternate takes its place.
  if (_rewardData.rewardType == RewardType::Skin &&
      (SaveManager::LoadBool(DailyRewardsHandler::HAS_RESET_REWARDS) ||
       !CanGrantSkin(_rewardData.rewardAmount)))
    _rewardData = _alternateRewardData;
  const engine::Sprite sprite = _handler ? _handler->FetchRewardSprite(_rewardData) : engine::Sprite{};
  if (_icon) {
    ShowRewardIcon(_rewardData, sprite, *_icon, _iconFill);
    if (_rewardData.rewardType == RewardType::Skin || _rewardData.rewardType == RewardType::SkinTrial)
      if (engine::RectTransform* rect = _icon->gameObject().rectTransform())
        rect->SetSizeDelta({kSkinIconSize, kSkinIconSize});
  }
  if (!_amountText) return;
  switch (_rewardData.rewardType) {
    case RewardType::Skin:
      _amountText->SetText("SKIN");
      break;
    case RewardType::SkinTrial:
      _amountText->SetText("TRIAL");
      break;
    default:
      _amountText->SetText(fmt::format("+{}", _rewardData.rewardAmount));
  }
}

RewardData DailyRewardItem::RewardToPay() const { return ResolveReward({_rewardData, _alternateRewardData}); }

void DailyRewardItem::RewardClicked() {
  if (!_isInteractable || !_handler) return;
  _handler->ClaimCurrentReward(RewardToPay());
}

void DailyRewardItem::SetItemActive(bool value) {
  SetActive(_activeImage, value);
  // Showing the marker again undoes EnableCurrentCollectedItem, which hides it. With false the
  // marker needs no change, as it goes out of sight with its parent.
  if (value) SetMarker(_activeImage, true);
  SetActive(_activeBg, value);
  SetActive(_inactiveBg, !value);
}

// The look of the tile claimed last: highlight on without its marker, over the normal background.
void DailyRewardItem::EnableCurrentCollectedItem() {
  SetActive(_activeImage, true);
  SetMarker(_activeImage, false);
  SetActive(_activeBg, false);
  SetActive(_inactiveBg, true);
}

void DailyRewardItem::SetCollected(bool value) { SetActive(_tick, value); }

void DailyRewardItem::ToggleRewardInteractability(bool state) {
  _isInteractable = state;
  if (_buttonAnimator) _buttonAnimator->canBeClicked = state;
}

}  // namespace pitmaw
