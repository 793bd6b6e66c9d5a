#pragma once
// One powerup button (time, speed or magnet) of the home screen, and its counterpart in the
// powerup popup. A click buys the powerup for one level: with a rewarded video, or with gems
// when powerups are gem-based; during the powerup onboarding it is free. Once applied it is
// taken for the attempt: both buttons show their "taken" cover and further clicks do nothing.
//
// What the powerup does is bound to `callback` by the scene (the game manager's Powerup_Timer,
// Powerup_Speed or Powerup_Magnet). The onboarding follows the two signals: a click hides its
// hand, and an onboarding powerup applied any way (its click, the combo) ends the onboarding.
//
// Every widget may be missing; the popup's counterparts exist only where the scene has a popup.
#include <string>

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace pitmaw {

class RVLoadingOverlay;

class Powerup final : public engine::Component {
 public:
  static constexpr const char* kPlacementPrefix = "PowerUp_";

  engine::Signal<> callback;  // what the powerup does
  std::string placementID;    // the video placement is "PowerUp_" + placementID
  int gemsCost = 0;           // gems, from powerups_gems_cost when gem-based
  bool isUpgradeUsed = false;
  bool isOnboarding = false;
  // The home-screen button's price labels and covers.
  engine::GameObject* rvText = nullptr;
  engine::GameObject* gemsText = nullptr;
  engine::Text* gemsCostText = nullptr;
  engine::GameObject* freeText = nullptr;
  engine::GameObject* buttonOverlay = nullptr;  // shown once taken
  RVLoadingOverlay* rvLoadingOverlay = nullptr;
  // The same button in the popup.
  engine::GameObject* popupButton = nullptr;
  engine::GameObject* popupHand = nullptr;
  engine::GameObject* popupOverlay = nullptr;
  engine::GameObject* popupButtonOverlay = nullptr;
  RVLoadingOverlay* popupRvLoadingOverlay = nullptr;
  engine::GameObject* popupRvText = nullptr;
  engine::GameObject* popupGemsText = nullptr;
  engine::Text* popupGemsCostText = nullptr;

  engine::Signal<> OnClicked;            // a click on either button, taken or not
  engine::Signal<> OnOnboardingApplied;  // the free onboarding powerup was applied

  void Start() override;

  // Either button: buys or takes the powerup.
  void PowerupClicked();
  // Applies the powerup (the video paid out, the gems were spent, it was free, or the combo
  // granted it). A taken powerup is not applied again.
  void RVCallback();
  // The free powerup of the onboarding.
  void InitForOnboarding();

 private:
  void ShowPriceLabels();
};

}  // namespace pitmaw
