// The trial skin of an attempt: the pick-up placed in the level, and the offer at the end screen
// to keep the skin the hole wore, for a rewarded video.
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/economy/ShopManager.h"
#include "game/economy/TrialSkin.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/rewards/RewardCoins.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "game/session/GameManagerShared.h"

namespace pitmaw {

namespace {

constexpr float kOfferInSeconds = 0.2f;
constexpr float kOfferOutSeconds = 0.2f;

}  // namespace

// ---- The pick-up ---------------------------------------------------------------------------

void GameManager::SetTrialSkin() {
  // The pick-up of the level found again each time: once swallowed it is gone.
  engine::GameObject* pickup = _managers.levelManager ? _managers.levelManager->TrialSkinPickup() : nullptr;
  _managers.trialSkin = pickup ? pickup->GetComponent<TrialSkin>() : nullptr;
  if (pickup) pickup->SetActive(false);
  if (!_state.canShopShop) return;

  const ABTestValues& ab = ABTest::Current();
  const int frequency = ab.trial_skin_frequency == 0 ? 1 : ab.trial_skin_frequency;
  if (CurrentLevel() % frequency != 0) return;
  // Once per level: a pick-up taken on a lost attempt is not offered again until the level is won.
  const bool notYetAtThisLevel = SaveManager::LoadInt(KEY_TRIALSKINLEVEL, -1) == -1;
  if ((!ab.trial_skin_once_per_level || notYetAtThisLevel) && _managers.trialSkin)
    _managers.trialSkin->EnableTrialSkin();
}

void GameManager::CheckTrialSkin() {
  if (_managers.shopManager) _managers.shopManager->InitRVSkin();
  SetTrialSkin();
}

void GameManager::MarkHoleSkinTrialActive() {
  _state.isHoleSkinTrialActive = true;
  // The pick-up went into the hole with its component.
  _managers.trialSkin = nullptr;
}

// ---- The keep-the-skin offer ---------------------------------------------------------------

void GameManager::ShowEndBanner(int levelNumber, double coinsEarned, float multiplier, bool isWin,
                                double gemsEarned) {
  if (_state.isHoleSkinTrialActive) {
    ShowTrialSkinClaimPopup(levelNumber, coinsEarned, multiplier, isWin, gemsEarned);
    return;
  }
  OpenEndScreen(levelNumber, rewards::WholeCoins(coinsEarned), multiplier, isWin,
                static_cast<int>(gemsEarned));
}

void GameManager::ShowTrialSkinClaimPopup(int levelNumber, double coinsEarned, float multiplier, bool isWin,
                                          double gemsEarned) {
  if (_trialOfferOpen) {
    engine::LogWarning("GameManager::ShowTrialSkinClaimPopup: the offer is open already; ignored");
    return;
  }
  _state.trial_levelNumber = levelNumber;
  _state.trial_coinsEarned = coinsEarned;
  _state.trial_multiplier = multiplier;
  _state.trial_isWin = isWin;
  _state.trial_gemsEarned = gemsEarned;
  engine::GameObject* panel = _views.banners.trialHoleSkinClaimPanel;
  if (!panel) {
    engine::LogWarning("GameManager: the scene has no trial skin offer; the end screen goes on without it");
    _state.isHoleSkinTrialActive = false;
    ShowEndBanner(levelNumber, coinsEarned, multiplier, isWin, gemsEarned);
    return;
  }
  _trialOfferOpen = true;
  panel->SetActive(true);
  if (engine::RectTransform* popup = _views.banners.trialHoleSkinClaimPopup) {
    engine::DOKill(*popup);
    popup->SetLocalScale(0);
    engine::DOScale(*popup, 1.0f, kOfferInSeconds).SetEase(engine::Ease::OutBack);
  }
  advert::SendRewardedSuggestion("MysteryBox");
  SetActive(_views.banners.trialHoleSkinNoThanksButton, false);
  CancelInvoke("EnableTrialSkinNoThanksButton");
  Invoke(
      "EnableTrialSkinNoThanksButton", [this] { EnableTrialSkinNoThanksButton(); },
      ABTest::Current().no_thanks_delay);
}

void GameManager::EnableTrialSkinNoThanksButton() {
  if (_trialOfferOpen) SetActive(_views.banners.trialHoleSkinNoThanksButton, true);
}

void GameManager::TrialSkinClaimClicked() {
  if (!_trialOfferOpen) return;
  ShowRV([this] { TrialSkinRVCallback(); }, "MysteryBox");
}

void GameManager::TrialSkinRVCallback() {
  // A video that pays out after the player declined still pays, but only once, and the
  // banner that the decline opened is not opened again.
  if (!_trialSkinKept) {
    _trialSkinKept = true;
    if (_managers.shopManager)
      _managers.shopManager->TrialSkinClaimed();
    else
      engine::LogWarning(
          "GameManager: the trial skin video paid out, but the scene has no skin shop to keep it");
  }
  CloseTrialSkinClaimPopup();
}

void GameManager::TrialSkinNoThanksClicked() { CloseTrialSkinClaimPopup(); }

void GameManager::CloseTrialSkinClaimPopup() {
  if (!_trialOfferOpen) return;
  _trialOfferOpen = false;
  CancelInvoke("EnableTrialSkinNoThanksButton");
  auto finish = [this] {
    SetActive(_views.banners.trialHoleSkinClaimPanel, false);
    _state.isHoleSkinTrialActive = false;
    ShowEndBanner(_state.trial_levelNumber, _state.trial_coinsEarned, _state.trial_multiplier,
                  _state.trial_isWin, _state.trial_gemsEarned);
  };
  engine::RectTransform* popup = _views.banners.trialHoleSkinClaimPopup;
  if (!popup) {
    finish();
    return;
  }
  // Gone at once; the banner follows when the (empty) scale-out would have ended.
  engine::DOKill(*popup);
  popup->SetLocalScale(0);
  engine::DOScale(*popup, 0.0f, kOfferOutSeconds)
      .From(engine::Vector3(0.0f))
      .SetEase(engine::Ease::InBack)
      .OnComplete(finish);
}

}  // namespace pitmaw
