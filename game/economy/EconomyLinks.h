#pragma once
// Every call the wallets and upgrade tracks make into other parts of the game goes through here:
// the game manager, the onboarding, the audio manager, the flying-icon movers, the button
// animator and the video-loading overlay. Each call is null-safe, so a wallet or a track works on
// a scene that lacks any of them (tests build only what they need).
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace pitmaw {

class ButtonAnimator;
class CurrencyManager;
class RVLoadingOverlay;

class EconomyLinks {
 public:
  EconomyLinks() = delete;

  // ---- Game manager -------------------------------------------------------------------------
  [[nodiscard]] static CurrencyManager* CoinWallet();
  // updateUpgradeVisuals of the game manager: the three tracks re-evaluate their prices.
  static void RefreshUpgradeButtons();
  [[nodiscard]] static bool RvUpgradeUsed();
  static void MarkRvUpgradeUsed();
  [[nodiscard]] static bool IsFuelBased();
  [[nodiscard]] static bool IsLevel0();
  [[nodiscard]] static bool IsCustomLevel();
  [[nodiscard]] static int CurrentLevel();
  static void ShowRV(std::function<void()> callback, const std::string& placement);
  static void TrackUpgradeSpend(double price, const std::string& upgradeName);
  static void SendRewardedSuggestion(const std::string& placement);

  // ---- Onboarding ---------------------------------------------------------------------------
  static void HideOnboardingHand();
  static void IncrementOnboarding();
  static void ResetSessionsWithoutUpgrade();

  // ---- Sound --------------------------------------------------------------------------------
  static void PlayCoinCue();

  // ---- Widgets ------------------------------------------------------------------------------
  // Sends a flying icon on its way; false when the object has no mover (the caller then
  // credits the amount at once).
  [[nodiscard]] static bool Fly2D(engine::GameObject& icon, const engine::Vector3& localTarget,
                                  std::function<void()> onArrive);
  [[nodiscard]] static bool Fly3D(engine::GameObject& icon, const engine::Vector3& target,
                                  std::function<void()> onArrive);
  static void SetClickable(ButtonAnimator* animator, bool clickable);
  static void SetOverlayCanCheck(RVLoadingOverlay* overlay, bool canCheck);
  static void ShowOverlay(RVLoadingOverlay* overlay, bool shown);
};

}  // namespace pitmaw
