/*
 * Connects the rewarded-video service's events to the game. showRewardedAd asks for a video and
 * keeps its id in _video, and the handlers then mark that record as started, paid or closed. A
 * start pauses time and sound, and a close or a failure ends that pause; a reward goes to the game
 * manager and leaves the pause alone. The listeners are attached while the component is enabled,
 * and only on the object that became the instance in Awake.
 */
#include "game/services/Advert.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoService.h"
#include "game/foundation/SaveManager.h"
#include "game/services/RewardedVideoOverlayCanvas.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {

engine::RewardedVideoService& Service() { return engine::RewardedVideoService::Instance(); }

}  // namespace

void advert::Awake() {
  if (instance != nullptr && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  if (showOverlay) {
    // Built as a child of this resident object, so the overlay survives scene loads along with it.
    engine::GameObject& go = engine::CreateUIObject("RewardedVideoOverlay", &transform());
    _overlay = &go.AddComponent<RewardedVideoOverlayCanvas>();
  }
}

void advert::OnEnable() {
  // A duplicate must not subscribe: it would pass each availability change on a second time, and
  // its empty _video would log the events as ignored.
  if (instance != this) return;
  Subscribe();
  if (_overlay) Service().SetOverlay(_overlay);
  Service().PreloadHighValueRewardedVideo();
}

void advert::OnDisable() {
  Unsubscribe();
  // Cleared only while it is still this overlay, so one set by other code stays in place.
  if (_overlay && Service().overlay() == _overlay) Service().SetOverlay(nullptr);
}

void advert::OnDestroy() {
  // The listeners capture this, so they must be gone before the object is. After OnDisable the
  // call does nothing.
  Unsubscribe();
  if (instance != this) return;
  instance = nullptr;
  // A game paused by a video must not stay paused once nothing can resume it.
  if (_video.paused) Resume();
}

void advert::Subscribe() {
  // A second subscription would overwrite the tokens, and the first set of listeners could no
  // longer be removed.
  if (_subscribed) return;
  _subscribed = true;
  auto& s = Service();
  _startedToken = s.started.AddListener([this](const engine::RewardedVideoInfo& i) { OnStarted(i); });
  _rewardedToken = s.rewarded.AddListener(
      [this](const engine::RewardedVideoReward& r, const engine::RewardedVideoInfo& i) { OnRewarded(r, i); });
  _closedToken = s.closed.AddListener([this](const engine::RewardedVideoInfo& i) { OnClosed(i); });
  _failedToken = s.failed.AddListener([this](const engine::RewardedVideoInfo& i) { OnFailed(i); });
  _availabilityToken = s.availabilityChanged.AddListener(
      [this](bool available, const engine::RewardedVideoInfo&) { OnAvailabilityChanged(available); });
}

void advert::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  auto& s = Service();
  s.started.RemoveListener(_startedToken);
  s.rewarded.RemoveListener(_rewardedToken);
  s.closed.RemoveListener(_closedToken);
  s.failed.RemoveListener(_failedToken);
  s.availabilityChanged.RemoveListener(_availabilityToken);
}

void advert::showRewardedAd(const std::string& placement) {
  rewardFor = placement;
  auto& s = Service();
  const uint64_t id = s.IsHighValueRewardedVideoAvailable() ? s.ShowHighValueRewardedVideo(rewardFor)
                                                            : s.ShowRewardedVideo(rewardFor);
  // _video still describes the earlier video here. Its pause has to end before the record is
  // replaced, because the paused flag is lost with it.
  if (_video.paused && !_video.closed) {
    // The service took the video before this one off screen without closing it; its pause ends here.
    Resume();
  }
  _video = Video{id};
}

bool advert::IsCurrent(const engine::RewardedVideoInfo& info, const char* event) const {
  // Id 0 means no video, so it must not match a record that is itself at 0. With video 8 followed,
  // a late closed event of video 7 is logged and dropped and cannot resume the game under video 8.
  if (info.videoId != 0 && info.videoId == _video.id) return true;
  engine::LogWarning("advert: {} event of video {} ('{}') ignored: the video followed now is {}", event,
                     info.videoId, info.placement, _video.id);
  return false;
}

void advert::OnStarted(const engine::RewardedVideoInfo& info) {
  // A start that arrives after the close must not pause: OnClosed ignores a second close, so
  // nothing would end that pause.
  if (!IsCurrent(info, "started") || _video.started || _video.closed) return;
  _video.started = true;
  Pause();
}

void advert::OnRewarded(const engine::RewardedVideoReward& /*reward*/,
                        const engine::RewardedVideoInfo& info) {
  // Neither started nor closed is tested, so a reward that arrives after the close still pays.
  if (!IsCurrent(info, "rewarded")) return;
  if (_video.paid) {
    engine::LogWarning("advert: a second rewarded event for video {} ('{}') ignored: it has paid out already",
                       info.videoId, info.placement);
    return;
  }
  // Set before the callback runs, so another rewarded event raised during it cannot pay again.
  _video.paid = true;
  if (GameManager::gm != nullptr) {
    GameManager::gm->RVSuccessCallback();
  } else {
    engine::LogWarning("advert: video {} ('{}') paid out with no game manager to grant it", info.videoId,
                       info.placement);
  }
  if (!SaveManager::KeyExists(KEY_FIRSTRV)) SaveManager::SaveInt(KEY_FIRSTRV, 1);
  // Tested by value, not by presence: if the key is set back to 0, the next payout raises it to 1
  // again.
  if (SaveManager::LoadInt(KEY_FIRSTSESSIONRV, 0) == 0) SaveManager::SaveInt(KEY_FIRSTSESSIONRV, 1);
}

void advert::OnClosed(const engine::RewardedVideoInfo& info) {
  if (!IsCurrent(info, "closed") || _video.closed) return;
  _video.closed = true;
  // A video that closes without having started made no pause, so time and volume are left
  // untouched.
  if (_video.paused) Resume();
}

// Compares the id itself instead of calling IsCurrent, so another video's failure is dropped
// without a warning.
void advert::OnFailed(const engine::RewardedVideoInfo& info) {
  // A show that fails leaves the game as it was. A video that fails after it started will send
  // no closed event, so the pause it made ends here.
  if (info.videoId == 0 || info.videoId != _video.id) return;
  _video.closed = true;
  if (_video.paused) Resume();
}

// The flag is not handed on, so listeners have to ask for the availability themselves.
void advert::OnAvailabilityChanged(bool /*available*/) { GameManager::OnRVAvailabiltyChanged.Invoke(); }

void advert::Pause() {
  _video.paused = true;
  adState("open");
}

void advert::Resume() {
  _video.paused = false;
  adState("close");
}

// Closing sets time scale and volume to 1 whatever they were before. Only Pause and Resume keep
// _video.paused in step, so a direct call leaves that flag unchanged.
void advert::adState(const std::string& param1) {
  if (param1 == "open") {
    engine::Time::SetTimeScale(0);
    engine::AudioListener::SetVolume(0);
    engine::AudioListener::SetPause(true);
  } else if (param1 == "close") {
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetVolume(1);
    engine::AudioListener::SetPause(false);
  }
}

void advert::SendRewardedSuggestion(const std::string& placement) {
  engine::Analytics::AdEvent(kSuggestionAction, placement);
}

}  // namespace pitmaw
