/*
 * Forwards wallet and upgrade-track requests to the systems that carry them out, and gives a
 * fallback answer when the target is absent. Nothing is cached: the game manager and the audio
 * manager are looked up again at the time of the call, so a scene change needs no rebinding here.
 * Queries fall back to null, false or level 1, while commands simply do nothing. The two flight
 * calls report whether the icon really started, because the amount it carries depends on its
 * arrival callback.
 */
#include "game/economy/EconomyLinks.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "game/hole/OnboardingManager.h"
#include "game/services/Advert.h"
#include "game/services/AudioManager.h"
#include "game/services/RVLoadingOverlay.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/Move2DObjectToUI.h"
#include "game/ui/Move3DObjectToUI.h"

namespace pitmaw {

// ---- Game manager ---------------------------------------------------------------------------

CurrencyManager* EconomyLinks::CoinWallet() {
  // Two nulls are possible here, a missing game manager and a manager whose coin wallet is not
  // set, so callers test the result.
  return GameManager::gm ? GameManager::gm->managers().coinManager : nullptr;
}

void EconomyLinks::RefreshUpgradeButtons() {
  if (GameManager::gm) GameManager::gm->updateUpgradeVisuals();
}

// Without a game manager the video upgrade counts as unused, so the track still goes through its
// waiting state.
bool EconomyLinks::RvUpgradeUsed() { return GameManager::gm && GameManager::gm->state().rvUpgradeUsed; }

void EconomyLinks::MarkRvUpgradeUsed() {
  if (GameManager::gm) GameManager::gm->MarkRvUpgradeUsed();
}

bool EconomyLinks::IsFuelBased() { return GameManager::gm && GameManager::gm->tuning().isFuelBased; }
bool EconomyLinks::IsLevel0() { return GameManager::gm && GameManager::gm->state().isLevel0; }
bool EconomyLinks::IsCustomLevel() { return GameManager::gm && GameManager::gm->IsCustomLevel(); }
// Level 1 is the fallback, so text built from the number stays valid without a manager.
int EconomyLinks::CurrentLevel() { return GameManager::gm ? GameManager::gm->CurrentLevel() : 1; }

void EconomyLinks::ShowRV(std::function<void()> callback, const std::string& placement) {
  // Without a game manager no video can be asked for; the offer simply stays open.
  if (GameManager::gm) GameManager::gm->ShowRV(std::move(callback), placement);
}

void EconomyLinks::TrackUpgradeSpend(double price, const std::string& upgradeName) {
  if (GameManager::gm)
    GameManager::gm->TrackResourceEvent(engine::ResourceFlow::Sink, GameManager::KEY_COINS, price, "Upgrade",
                                        upgradeName);
}

void EconomyLinks::SendRewardedSuggestion(const std::string& placement) {
  // This goes straight to the advert module and is therefore sent even when there is no game
  // manager.
  advert::SendRewardedSuggestion(placement);
}

// ---- Onboarding -----------------------------------------------------------------------------

namespace {

// The onboarding manager may be null even when the game manager exists, so the callers below test
// the pointer.
OnboardingManager* Onboarding() {
  return GameManager::gm ? GameManager::gm->managers().onboardingManager : nullptr;
}

}  // namespace

void EconomyLinks::HideOnboardingHand() {
  if (OnboardingManager* onboarding = Onboarding()) onboarding->HideOnboardingHand();
}

void EconomyLinks::IncrementOnboarding() {
  if (OnboardingManager* onboarding = Onboarding()) onboarding->IncrementOnboarding();
}

void EconomyLinks::ResetSessionsWithoutUpgrade() {
  if (OnboardingManager* onboarding = Onboarding()) onboarding->ResetSessionsWithoutUpgrade();
}

// ---- Sound ----------------------------------------------------------------------------------

void EconomyLinks::PlayCoinCue() {
  if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Coin, -1);
}

// ---- Widgets --------------------------------------------------------------------------------

bool EconomyLinks::Fly2D(engine::GameObject& icon, const engine::Vector3& localTarget,
                         std::function<void()> onArrive) {
  // The callback is moved only once a mover is found. On false it is dropped without being called,
  // so the caller has to credit the amount itself.
  if (auto* mover = icon.GetComponent<Move2DObjectToUI>()) {
    mover->SetTarget(localTarget, true, std::move(onArrive), true);
    return true;
  }
  return false;
}

bool EconomyLinks::Fly3D(engine::GameObject& icon, const engine::Vector3& target,
                         std::function<void()> onArrive) {
  // Same contract as Fly2D, but the target is a screen point instead of a local position.
  if (auto* mover = icon.GetComponent<Move3DObjectToUI>()) {
    mover->SetTarget(target, true, std::move(onArrive));
    return true;
  }
  return false;
}

void EconomyLinks::SetClickable(ButtonAnimator* animator, bool clickable) {
  if (animator) animator->canBeClicked = clickable;
}

void EconomyLinks::SetOverlayCanCheck(RVLoadingOverlay* overlay, bool canCheck) {
  if (overlay) overlay->canCheck = canCheck;
}

void EconomyLinks::ShowOverlay(RVLoadingOverlay* overlay, bool shown) {
  // Visibility is the active state of the overlay's object; canCheck is a separate flag, so hiding
  // the overlay does not change it.
  if (overlay) overlay->gameObject().SetActive(shown);
}

}  // namespace pitmaw
