/*
 * Edits a private copy of the consent choices and passes it to the privacy service. The service
 * reaches the screen through the overlay registered in Awake, and the buttons call back into the
 * service. SaveClicked and CloseClicked do not touch the panel themselves; it goes down through
 * HidePrivacySettings.
 */
#include "game/services/PrivacySettingsScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace pitmaw {
namespace {

engine::PrivacyService& Service() { return engine::PrivacyService::Instance(); }

}  // namespace

void PrivacySettingsScreen::Awake() {
  Service().SetOverlay(this);
  if (panel) panel->SetActive(false);
}

void PrivacySettingsScreen::OnDestroy() {
  // If another screen has registered since, its registration and its open settings are left alone.
  if (Service().overlay() != this) return;
  // The screen goes with its scene; the service must not believe it is still up.
  Service().CloseSettings();
  Service().SetOverlay(nullptr);
}

void PrivacySettingsScreen::ShowPrivacySettings(const engine::ConsentChoices& current) {
  // Overwrites whatever was toggled but not saved during an earlier showing.
  _shown = current;
  ShowSwitches();
  if (panel) panel->SetActive(true);
}

void PrivacySettingsScreen::HidePrivacySettings() {
  if (panel) panel->SetActive(false);
}

void PrivacySettingsScreen::ShowSwitches() {
  auto show = [this](engine::Image* background, engine::RectTransform* knob, bool on) {
    if (background) background->color = on ? activeColor : inactiveColor;
    // Only x tells on from off; y keeps the value of the layout.
    if (knob) knob->SetAnchoredPosition({on ? knobOn : knobOff, knob->anchoredPosition().y});
  };
  show(adsSwitch, adsKnob, _shown.personalisedAds);
  show(analyticsSwitch, analyticsKnob, _shown.analytics);
}

void PrivacySettingsScreen::ToggleAds() {
  _shown.personalisedAds = !_shown.personalisedAds;
  ShowSwitches();
}

void PrivacySettingsScreen::ToggleAnalytics() {
  _shown.analytics = !_shown.analytics;
  ShowSwitches();
}

void PrivacySettingsScreen::SaveClicked() { Service().SaveChoices(_shown); }

void PrivacySettingsScreen::CloseClicked() { Service().CloseSettings(); }

}  // namespace pitmaw
