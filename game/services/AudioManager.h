#pragma once
// The game's sound: one-shot effects looked up by AudioType, the throttled clip groups of
// swallowed weapons (one group per weapon level), and the looping background music. Every
// effect plays on a short-lived sound source taken from the object pool ("AudioSource") and
// given back once its clip has ended.
//
// One instance survives every scene load (`instance`); a duplicate destroys its own object when
// it wakes. The sound and music switches start from the stored settings (SettingsPanel) and
// follow the settings panel's toggles.
//
// Bad input never stops the game: a cue without a clip, a cue outside the enumeration and a
// weapon group index outside the table play nothing, each logged once.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/services/AudioType.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace pitmaw {

struct AudioData {
  AudioType type = AudioType::ItemCollect;
  std::shared_ptr<const engine::AudioClip> clip;
};

struct AudioClipData {
  std::shared_ptr<const engine::AudioClip> clip;
  float volume = 1;  // 0 to 1
};

// The clips of one weapon level, all played at once, at most once per playDelay seconds.
struct WeaponAudioData {
  std::vector<AudioClipData> audioClipData;
  bool canPlay = true;     // the group may play now
  float currentTime = 0;   // seconds since the group last played
  float playDelay = 0.1f;  // minimum seconds between two plays of the group
};

class AudioManager final : public engine::Component {
 public:
  static inline AudioManager* instance = nullptr;
  static constexpr std::string_view kSourceTemplate = "AudioSource";  // pooled effect source
  static constexpr std::string_view kBankPath = "audio/AudioData";    // the game's sound table
  static constexpr float kReturnMargin = 0.1f;  // seconds a source is kept past its clip's end

  engine::AudioSource* bgMusicSource = nullptr;  // made on wake when not set
  std::vector<AudioData> audioData;              // each type at most once
  std::vector<WeaponAudioData> weaponAudioData;  // indexed by weapon level - 1
  float pitchResetDelay = 1;                     // seconds after the last coin cue before the pitch resets
  float pitch = 1;                               // given to every effect source
  // The sound table the resident instance reads on its first frame (empty: the fields as set).
  std::string bankPath;

  // Fills audioData, weaponAudioData and the music from a sound table. A bad entry is logged
  // with the file and the field and left out.
  void LoadBank(std::string_view path);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A plain cue with weaponIndex -1; otherwise the group of that weapon level - 1.
  void PlayAudio(AudioType type, int weaponIndex);
  void ToggleStatus(bool status);
  // Off pauses the music; on starts it again where it paused.
  void ToggleMusicStatus(bool status);
  void ResetPitch() { pitch = 1; }
  void ResetCanPlayFlag();

  [[nodiscard]] bool isSoundEnabled() const { return _isSoundEnabled; }
  [[nodiscard]] bool isMusicEnabled() const { return _isMusicEnabled; }
  // The clip the table gives a plain cue (null: none).
  [[nodiscard]] const std::shared_ptr<const engine::AudioClip>& ClipOf(AudioType type);

 private:
  void BuildDictionary();
  void PlayClip(const std::shared_ptr<const engine::AudioClip>& clip, float volume);

  std::array<std::shared_ptr<const engine::AudioClip>, kAudioTypeCount> audioDict;
  bool _dictionaryBuilt = false;
  std::array<bool, kAudioTypeCount> _reportedMissing{};  // a cue without a clip, logged once each
  bool _reportedBadType = false;
  bool _reportedBadGroup = false;
  bool _isSoundEnabled = true;
  bool _isMusicEnabled = true;
  bool _musicPaused = false;  // paused by the music switch, so switching on resumes it
};

}  // namespace pitmaw
