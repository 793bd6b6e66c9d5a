#pragma once
// The slide-in settings panel of the home screen: three switches (sound effects, music,
// haptics) and the privacy settings button. The switches are stored ("SoundStatus",
// "MusicStatus", "HapticStatus", 1 on and 0 off) and applied to the audio manager and the
// haptics switch on the panel's first frame and after every toggle. The gear button turns while
// the panel slides in or out and ignores presses until it has arrived.
//
// The panel is rebuilt with every scene; the scene builder sets the fields.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace pitmaw {

class SettingsPanel final : public engine::Component {
 public:
  static inline const std::string KEY_SOUND = "SoundStatus";
  static inline const std::string KEY_MUSIC = "MusicStatus";
  static inline const std::string KEY_HAPTIC = "HapticStatus";

  struct Switches {
    bool sound = true;
    bool music = true;
    bool haptics = true;
  };
  // The stored switches; haptics defaults to the remote is_haptics_enabled.
  [[nodiscard]] static Switches Stored();

  engine::GameObject* _gdprButton = nullptr;  // opens the privacy settings
  engine::RectTransform* _musicToggleHandle = nullptr;
  engine::RectTransform* _soundToggleHandle = nullptr;
  engine::RectTransform* _hapticToggleHandle = nullptr;
  float _onPosition = 36;                            // anchored x of a knob when on
  float _offPosition = -36;                          // ... when off
  float _toggleTweenDuration = 0.15f;                // seconds a knob takes to move
  engine::RectTransform* _settingsButton = nullptr;  // the gear
  engine::RectTransform* _panel = nullptr;
  float _panelStartPos = 0;  // anchored x of the panel when closed
  float _panelEndPos = 0;    // ... when open
  engine::Color _activeColor{0.28f, 0.82f, 0.42f, 1};
  engine::Color _inactiveColor{0.6f, 0.64f, 0.71f, 1};
  float _tweenDuration = 0.3f;  // seconds the panel and the gear take
  engine::Image* _soundBg = nullptr;
  bool _isSoundActive = true;
  engine::Image* _musicBg = nullptr;
  bool _isMusicActive = true;
  engine::Image* _hapticBg = nullptr;
  bool _isHapticActive = true;
  bool _canInteract = true;
  bool _isPanelOpen = false;

  void Start() override;

  void ToggleSettingsPanel();
  void ToggleSound();
  void ToggleMusic();
  void ToggleHaptics();
  // Opens the publisher's privacy settings screen; nothing outside a consent region.
  void ShowGDPR();

 private:
  void Apply();
  void ApplySwitch(engine::Image* background, engine::RectTransform* knob, bool on) const;
};

}  // namespace pitmaw
