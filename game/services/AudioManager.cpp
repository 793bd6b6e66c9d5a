/*
 * Plays effect cues on pooled sources and runs the single music source. Awake claims the instance
 * and reads the player's switches; Start loads the sound table, builds audioDict from it and then
 * starts or stops the music. After that PlayAudio picks either one clip by cue or a throttled
 * group of weapon clips and passes them to PlayClip, while Update reopens the groups whose delay
 * has passed. Effects take their pitch from one shared field, which falls back to 1 some time
 * after the last coin cue.
 */
#include "game/services/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/run/WeaponType.h"
#include "game/services/SettingsPanel.h"

namespace pitmaw {
namespace {

// A pooled effect source: silent until a cue plays a clip on it.
void RegisterSourceTemplate() {
  // PlayClip calls this before each spawn, so the template must be registered only the first time.
  if (engine::Prefabs::Has(AudioManager::kSourceTemplate)) return;
  engine::Prefabs::Register(std::string(AudioManager::kSourceTemplate), [](engine::GameObject& root) {
    root.AddComponent<engine::AudioSource>().playOnAwake = false;
  });
}

// The clip a table entry names by resource path, or null (logged) when the field is unusable.
std::shared_ptr<const engine::AudioClip> ClipField(const engine::JsonReader& r, std::string_view key) {
  const std::string path = r.String(key, "");
  if (path.empty()) {
    r.ReportField(key, "names no clip");
    return nullptr;
  }
  auto clip = engine::AudioClip::Load(path);  // a missing file is logged there and plays silent
  // An empty clip becomes null, so callers need a single test for having nothing to play.
  return clip && !clip->empty() ? clip : nullptr;
}

}  // namespace

void AudioManager::LoadBank(std::string_view path) {
  const std::string source = std::string(path);
  const auto doc = engine::Resources::LoadJson(path);
  // Nothing has been cleared yet, so a failed load leaves the earlier fields as they were.
  if (!doc) {
    engine::LogError("AudioManager: the sound table \"{}\" is unavailable; the game runs without sound",
                     path);
    return;
  }
  const engine::JsonReader root(doc.get(), source);

  audioData.clear();
  for (const engine::JsonReader& entry : root.Array("audioData")) {
    const std::string name = entry.String("type", "");
    const std::optional<AudioType> type = ParseAudioType(name);
    if (!type) {
      entry.ReportField("type", fmt::format("'{}' is not a sound cue; the entry is left out", name));
      continue;
    }
    audioData.push_back({*type, ClipField(entry, "clip")});
  }

  weaponAudioData.clear();
  const std::vector<engine::JsonReader> groups = root.Array("weaponAudioData");
  if (groups.size() != static_cast<size_t>(kWeaponTypeCount))
    root.ReportField("weaponAudioData", fmt::format("has {} groups for the {} weapon levels; the levels "
                                                    "without a group play no weapon sound",
                                                    groups.size(), kWeaponTypeCount));
  for (const engine::JsonReader& group : groups) {
    WeaponAudioData data;
    data.playDelay = group.Float("playDelay", data.playDelay, 0, 10);
    if (group.Has("canPlay")) data.canPlay = group.Bool("canPlay", true);
    for (const engine::JsonReader& clip : group.Array("clips"))
      if (auto c = ClipField(clip, "clip"))
        data.audioClipData.push_back({std::move(c), clip.Float("volume", 1, 0, 1)});
    // Added even without a usable clip, because the position is the weapon level minus 1. Leaving
    // out the group at index 2 would move level 4's sounds from index 3 to level 3.
    weaponAudioData.push_back(std::move(data));
  }

  if (root.Has("pitchResetDelay")) pitchResetDelay = root.Float("pitchResetDelay", pitchResetDelay, 0, 60);
  // The music source is made in Awake unless it was set before, so a table loaded without one
  // skips its music entry.
  if (root.Has("music") && bgMusicSource) {
    const engine::JsonReader music = root.Object("music");
    bgMusicSource->SetClip(ClipField(music, "clip"));
    bgMusicSource->SetVolume(music.Float("volume", 1, 0, 1));
    bgMusicSource->SetLoop(music.Bool("loop", true));
  }
  // audioDict still holds the earlier clips; this makes the next ClipOf rebuild it.
  _dictionaryBuilt = false;
}

void AudioManager::Awake() {
  if (instance != nullptr && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  RegisterSourceTemplate();
  if (!bgMusicSource) {
    bgMusicSource = &gameObject().AddComponent<engine::AudioSource>();
    bgMusicSource->playOnAwake = false;
    bgMusicSource->SetLoop(true);
  }
  // The player's switches hold from the first sound on, before any settings panel is built.
  const SettingsPanel::Switches stored = SettingsPanel::Stored();
  _isSoundEnabled = stored.sound;
  _isMusicEnabled = stored.music;
}

void AudioManager::Start() {
  if (instance != this) return;
  // The table must be read before the music is handled below, since it gives the source its clip.
  if (!bankPath.empty()) LoadBank(bankPath);
  BuildDictionary();
  if (!bgMusicSource) return;
  if (!_isMusicEnabled)
    bgMusicSource->Stop();
  else if (!bgMusicSource->isPlaying())
    bgMusicSource->Play();
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AudioManager::BuildDictionary() {
  audioDict = {};
  for (const AudioData& entry : audioData) {
    // audioData is public and can be filled without passing ParseAudioType; a value out of range
    // would index past the array.
    if (!IsValidAudioType(entry.type)) {
      engine::LogWarning(
          "AudioManager: an audioData entry has the cue value {}, outside the {} cues; left out",
          static_cast<int32_t>(entry.type), kAudioTypeCount);
      continue;
    }
    auto& slot = audioDict[static_cast<size_t>(entry.type)];
    // The test is on the clip, not on the entry: a cue whose first entry has a null clip takes a
    // later entry's clip without a warning.
    if (slot) {
      engine::LogWarning("AudioManager: audioData lists the cue {} twice; the first clip is kept",
                         AudioTypeName(entry.type));
      continue;
    }
    slot = entry.clip;
  }
  _dictionaryBuilt = true;
}

const std::shared_ptr<const engine::AudioClip>& AudioManager::ClipOf(AudioType type) {
  // The method returns a reference, so the "no clip" answer needs an object that outlives the
  // call.
  static const std::shared_ptr<const engine::AudioClip> none;
  if (!_dictionaryBuilt) BuildDictionary();
  return IsValidAudioType(type) ? audioDict[static_cast<size_t>(type)] : none;
}

void AudioManager::Update() {
  const float dt = engine::Time::deltaTime();
  for (WeaponAudioData& group : weaponAudioData) {
    if (group.canPlay) continue;
    group.currentTime += dt;
    // Time is checked once a frame, so the real gap rounds up to a whole frame: with a delay of
    // 0.1 and frames of 0.04 s the sum goes 0.04, 0.08, 0.12 and the group opens on the third.
    // Even a delay of 0 keeps the group shut until the next Update.
    if (group.currentTime >= group.playDelay) {
      group.canPlay = true;
      group.currentTime = 0;
    }
  }
}

void AudioManager::PlayAudio(AudioType type, int weaponIndex) {
  // With sound off nothing below runs, so a coin cue does not put off a pending pitch reset
  // either.
  if (!_isSoundEnabled) return;
  if (weaponIndex == -1) {
    if (!IsValidAudioType(type)) {
      if (!_reportedBadType)
        engine::LogWarning("AudioManager: cue value {} is outside the {} cues; it plays nothing",
                           static_cast<int32_t>(type), kAudioTypeCount);
      _reportedBadType = true;
      // Leaves before the value can index _reportedMissing below.
      return;
    }
    const std::shared_ptr<const engine::AudioClip>& clip = ClipOf(type);
    if (clip) {
      PlayClip(clip, 1);
    } else {
      bool& reported = _reportedMissing[static_cast<size_t>(type)];
      if (!reported)
        engine::LogWarning("AudioManager: the cue {} has no clip in the sound table; it plays nothing",
                           AudioTypeName(type));
      reported = true;
    }
  } else if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weaponAudioData.size())) {
    // One flag serves all bad indexes, so only the first one met is logged.
    if (!_reportedBadGroup)
      engine::LogWarning(
          "AudioManager: weapon sound group {} (cue {}) is outside the {} groups of the sound table; it "
          "plays "
          "nothing",
          weaponIndex, AudioTypeName(type), weaponAudioData.size());
    _reportedBadGroup = true;
  } else {
    WeaponAudioData& group = weaponAudioData[static_cast<size_t>(weaponIndex)];
    // A cue that comes while the group is shut is dropped, not queued.
    if (group.canPlay) {
      group.canPlay = false;
      group.currentTime = 0;
      for (const AudioClipData& clip : group.audioClipData)
        if (clip.clip) PlayClip(clip.clip, clip.volume);
    }
  }
  // Reached even when the coin cue had no clip to play, so the pitch is still reset.
  if (type == AudioType::Coin) {
    // A stream of coins keeps the pitch until the last one has landed.
    CancelInvoke("ResetPitch");
    // With a delay of 1 s and coins at 0, 0.6 and 1.2 s, the reset comes at 2.2 s instead of 1 s.
    Invoke(
        "ResetPitch", [this] { ResetPitch(); }, pitchResetDelay);
  }
}

void AudioManager::PlayClip(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
  RegisterSourceTemplate();
  engine::ObjectPool& pool = engine::ObjectPool::Get();
  // Under this resident object, so a sound goes on across a scene load.
  engine::GameObject* go =
      pool.Spawn(kSourceTemplate, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0), &transform());
  if (!go) return;
  auto* source = go->GetComponent<engine::AudioSource>();
  if (!source) {
    engine::LogError("AudioManager: the pooled \"{}\" has no sound source; the cue plays nothing",
                     kSourceTemplate);
    // Given back at once, since the timed return below is not reached.
    pool.Despawn(*go);
    return;
  }
  // Set on each use, because a pooled source may still have the pitch of its last cue.
  source->SetPitch(pitch);
  source->PlayOneShot(clip, volume);
  // Pitch changes how long a clip lasts: 1.2 s at pitch 1.5 takes 0.8 s, and the source goes back
  // after 0.9 s. The floor of 0.05 prevents a division by zero or a negative time; at pitch 0 a 1
  // s clip is held for 20.1 s.
  pool.Despawn(*go, clip->length() / std::max(pitch, 0.05f) + kReturnMargin);
}

// Only stops new cues; effects already playing run to their end.
void AudioManager::ToggleStatus(bool status) { _isSoundEnabled = status; }

void AudioManager::ToggleMusicStatus(bool status) {
  _isMusicEnabled = status;
  if (!bgMusicSource) return;
  if (!status) {
    bgMusicSource->Pause();
    _musicPaused = true;
    return;
  }
  if (bgMusicSource->isPlaying()) return;
  if (_musicPaused) bgMusicSource->UnPause();
  _musicPaused = false;
  // Covers music that was never started, as when the switch was off in Start: there is no pause to
  // lift, so it plays from here.
  if (!bgMusicSource->isPlaying() && bgMusicSource->isActiveAndEnabled()) bgMusicSource->Play();
}

// Opens the groups at once, so the next weapon cue plays even inside its delay.
void AudioManager::ResetCanPlayFlag() {
  for (WeaponAudioData& group : weaponAudioData) {
    group.canPlay = true;
    group.currentTime = 0;
  }
}

}  // namespace pitmaw
