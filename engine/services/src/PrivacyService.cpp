/*
 * Keeps the player's consent in the typed store and runs the settings screen through an overlay.
 * ShowPrivacySettings opens it; SaveChoices and CloseSettings both end in TakeDown, which hides it
 * and tells listeners. The choices are not cached: each query reads the store.
 */
#include "engine/services/PrivacyService.h"

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

namespace engine {

ConsentChoices PrivacyService::choices() const {
  const TypedStore& store = Storage::Typed();
  return ConsentChoices{.personalisedAds = store.GetBool(kPersonalisedAdsKey).value_or(false),
                        .analytics = store.GetBool(kAnalyticsKey).value_or(false)};
}

bool PrivacyService::ShowPrivacySettings() {
  if (!_settings.consentRegion) {
    LogWarning("Privacy: the settings screen was asked for outside a consent region; nothing to show");
    return false;
  }
  if (_showing) return false;
  if (_overlay == nullptr) {
    LogWarning("Privacy: no privacy settings screen is set up to draw; the request is dropped");
    return false;
  }
  // Set before the overlay is called, so an answer given inside that call finds the screen up and
  // can close it.
  _showing = true;
  ++_shows;
  _overlay->ShowPrivacySettings(choices());
  return true;
}

void PrivacyService::SaveChoices(const ConsentChoices& choices) {
  TypedStore& store = Storage::Typed();
  // Both or neither: a failed write is logged by the store, and the screen shows what was kept.
  store.SetBool(kPersonalisedAdsKey, choices.personalisedAds);
  store.SetBool(kAnalyticsKey, choices.analytics);
  LogInfo("Privacy: consent saved (personalised ads {}, analytics {})",
          choices.personalisedAds ? "on" : "off", choices.analytics ? "on" : "off");
  // Read back so that listeners get what the store holds, not what was asked for.
  const ConsentChoices saved = this->choices();
  choicesChanged.Invoke(saved);
  TakeDown();
}

void PrivacyService::CloseSettings() { TakeDown(); }

void PrivacyService::TakeDown() {
  if (!_showing) return;
  // Cleared before the calls below, so a nested close does nothing and a listener may open the
  // screen again.
  _showing = false;
  if (_overlay) _overlay->HidePrivacySettings();
  settingsClosed.Invoke();
}

void PrivacyService::Reset() {
  if (_showing && _overlay) _overlay->HidePrivacySettings();
  _settings = {};
  _showing = false;
  _shows = 0;
}

}  // namespace engine
