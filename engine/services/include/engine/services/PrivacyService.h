#pragma once
// The publisher's privacy layer, simulated: whether the player is in a region where
// data-protection consent applies, the consent the player gave (kept in the save folder's typed
// store, so it holds across runs), and the privacy settings screen where it is changed. Until
// the player answers, nothing is consented to.
//
// The service draws nothing itself: the game sets a PrivacyOverlay that does (a canvas in the
// window; headless, a test answers for the player). The screen's buttons call SaveChoices or
// CloseSettings; listeners hear the new choices and the screen closing at once, on the main
// thread.
//
// Main thread only.
#include "engine/core/Installed.h"
#include "engine/core/Signal.h"

namespace engine {

struct PrivacySettings {
  bool consentRegion = true;  // the player is where data-protection consent applies
};

// What the player allows the publisher's services to do with their data.
struct ConsentChoices {
  bool personalisedAds = false;  // ads chosen from what the player does
  bool analytics = false;        // play statistics sent to the publisher
  friend bool operator==(const ConsentChoices&, const ConsentChoices&) = default;
};

// Draws the privacy settings screen with the current choices; hidden when the screen closes.
class PrivacyOverlay {
 public:
  virtual ~PrivacyOverlay() = default;
  virtual void ShowPrivacySettings(const ConsentChoices& current) = 0;
  virtual void HidePrivacySettings() = 0;
};

class PrivacyService {
 public:
  // Keys of the typed store; the publisher's own, beside the game's.
  static constexpr const char* kPersonalisedAdsKey = "Publisher.Consent.PersonalisedAds";
  static constexpr const char* kAnalyticsKey = "Publisher.Consent.Analytics";

  // The running engine's.
  [[nodiscard]] static PrivacyService& Instance() { return Installed<PrivacyService>::Get(); }

  void Configure(const PrivacySettings& settings) { _settings = settings; }
  [[nodiscard]] const PrivacySettings& settings() const { return _settings; }
  [[nodiscard]] bool IsConsentRegion() const { return _settings.consentRegion; }

  // The saved choices; read from the typed store of the open save folder.
  [[nodiscard]] ConsentChoices choices() const;

  // Puts the privacy settings screen up with the saved choices. Nothing happens (and false)
  // outside a consent region, while the screen is up already, or with no overlay to draw it
  // (logged).
  bool ShowPrivacySettings();
  // The screen's save: the choices are stored and the screen closes.
  void SaveChoices(const ConsentChoices& choices);
  // The screen's close button: the saved choices stay as they were.
  void CloseSettings();
  [[nodiscard]] bool isShowing() const { return _showing; }
  [[nodiscard]] int showCount() const { return _shows; }

  // Null: nothing drawn. The caller keeps the overlay alive while it is set.
  void SetOverlay(PrivacyOverlay* overlay) { _overlay = overlay; }
  [[nodiscard]] PrivacyOverlay* overlay() const { return _overlay; }

  // Default settings, the screen down, the count cleared; listeners and the overlay stay. For tests.
  void Reset();

  Signal<const ConsentChoices&> choicesChanged;
  Signal<> settingsClosed;

 private:
  void TakeDown();

  PrivacySettings _settings;
  PrivacyOverlay* _overlay = nullptr;
  bool _showing = false;
  int _shows = 0;
};

}  // namespace engine
