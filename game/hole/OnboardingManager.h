#pragma once
// Walks a new player through the upgrade tracks, one step per track: each step dims the home
// screen, highlights one track with a free level and points the hand at it; buying that level
// completes the step. Once every step is done, a player who has started several plays without
// an upgrade is pointed at the cheapest track the coins pay for (the nudge), track after track
// until nothing affordable is left. The powerup onboarding makes the magnet free once, in the
// game session given by powerup_onboarding. Each step is reported as "Tutorial:" events.
//
// Saved: "Onboarding" (steps done), "OnboardingPowerup" (1 once the free magnet was used),
// "SessionsWithoutUpgrade" (level plays started without an upgrade bought). Reads
// "FirstLaunchTime" for the value of the "Started" events.
//
// Every overlay, hand and track is set by the scene builder and may be null. The overlays take
// every tap over them (the home screen's modals), so only the highlighted control can be used.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class IncrementalUpgrade;
class Powerup;

class OnboardingManager final : public engine::Component {
 public:
  static inline const std::string KEY_ONBOARDING = "Onboarding";
  static inline const std::string KEY_POWERUP_ONBOARDING = "OnboardingPowerup";
  static inline const std::string KEY_SESSIONS_WITHOUT_UPGRADE = "SessionsWithoutUpgrade";

  // ---- scene-set ----------------------------------------------------------------------------
  engine::GameObject* onboardingOverlayPanel = nullptr;  // dims the home screen behind the track
  engine::Transform* onboardingOverlayPanelHand = nullptr;
  std::vector<IncrementalUpgrade*> upgradeButtons;    // the tracks in the order of the steps
  engine::GameObject* powerupOverlayPanel = nullptr;  // dims the home screen behind the powerup row
  engine::GameObject* powerupOverlayPanelHand = nullptr;
  Powerup* magnetPowerup = nullptr;  // the powerup the onboarding makes free
  // The same onboarding inside the powerup popup.
  engine::GameObject* popup_magnetFreeBanner = nullptr;
  engine::GameObject* popup_magnetRvOverlay = nullptr;
  engine::GameObject* popup_overlay = nullptr;
  engine::GameObject* popup_handIcon = nullptr;
  // The panels the overlays belong to; each is raised above its siblings when its onboarding shows.
  engine::Transform* upgradePanel = nullptr;
  engine::Transform* powerupPanel = nullptr;

  // ---- state --------------------------------------------------------------------------------
  int sessionsWithoutUpgrade = 0;         // loaded copy of "SessionsWithoutUpgrade"
  bool hasUpgradedThisSession = false;    // an upgrade was bought since the scene was loaded
  std::string tutorialStep = "Tutorial";  // the current step's name in the analytics events
  int stepDuration = 0;                   // seconds spent in the current step

  // Shows the current step, or the nudge, or nothing. At scene start and after every purchase.
  void CheckForOnboarding();
  // "Onboarding" has reached the number of tracks.
  [[nodiscard]] bool IsOnboardingDone() const;
  // A free onboarding level was bought: the step is complete.
  void IncrementOnboarding();
  // Any level was bought (for coins or free): the play counts as upgraded.
  void ResetSessionsWithoutUpgrade();
  // Play started: one more play without an upgrade, unless one was bought.
  void IncrementSessionsWithoutUpgrade();
  // A completed level starts the count again.
  void ClearSessionsWithoutUpgrade();
  // In the game session of powerup_onboarding: the magnet is free, once per install.
  void ShowPowerupOnboarding();
  // The free magnet was used: the powerup onboarding is over for good.
  void HidePowerupOnboarding();
  // A powerup was clicked: its hand goes.
  void HidePowerupHand();
  // The upgrade onboarding's hand goes (an upgrade button was pressed).
  void HideOnboardingHand();
  // The track with the lowest next price among those not at their last level; null when every
  // track is at its last level.
  [[nodiscard]] IncrementalUpgrade* FetchCheapestUpgrade() const;

  void OnDestroy() override;

 private:
  [[nodiscard]] int StepsDone() const;
  // Skips the steps whose track is missing or already at its last level (no free level to give).
  [[nodiscard]] int FirstStepToShow(int step);
  [[nodiscard]] static double SecondsSinceFirstLaunch();
  [[nodiscard]] bool IsUpgradePanelShown() const;
  void ShowStep(int step);
  void ShowNudge(IncrementalUpgrade& track);
  void HideOverlayAndHand();
  // Raises the overlay, then the track above it and the hand above both, the hand under the track.
  void Highlight(IncrementalUpgrade& track, bool free);
  void StartStepClock();
  void StopStepClock();

  int _startedStep = -1;  // the step whose "Started" event this scene sent (and whose clock runs)
};

}  // namespace pitmaw
