#include "game/hole/OnboardingManager.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/DateTimeUtils.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/session/GameManager.h"
#include "game/session/Powerup.h"

namespace pitmaw {

namespace {

double CoinBalance() {
  const GameManager* gm = GameManager::gm;
  const CurrencyManager* coins = gm ? gm->managers().coinManager : nullptr;
  return coins ? static_cast<double>(coins->_currencyOwned) : 0.0;
}

}  // namespace

// ---- Upgrade onboarding and the nudge ------------------------------------------------------

int OnboardingManager::StepsDone() const { return SaveManager::LoadInt(KEY_ONBOARDING, 0); }

bool OnboardingManager::IsOnboardingDone() const {
  return StepsDone() >= static_cast<int>(upgradeButtons.size());
}

int OnboardingManager::FirstStepToShow(int step) {
  const int n = static_cast<int>(upgradeButtons.size());
  while (step >= 0 && step < n) {
    const IncrementalUpgrade* track = upgradeButtons[static_cast<size_t>(step)];
    if (track && !track->IsMaxLevel()) break;
    // A step without a free level to give would hold the player under the overlay for good.
    engine::LogWarning("OnboardingManager: step {} has {}; the step is skipped", step,
                       track ? fmt::format("the track '{}' at its last level", track->upgradeName)
                             : std::string("no upgrade track"));
    ++step;
    SaveManager::SaveInt(KEY_ONBOARDING, step);
  }
  return step;
}

bool OnboardingManager::IsUpgradePanelShown() const {
  return !upgradePanel || upgradePanel->gameObject().activeInHierarchy();
}

void OnboardingManager::CheckForOnboarding() {
  sessionsWithoutUpgrade = SaveManager::LoadInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0);
  const int n = static_cast<int>(upgradeButtons.size());
  int step = StepsDone();
  if (step < n) step = FirstStepToShow(step);
  if (step < n) {
    // On a bonus level the tracks are not offered; the step waits for the next home screen.
    if (IsUpgradePanelShown())
      ShowStep(step);
    else
      HideOverlayAndHand();
    return;
  }

  IncrementalUpgrade* cheapest = FetchCheapestUpgrade();
  if (IsUpgradePanelShown() && sessionsWithoutUpgrade >= ABTest::Current().forced_upgrade_frequency &&
      cheapest && static_cast<double>(cheapest->GetCost()) <= CoinBalance()) {
    ShowNudge(*cheapest);
    return;
  }
  HideOverlayAndHand();
  if (hasUpgradedThisSession) {
    sessionsWithoutUpgrade = 0;
    SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0);
  }
}

void OnboardingManager::ShowStep(int step) {
  IncrementalUpgrade& track = *upgradeButtons[static_cast<size_t>(step)];
  SetActive(onboardingOverlayPanel, true);
  tutorialStep = track.upgradeName;
  // Every purchase checks again; a step already on screen is not started a second time.
  if (_startedStep != step) {
    _startedStep = step;
    engine::Analytics::DesignEvent(fmt::format("Tutorial:{}:Started", tutorialStep),
                                   SecondsSinceFirstLaunch());
    StartStepClock();
  }
  Highlight(track, true);
}

void OnboardingManager::ShowNudge(IncrementalUpgrade& track) {
  if (upgradePanel) upgradePanel->SetAsLastSibling();
  SetActive(onboardingOverlayPanel, true);
  Highlight(track, false);
}

void OnboardingManager::Highlight(IncrementalUpgrade& track, bool free) {
  if (onboardingOverlayPanel) onboardingOverlayPanel->transform().SetAsLastSibling();
  track.InitForOnboarding(free);
  track.transform().SetAsLastSibling();
  if (!onboardingOverlayPanelHand) return;
  onboardingOverlayPanelHand->gameObject().SetActive(true);
  onboardingOverlayPanelHand->SetAsLastSibling();
  // Across to the track, at its own height. Interface rectangles are placed by their anchored
  // positions (the layout rewrites world positions), so a hand beside the tracks follows that.
  auto* hand = dynamic_cast<engine::RectTransform*>(onboardingOverlayPanelHand);
  const engine::RectTransform* rect = track.gameObject().rectTransform();
  if (hand && rect && hand->parent() == rect->parent()) {
    hand->SetAnchoredPosition({rect->anchoredPosition().x, hand->anchoredPosition().y});
    return;
  }
  engine::Vector3 at = onboardingOverlayPanelHand->position();
  at.x = track.transform().position().x;
  onboardingOverlayPanelHand->SetPosition(at);
}

void OnboardingManager::HideOverlayAndHand() {
  SetActive(onboardingOverlayPanel, false);
  HideOnboardingHand();
}

void OnboardingManager::HideOnboardingHand() {
  if (onboardingOverlayPanelHand) onboardingOverlayPanelHand->gameObject().SetActive(false);
}

IncrementalUpgrade* OnboardingManager::FetchCheapestUpgrade() const {
  // Only tracks with a level left to buy count: a track at its last level has no price to pay.
  IncrementalUpgrade* cheapest = nullptr;
  for (IncrementalUpgrade* track : upgradeButtons) {
    if (!track || track->IsMaxLevel()) continue;
    if (!cheapest || track->GetCost() < cheapest->GetCost()) cheapest = track;
  }
  return cheapest;
}

void OnboardingManager::IncrementOnboarding() {
  const int step = StepsDone();
  const int n = static_cast<int>(upgradeButtons.size());
  if (step >= n) {
    engine::LogWarning("OnboardingManager::IncrementOnboarding: all {} steps are done already; ignored", n);
    return;
  }
  if (IncrementalUpgrade* track = upgradeButtons[static_cast<size_t>(step)]) track->StopOnboarding();
  SaveManager::SaveInt(KEY_ONBOARDING, step + 1);
  engine::Analytics::DesignEvent(fmt::format("Tutorial:{}:Completed", tutorialStep), stepDuration);
  StopStepClock();
  stepDuration = 0;
  CheckForOnboarding();
}

void OnboardingManager::ResetSessionsWithoutUpgrade() {
  hasUpgradedThisSession = true;
  CheckForOnboarding();
}

void OnboardingManager::IncrementSessionsWithoutUpgrade() {
  if (hasUpgradedThisSession) return;
  // From the saved count: a scene that never checked the onboarding (level 0) has no copy of it.
  sessionsWithoutUpgrade = SaveManager::LoadInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0) + 1;
  SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, sessionsWithoutUpgrade);
}

void OnboardingManager::ClearSessionsWithoutUpgrade() {
  sessionsWithoutUpgrade = 0;
  SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0);
}

// ---- Step clock ----------------------------------------------------------------------------

void OnboardingManager::StartStepClock() {
  CancelInvoke("StepClock");
  InvokeRepeating(
      "StepClock", [this] { ++stepDuration; }, 1, 1);
}

void OnboardingManager::StopStepClock() {
  CancelInvoke("StepClock");
  _startedStep = -1;
}

double OnboardingManager::SecondsSinceFirstLaunch() {
  // Missing: the first launch is now (the value is 0); unreadable: the reader logs it and says now.
  if (!SaveManager::KeyExists(GameManager::KEY_GAMEFIRSTLAUNCHTIME)) return 0;
  const engine::DateTime first =
      DateTimeUtils::ConvertFromString(SaveManager::LoadString(GameManager::KEY_GAMEFIRSTLAUNCHTIME, ""));
  const double seconds = std::chrono::duration<double>(engine::Clock::Now() - first.time).count();
  return seconds > 0 ? seconds : 0;
}

// ---- Powerup onboarding --------------------------------------------------------------------

void OnboardingManager::ShowPowerupOnboarding() {
  if (!IsOnboardingDone() || SaveManager::LoadInt(KEY_POWERUP_ONBOARDING, 0) != 0) return;
  if (!magnetPowerup) {
    engine::LogWarning("OnboardingManager: the scene has no magnet powerup; no powerup onboarding");
    return;
  }
  const GameManager* gm = GameManager::gm;
  const bool asPopup = gm && gm->state().powerupsAsPopup;
  if (asPopup) {
    // The popup holds the magnet's card; without it up there is nothing to point at.
    if (!magnetPowerup->popupButton || !magnetPowerup->popupButton->activeInHierarchy()) return;
    SetActive(popup_overlay, true);
    SetActive(popup_magnetFreeBanner, true);
    SetActive(popup_handIcon, true);
    SetActive(popup_magnetRvOverlay, false);
    if (popup_overlay) popup_overlay->transform().SetAsLastSibling();
    if (engine::Transform* card = magnetPowerup->popupButton->transform().parent()) card->SetAsLastSibling();
    magnetPowerup->InitForOnboarding();
  } else {
    // An overlay over a hidden row would leave nothing to tap.
    if (powerupPanel && !powerupPanel->gameObject().activeInHierarchy()) return;
    if (powerupPanel) powerupPanel->SetAsLastSibling();
    SetActive(powerupOverlayPanel, true);
    if (powerupOverlayPanel) powerupOverlayPanel->transform().SetAsLastSibling();
    magnetPowerup->InitForOnboarding();
    SetActive(powerupOverlayPanelHand, true);
    if (powerupOverlayPanelHand) powerupOverlayPanelHand->transform().SetAsLastSibling();
  }
}

void OnboardingManager::HidePowerupOnboarding() {
  SaveManager::SaveInt(KEY_POWERUP_ONBOARDING, 1);
  // However the free magnet was applied (its button, the combo), none of the onboarding stays up.
  SetActive(powerupOverlayPanel, false);
  SetActive(powerupOverlayPanelHand, false);
  SetActive(popup_overlay, false);
  SetActive(popup_handIcon, false);
}

void OnboardingManager::HidePowerupHand() { SetActive(powerupOverlayPanelHand, false); }

void OnboardingManager::OnDestroy() { StopStepClock(); }

}  // namespace pitmaw
