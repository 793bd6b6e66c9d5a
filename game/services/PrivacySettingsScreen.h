#pragma once
// What the player sees of the publisher's privacy settings on the desktop: a screen over the
// game with a switch for personalised ads and one for analytics, "Save" and a close button. It
// opens with the saved choices; the switches change only what the screen shows until "Save"
// hands them to the privacy service. The scene builder makes the widgets and sets the fields;
// the screen hands itself to the privacy service while it lives.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/services/PrivacyService.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace pitmaw {

class PrivacySettingsScreen final : public engine::Component, public engine::PrivacyOverlay {
 public:
  engine::GameObject* panel = nullptr;  // the shade and the screen
  engine::Image* adsSwitch = nullptr;
  engine::RectTransform* adsKnob = nullptr;
  engine::Image* analyticsSwitch = nullptr;
  engine::RectTransform* analyticsKnob = nullptr;
  float knobOn = 36;    // anchored x of a knob when on
  float knobOff = -36;  // ... when off
  engine::Color activeColor{0.28f, 0.82f, 0.42f, 1};
  engine::Color inactiveColor{0.6f, 0.64f, 0.71f, 1};

  void Awake() override;
  void OnDestroy() override;

  void ShowPrivacySettings(const engine::ConsentChoices& current) override;
  void HidePrivacySettings() override;

  void ToggleAds();
  void ToggleAnalytics();
  void SaveClicked();
  void CloseClicked();
  [[nodiscard]] const engine::ConsentChoices& shownChoices() const { return _shown; }

 private:
  void ShowSwitches();
  engine::ConsentChoices _shown;
};

}  // namespace pitmaw
