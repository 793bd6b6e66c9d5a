/*
 * Runs a powerup button from its price label to the purchase and the applied effect.
 * PowerupClicked picks the free, video or gem path, and all three end in RVCallback, which marks
 * the powerup as taken and fires `callback`. The isUpgradeUsed flag guards both methods, so a
 * repeated click or a late video cannot apply it twice.
 */
#include "game/session/Powerup.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/services/CurrencyRVPopup.h"
#include "game/services/RVLoadingOverlay.h"
#include "game/session/GameManager.h"
#include "game/session/GameManagerShared.h"

namespace pitmaw {

namespace {

// "Switched off and hidden": the overlay no longer follows the video availability.
void SwitchOff(RVLoadingOverlay* overlay) {
  if (!overlay) return;
  overlay->canCheck = false;
  overlay->gameObject().SetActive(false);
}

}  // namespace

void Powerup::Start() { ShowPriceLabels(); }

void Powerup::ShowPriceLabels() {
  const ABTestValues& ab = ABTest::Current();
  if (ab.powerups_gem_based) {
    // PowerupClicked charges this stored cost, so the price shown and the price paid stay the
    // same.
    gemsCost = ab.powerups_gems_cost;
    const std::string price = fmt::format("<size=35>{}</size> <sprite=0>", gemsCost);
    SetActive(rvText, false);
    SetActive(gemsText, true);
    SetText(gemsCostText, price);
    SwitchOff(rvLoadingOverlay);
    SetActive(popupRvText, false);
    SetActive(popupGemsText, true);
    SetText(popupGemsCostText, price);
    SwitchOff(popupRvLoadingOverlay);
  } else {
    SetActive(rvText, true);
    SetActive(gemsText, false);
    SetActive(popupRvText, true);
    SetActive(popupGemsText, false);
  }
  // The free label stands in for the price while the powerup is the onboarding's.
  if (freeText) {
    freeText->SetActive(isOnboarding);
    if (isOnboarding) {
      SetActive(rvText, false);
      SetActive(gemsText, false);
    }
  }
}

// Works before or after Start: the labels are switched here, and the flag makes a later
// ShowPriceLabels keep the free label.
void Powerup::InitForOnboarding() {
  if (freeText) {
    SetActive(rvText, false);
    SetActive(gemsText, false);
    freeText->SetActive(true);
  }
  isOnboarding = true;
  SwitchOff(rvLoadingOverlay);
  transform().SetAsLastSibling();
}

void Powerup::PowerupClicked() {
  // Fires ahead of the taken check, so listeners hear clicks on a used powerup too.
  OnClicked.Invoke();
  if (isUpgradeUsed) return;
  // The free label gives way to the price label of the current mode, even when the onboarding then
  // applies the powerup at no cost.
  if (freeText && freeText->activeSelf()) {
    freeText->SetActive(false);
    const bool gemBased = ABTest::Current().powerups_gem_based;
    SetActive(gemBased ? gemsText : rvText, true);
  }
  if (isOnboarding) {
    RVCallback();
    return;
  }
  GameManager* gm = GameManager::gm;
  if (!gm) {
    engine::LogWarning("Powerup '{}': no game manager to buy it through", placementID);
    return;
  }
  if (!ABTest::Current().powerups_gem_based) {
    // The video may pay out after this button is destroyed; the Ref then yields null and nothing
    // is applied.
    const engine::Ref<Powerup> self(this);
    gm->ShowRV(
        [self] {
          if (Powerup* p = self.Get()) p->RVCallback();
        },
        kPlacementPrefix + placementID);
    return;
  }
  CurrencyManager* gems = gm->managers().diamondManager;
  // A balance equal to the cost is enough: with a cost of 50, 50 gems buy and 49 open the gem
  // offer without spending.
  if (!gems || gems->GetTotalCurrencyOwned() < gemsCost) {
    if (CurrencyRVPopup* popup = gm->managers().gemRVPopup)
      popup->EnableRVPopup("PowerUps");
    else
      engine::LogWarning(
          "Powerup '{}': not enough gems and no gem video offer in the scene; nothing is bought",
          placementID);
    return;
  }
  gems->UpdateCurrency(-gemsCost, true, false, false);
  RVCallback();
}

void Powerup::RVCallback() {
  // A late video, or the combo after a purchase: one powerup of a kind per attempt.
  if (isUpgradeUsed) return;
  SetActive(popupButton, false);
  SetActive(popupHand, false);
  SetActive(popupOverlay, false);
  if (popupRvLoadingOverlay) popupRvLoadingOverlay->gameObject().SetActive(false);
  SetActive(popupButtonOverlay, true);
  SetActive(buttonOverlay, true);
  if (rvLoadingOverlay) rvLoadingOverlay->gameObject().SetActive(false);
  if (GameManager::gm) GameManager::gm->PowerupPopupClosed();
  // Set before the two signals below, so a handler that calls RVCallback again returns at once.
  isUpgradeUsed = true;
  if (isOnboarding) {
    isOnboarding = false;
    OnOnboardingApplied.Invoke();
  }
  callback.Invoke();
}

}  // namespace pitmaw
