// The end screen's skin progress: the next plays-unlockable hole skin fills by one play, and a
// skin that reaches its threshold is offered in the claim panel, claimed through a video or
// declined. The banner routine waits (canShowReward) until the offer is answered.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/ShopCard.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/rewards/EndScreen.h"
#include "game/rewards/EndScreenShared.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

using rewards::SetActive;
using rewards::SetText;
using rewards::SetTextf;

namespace {

// Null without a game manager or when the manager has no shop; HideUnlockedItem then changes no
// record but still closes the panel and lets the banner go on.
ShopManager* SkinShop() { return GameManager::gm ? GameManager::gm->managers().shopManager : nullptr; }

}  // namespace

// Needs a non-null skin, since it is dereferenced at once. Percentages run from 0 to 100 while the
// image fill runs from 0 to 1, hence the divisions by 100. With a fill image the claim panel opens
// when the fill ends, otherwise directly.
void EndScreen::StartSkinProgress() {
  ShopItem& offered = *skin;
  SetActive(skinUnlockPanel, true);
  const int level = GameManager::gm ? GameManager::gm->CurrentLevel() : 0;
  const float p0 = offered.FetchCompletionPercent(level);
  // The picture stays a default Sprite when there is neither a link nor an item image, and it is
  // still set on both images.
  engine::Sprite picture;
  if (links.skinPicture)
    picture = links.skinPicture(offered);
  else if (offered.itemImage)
    picture = offered.itemImage->sprite;
  if (currentSkinImage) currentSkinImage->SetSprite(picture);
  if (currentSkinFill) {
    currentSkinFill->SetSprite(picture);
    currentSkinFill->SetFillAmount(p0 / 100);
  }
  SetTextf(currentSkinFillLabel, "{:.0f}%", p0);

  const float increment = offered.FetchIncrementPercent();
  const float current = currentSkinFill ? currentSkinFill->fillAmount : p0 / 100;
  // From 40 percent with an increment of 20, the fill goes from 0.4 to 0.6; the clamp holds the
  // last step at a full image.
  float fillTo = std::clamp(current + increment / 100, 0.0f, 1.0f);
  // This screen's play (counted once the offer is answered) reaches the threshold.
  if (offered.data().playsToUnlock == SaveManager::LoadInt(ShopCard::KEY_UNLOCK_PLAYS, 0) + 1) {
    // Set to exactly 1, not left to the sum: increments such as 33.3 add up to slightly less than
    // 1, and the equality test for unlocks below would then miss the offer.
    fillTo = 1;
    SetText(skinUnlockText, "UNLOCKED");
    SetText(currentSkinFillLabel, "");
    canShowReward = false;
  }
  const bool unlocks = fillTo == 1;

  // The label counts beside the fill with the same delay and length. Going from 40 to 60 with an
  // increment of 20 it ends at 60.2, which prints as 60%.
  engine::Text* label = currentSkinFillLabel;
  engine::Tweens::FromTo([label](float v) { SetTextf(label, "{:.0f}%", v); }, p0,
                         fillTo * 100 + increment / 100, kSkinFillSeconds)
      .SetDelay(kSkinFillDelay)
      .SetEase(engine::Ease::Linear)
      .SetTarget(*this, gameObject())
      .OnComplete([label, unlocks] {
        // The count writes numbers into the label that was emptied above, so it has to be emptied
        // again at the end.
        if (unlocks) SetText(label, "");
      });

  if (!currentSkinFill) {
    // With no fill image there is no tween whose end could open the panel, and the banner would
    // wait for an answer that nobody can give.
    if (unlocks) StartRoutine(ShowUnlockedItem());
    return;
  }
  engine::Image* fill = currentSkinFill;
  engine::DOFillAmount(*fill, fillTo, kSkinFillSeconds)
      .SetDelay(kSkinFillDelay)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, fill, unlocks] {
        if (!unlocks) return;
        engine::DOScale(fill->transform(), 1.1f, 0.1f).SetEase(engine::Ease::Linear);
        // Delayed by the length of the swelling, so that the two scale tweens follow each other
        // and do not fight over the transform.
        engine::DOScale(fill->transform(), 1.0f, 0.1f).SetEase(engine::Ease::Linear).SetDelay(0.1f);
        SetActive(skinUnlockGlow, true);
        StartRoutine(ShowUnlockedItem());
      });
}

engine::Routine EndScreen::ShowUnlockedItem() {
  SetActive(claimPanel, true);
  if (claimSkinIcon && currentSkinImage) claimSkinIcon->SetSprite(currentSkinImage->sprite);
  if (claimPanelCanvasGroup) {
    claimPanelCanvasGroup->alpha = 0;
    engine::DOFade(*claimPanelCanvasGroup, 1, 0.2f).SetEase(engine::Ease::Linear);
  }
  co_await engine::Seconds(0.2f);
  co_await engine::Seconds(0.5f);
  // An answer during the 0.7 s of waiting has already started the hiding routine; going on would
  // bring the buttons back on a closing panel.
  if (_skinAnswered) co_return;
  SetActive(skinNoThanksButton, false);
  SetActive(skinClaimButton, true);
  advert::SendRewardedSuggestion("RewardPanel_ClaimSkin");
  // The name must stay the same as in AnswerSkinOffer, which cancels the delayed call by it.
  Invoke(
      "EnableNoThanksButton", [this] { EnableNoThanksButton(); }, ABTest::Current().no_thanks_delay);
}

void EndScreen::EnableNoThanksButton() {
  if (!_skinAnswered) SetActive(skinNoThanksButton, true);
}

// A click answers nothing yet: _skinAnswered changes only when the video pays, so the player can
// still decline until then. The callback holds a Ref because the screen may be gone by the time it
// runs.
void EndScreen::Skin_ClaimClicked() {
  if (_skinAnswered || !GameManager::gm) return;
  engine::Ref<EndScreen> self(this);
  GameManager::gm->ShowRV(
      [self] {
        if (EndScreen* screen = self.Get()) screen->SkinClaimRVCallback();
      },
      "RewardPanel_ClaimSkin");
}

void EndScreen::SkinClaimRVCallback() { AnswerSkinOffer(true); }

void EndScreen::Skin_NoThanksClicked() { AnswerSkinOffer(false); }

void EndScreen::AnswerSkinOffer(bool claim) {
  if (_skinAnswered) {
    if (claim)
      engine::LogWarning("EndScreen: a skin video paid out after the offer was answered; the answer stands");
    return;
  }
  // Set before anything else, so that a second answer stops at the check above and only one hiding
  // routine ever starts.
  _skinAnswered = true;
  SetActive(skinClaimButton, false);
  SetActive(skinNoThanksButton, false);
  CancelInvoke("EnableNoThanksButton");
  StartRoutine(HideUnlockedItem(claim));
}

// Takes about 2.2 s: 0.5 s before the flight, 1.5 s for it and 0.2 s of fading. The record is
// written after the flight, and the banner is released last.
engine::Routine EndScreen::HideUnlockedItem(bool claim) {
  SetActive(skinClaimButton, false);
  SetActive(shopButton, true);
  co_await engine::Seconds(0.5f);

  if (skinContainer) {
    engine::Sequence& fly = engine::Tweens::Sequence();
    fly.Append(engine::DOScale(*skinContainer, 0.2f, 0.3f).SetEase(engine::Ease::Linear));
    if (skinContainerTarget)
      fly.Append(engine::DOMove(*skinContainer, skinContainerTarget->position(), 0.3f)
                     .SetEase(engine::Ease::Linear));
    else
      fly.AppendInterval(0.3f);
    // Starts at 0.6 s (0.3 shrinking, 0.3 moving). The interval above keeps that time when there
    // is no target, and kShrinkStarts has to follow if either length changes.
    fly.Append(engine::DOScale(*skinContainer, 0.0f, 0.15f).SetEase(engine::Ease::Linear));
    // The shop button swells as the skin shrinks into it, and settles 0.2 s later.
    if (shopButton) {
      constexpr float kShrinkStarts = 0.6f;
      engine::Transform& button = shopButton->transform();
      fly.Insert(kShrinkStarts, engine::DOScale(button, 1.2f, 0.2f).SetEase(engine::Ease::Linear));
      fly.Insert(kShrinkStarts + 0.2f, engine::DOScale(button, 1.0f, 0.2f).SetEase(engine::Ease::Linear));
    }
    fly.SetTarget(*this, gameObject());
  }
  co_await engine::Seconds(1.5f);

  if (ShopManager* shop = SkinShop(); shop && skin) {
    ShopItemData& d = skin->data();
    if (claim) {
      d.isUnlocked = true;
      shop->SetActiveItem(*skin);
    } else if (ABTest::Current().hole_skin_auto_claim) {
      // Unlocked like a claimed skin, but not made the active one.
      d.isUnlocked = true;
    } else {
      // Declined: the skin stays in the shop, for one gem.
      d.isUnlocked = false;
      d.itemType = ShopItemType::CurrencyUnlockable;
      d.unlockCost = 1;
    }
    shop->SaveShopData();
    shop->EnableNewItemBadge();
  }
  if (claimPanelCanvasGroup) engine::DOFade(*claimPanelCanvasGroup, 0, 0.2f).SetEase(engine::Ease::Linear);
  co_await engine::Seconds(0.2f);
  SetActive(claimPanel, false);
  canShowReward = true;
}

}  // namespace pitmaw
