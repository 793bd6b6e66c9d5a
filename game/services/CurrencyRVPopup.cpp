/*
 * Trades a rewarded video for gems. EnableRVPopup opens the panel and starts the timer that brings
 * up the close button; a claim goes through the game manager, and its callback pays the gems while
 * a blocker takes the taps. The gem amount is read anew for the text and for the payout. Closing
 * shrinks the popup first and switches the panel off when that tween ends.
 */
#include "game/services/CurrencyRVPopup.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {

int GemsForVideo() {
  return ABTest::instance ? ABTest::instance->homescreen_gems_rv_value
                          : ABTestValues{}.homescreen_gems_rv_value;
}

// Seconds from opening the popup until its close button shows; the default of ABTestValues applies
// while no ABTest exists.
float CloseButtonDelay() {
  return ABTest::instance ? ABTest::instance->iap_close_button_delay : ABTestValues{}.iap_close_button_delay;
}

}  // namespace

void CurrencyRVPopup::EnableRVPopup(const std::string& source) {
  if (_RVPopupText)
    _RVPopupText->SetText("<size=90>+" + std::to_string(GemsForVideo()) + "</size> <sprite=0>");
  advert::SendRewardedSuggestion(std::string(kPlacement) + "_" + source);
  if (_RVPopup) {
    // Starting from 0 lets the pop-in play on every opening, whatever scale the last one left.
    _RVPopup->SetLocalScale(0.0f);
    engine::DOScale(*_RVPopup, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
  }
  if (_RVPanel) _RVPanel->SetActive(true);
  // A block still up from a payout less than kBlockSeconds ago would cover the reopened popup.
  if (_touchBlocker) _touchBlocker->SetActive(false);
  Invoke(
      "EnableCloseButton", [this] { EnableCloseButton(); }, CloseButtonDelay());
}

void CurrencyRVPopup::EnableCloseButton() {
  if (_closeButton == nullptr) return;
  _closeButton->SetActive(true);
  // Closing leaves the button at scale 0; it grows back each time it is shown again.
  engine::Transform& t = _closeButton->transform();
  if (t.localScale().x < 1) engine::DOScale(t, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
}

void CurrencyRVPopup::RVPopupClaimClicked() {
  if (GameManager::gm == nullptr) {
    engine::LogWarning("CurrencyRVPopup: no game manager to show the video");
    return;
  }
  // Nothing is granted here; the gems are paid in the callback.
  GameManager::gm->ShowRV([this] { RVPopupCallback(); }, kPlacement);
}

void CurrencyRVPopup::RVPopupCallback() {
  if (_touchBlocker) _touchBlocker->SetActive(true);
  CurrencyManager* gems = GameManager::gm ? GameManager::gm->managers().diamondManager : nullptr;
  if (gems) {
    gems->SpawnCoins2D(engine::Vector3(0), GemsForVideo());
  } else {
    engine::LogWarning("CurrencyRVPopup: no gem wallet; the {} gems of the video are not granted",
                       GemsForVideo());
  }
  // Also scheduled when no wallet was found, so the popup does not stay blocked.
  Invoke(
      "DisablePanel", [this] { DisablePanel(); }, kBlockSeconds);
}

void CurrencyRVPopup::DisablePanel() {
  if (_touchBlocker) _touchBlocker->SetActive(false);
}

void CurrencyRVPopup::CloseButtonClicked() {
  auto finish = [this] {
    if (_RVPanel) _RVPanel->SetActive(false);
    if (_closeButton) {
      _closeButton->SetActive(false);
      _closeButton->transform().SetLocalScale(0.0f);
    }
  };
  // With no popup to shrink there is no tween to complete, so the panel closes at once.
  if (_RVPopup == nullptr) {
    finish();
    return;
  }
  engine::DOScale(*_RVPopup, 0.0f, kPopSeconds).SetEase(engine::Ease::InBack).OnComplete(finish);
}

}  // namespace pitmaw
