/*
 * Keeps the three switch states in memory and sends them out by one path. Start loads the stored
 * values and a toggle flips one flag; both then call Apply, which updates the knobs, the audio
 * manager, haptics and the save. Sliding the panel is separate and is guarded by `_canInteract`.
 */
#include "game/services/SettingsPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/services/Haptics.h"
#include "engine/services/PrivacyService.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/services/AudioManager.h"

namespace pitmaw {

// Static, so the switches can be read without a panel. A stored value counts as on only if it is
// exactly 1.
SettingsPanel::Switches SettingsPanel::Stored() {
  const bool hapticsDefault =
      ABTest::instance ? ABTest::instance->is_haptics_enabled : ABTestValues{}.is_haptics_enabled;
  return Switches{.sound = SaveManager::LoadInt(KEY_SOUND, 1) == 1,
                  .music = SaveManager::LoadInt(KEY_MUSIC, 1) == 1,
                  .haptics = SaveManager::LoadInt(KEY_HAPTIC, hapticsDefault ? 1 : 0) == 1};
}

void SettingsPanel::Start() {
  _canInteract = true;
  _isPanelOpen = false;
  const Switches stored = Stored();
  _isSoundActive = stored.sound;
  _isMusicActive = stored.music;
  _isHapticActive = stored.haptics;
  Apply();
  // The button shows only where ShowGDPR would open something.
  if (_gdprButton) _gdprButton->SetActive(engine::PrivacyService::Instance().IsConsentRegion());
}

// The colour changes at once while the knob slides. The target is an absolute x, so a toggle
// during the slide still ends at the right place.
void SettingsPanel::ApplySwitch(engine::Image* background, engine::RectTransform* knob, bool on) const {
  if (background) background->color = on ? _activeColor : _inactiveColor;
  if (knob) engine::DOAnchorPosX(*knob, on ? _onPosition : _offPosition, _toggleTweenDuration);
}

void SettingsPanel::Apply() {
  ApplySwitch(_soundBg, _soundToggleHandle, _isSoundActive);
  ApplySwitch(_musicBg, _musicToggleHandle, _isMusicActive);
  ApplySwitch(_hapticBg, _hapticToggleHandle, _isHapticActive);
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleStatus(_isSoundActive);
    audio->ToggleMusicStatus(_isMusicActive);
  }
  engine::Haptics::SetEnabled(_isHapticActive);
  SaveManager::SaveInt(KEY_SOUND, _isSoundActive ? 1 : 0);
  SaveManager::SaveInt(KEY_MUSIC, _isMusicActive ? 1 : 0);
  // Start comes through here too, so the first run stores the haptics default; a later change of
  // the remote value no longer reaches this player.
  SaveManager::SaveInt(KEY_HAPTIC, _isHapticActive ? 1 : 0);
}

void SettingsPanel::ToggleSound() {
  _isSoundActive = !_isSoundActive;
  Apply();
}

void SettingsPanel::ToggleMusic() {
  _isMusicActive = !_isMusicActive;
  Apply();
}

void SettingsPanel::ToggleHaptics() {
  _isHapticActive = !_isHapticActive;
  Apply();
}

void SettingsPanel::ToggleSettingsPanel() {
  if (!_canInteract) return;
  // Locked before the tweens start: a second press would flip `_isPanelOpen` and set a new slide
  // against the running one.
  _canInteract = false;
  _isPanelOpen = !_isPanelOpen;
  const float angle = _isPanelOpen ? 180.0f : 0.0f;
  if (_settingsButton)
    engine::DOLocalRotate(*_settingsButton, {0, 0, angle}, _tweenDuration).SetEase(engine::Ease::OutSine);
  if (!_panel) {
    // Without a panel no slide completes, so the lock is released here.
    _canInteract = true;
    return;
  }
  engine::DOAnchorPosX(*_panel, _isPanelOpen ? _panelEndPos : _panelStartPos, _tweenDuration)
      .SetEase(engine::Ease::OutSine)
      .OnComplete([this] { _canInteract = true; });
}

void SettingsPanel::ShowGDPR() {
  engine::PrivacyService& privacy = engine::PrivacyService::Instance();
  // Asked again at the press, since Start set the button's visibility just once.
  if (privacy.IsConsentRegion()) privacy.ShowPrivacySettings();
}

}  // namespace pitmaw
