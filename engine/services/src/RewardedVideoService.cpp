/*
 * Plays simulated rewarded video ads and tells listeners about them. The settings decide when a
 * video may be shown. Show puts the start or failure event in _pending, and the next Update
 * delivers it, so callers have their video id before listeners hear anything. Update then counts
 * the video down, pays the reward if set to, and closes it. With scripted settings there is no
 * countdown, and events for a shown video come from the Send methods.
 */
#include "engine/services/RewardedVideoService.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"

namespace engine {
namespace {

constexpr std::string_view kAdsHelp = "use always, never, delay:SECONDS, highvalue, duration:SECONDS, nopay";

// Succeeds only when the whole text is a finite number of zero or more; otherwise out keeps its
// value. "1.5s" fails because parsing stops before the "s".
bool ParseSeconds(std::string_view text, float& out) {
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

// Tokens apply from left to right, so the last availability wins: "never,delay:3" ends as a three
// second delay. One bad token rejects the whole text.
std::optional<RewardedVideoSettings> ParseRewardedVideoSettings(std::string_view text) {
  RewardedVideoSettings s;
  if (text.empty()) {
    LogError("--ads: empty setting ({})", kAdsHelp);
    return std::nullopt;
  }
  size_t start = 0;
  // The <= gives a trailing comma its empty last token, which is then refused: in "always," start
  // becomes 7, equal to the size.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view token =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;

    bool ok = true;
    if (token == "always") {
      s.availability = RewardedVideoSettings::Availability::Always;
    } else if (token == "never") {
      s.availability = RewardedVideoSettings::Availability::Never;
    } else if (token == "highvalue") {
      s.highValue = true;
    } else if (token == "nopay") {
      s.pays = false;
    } else if (token.starts_with("delay:")) {
      s.availability = RewardedVideoSettings::Availability::AfterDelay;
      ok = ParseSeconds(token.substr(6), s.delaySeconds);
    } else if (token.starts_with("duration:")) {
      // A delay may be zero, but a video must last some time.
      ok = ParseSeconds(token.substr(9), s.videoSeconds) && s.videoSeconds > 0;
    } else {
      ok = false;
    }
    if (!ok) {
      LogError("--ads: unknown or malformed setting '{}' in '{}' ({}); keeping the default ad settings",
               token, text, kAdsHelp);
      return std::nullopt;
    }
  }
  return s;
}

void RewardedVideoService::Configure(const RewardedVideoSettings& settings) {
  // Events queued under the old settings are dropped unheard.
  _pending.clear();
  CloseVideo();  // listeners paused by it must hear that it has gone
  _settings = settings;
  // Written as a negated test so that NaN also falls back to the default length.
  if (!(_settings.videoSeconds > 0)) _settings.videoSeconds = RewardedVideoSettings{}.videoSeconds;
  _sinceConfigure = 0;
  ReportAvailability();
}

// Works silently: neither closed nor availabilityChanged is raised, and video ids start from 1
// again.
void RewardedVideoService::Reset() {
  if (_showing && _overlay) _overlay->HideVideo();
  _settings = {};
  _pending.clear();
  _video = {};
  _showing = false;
  _startedSent = false;
  _secondsLeft = 0;
  _sinceConfigure = 0;
  _nextId = 1;
  _shows = 0;
  _preloads = 0;
  // Must come last, since the answer depends on the settings, the delay clock and _showing set
  // above.
  _reportedAvailable = IsRewardedVideoAvailable();
}

bool RewardedVideoService::SettingsAllowVideo() const {
  switch (_settings.availability) {
    case RewardedVideoSettings::Availability::Always:
      return true;
    case RewardedVideoSettings::Availability::Never:
      return false;
    case RewardedVideoSettings::Availability::AfterDelay:
      return _sinceConfigure >= _settings.delaySeconds;
  }
  return false;
}

bool RewardedVideoService::IsRewardedVideoAvailable() const { return !_showing && SettingsAllowVideo(); }

bool RewardedVideoService::IsHighValueRewardedVideoAvailable() const {
  return _settings.highValue && IsRewardedVideoAvailable();
}

uint64_t RewardedVideoService::ShowRewardedVideo(std::string_view placement) {
  return Show(placement, false);
}

uint64_t RewardedVideoService::ShowHighValueRewardedVideo(std::string_view placement) {
  return Show(placement, true);
}

// Returns the new video's id, or 0 when none can be shown; the failure event then also carries id
// 0.
uint64_t RewardedVideoService::Show(std::string_view placement, bool highValue) {
  const bool can = highValue ? IsHighValueRewardedVideoAvailable() : IsRewardedVideoAvailable();
  if (!can) {
    _pending.push_back({EventKind::Failed, RewardedVideoInfo{0, std::string(placement), highValue}});
    return 0;
  }
  ++_shows;
  _video = RewardedVideoInfo{_nextId++, std::string(placement), highValue};
  _showing = true;
  _startedSent = false;
  _secondsLeft = _settings.videoSeconds;
  if (!_settings.scripted) _pending.push_back({EventKind::Started, _video});
  if (_overlay) _overlay->ShowVideo(_video, _secondsLeft);
  return _video.videoId;
}

// Leaves _video in place, so callers can still name the video that has just gone.
void RewardedVideoService::TakeOffScreen() {
  if (!_showing) return;
  _showing = false;
  _secondsLeft = 0;
  if (_overlay) _overlay->HideVideo();
}

void RewardedVideoService::CloseVideo() {
  if (!_showing) return;
  TakeOffScreen();
  const RewardedVideoInfo info = _video;  // a listener may show the next video
  closed.Invoke(info);
}

void RewardedVideoService::RaiseStarted(const RewardedVideoInfo& info) {
  _startedSent = true;
  started.Invoke(info);
  adImpression.Invoke(info);
}

// Passes a copy, because a started listener may replace _video before adImpression is raised.
void RewardedVideoService::SendStarted() { RaiseStarted(RewardedVideoInfo(_video)); }

void RewardedVideoService::SendRewarded() {
  rewarded.Invoke(RewardedVideoReward{}, RewardedVideoInfo(_video));
}

// The video is taken down first, so a closed listener can show the next one at once.
void RewardedVideoService::SendClosed() {
  TakeOffScreen();
  closed.Invoke(RewardedVideoInfo(_video));
}

void RewardedVideoService::SendFailed() {
  TakeOffScreen();
  failed.Invoke(RewardedVideoInfo(_video));
}

void RewardedVideoService::EnableAdImpressionAnalytics() {
  // A nonzero token means the listener is already added; a second one would count each impression
  // twice.
  if (_impressionToken != 0) return;
  _impressionToken = adImpression.AddListener(
      [](const RewardedVideoInfo& info) { Analytics::AdEvent("Impression", info.placement); });
}

// Unscaled time keeps the countdown going while game time is slowed or stopped.
void RewardedVideoService::PollInput() { Update(Time::unscaledDeltaTime()); }

void RewardedVideoService::Update(float realSeconds) {
  if (!(realSeconds > 0)) realSeconds = 0;
  _sinceConfigure += realSeconds;

  if (!_pending.empty()) {
    // Listeners may queue new events while these are delivered. The swap sends those to the other
    // list, where they wait for the next Update and cannot disturb this loop.
    _delivering.swap(_pending);
    for (const Pending& p : _delivering) {
      if (p.kind == EventKind::Started) {
        // A video closed before its start was delivered never started.
        if (_showing && _video.videoId == p.info.videoId) RaiseStarted(p.info);
      } else {
        failed.Invoke(p.info);
      }
    }
    _delivering.clear();
  }

  // The countdown begins in the same Update that delivers the start: a 5 second video with a 0.5
  // second step has 4.5 left afterwards.
  if (_showing && !_settings.scripted && _startedSent) {
    _secondsLeft -= realSeconds;
    if (_secondsLeft <= 0) {
      TakeOffScreen();
      // A rewarded listener may show another video, so the copy keeps closed naming the one that
      // ended.
      const RewardedVideoInfo info = _video;
      if (_settings.pays) rewarded.Invoke(RewardedVideoReward{}, info);
      closed.Invoke(info);
    } else if (_overlay) {
      _overlay->UpdateVideo(_secondsLeft);
    }
  }
  ReportAvailability();
}

void RewardedVideoService::ReportAvailability() {
  const bool now = IsRewardedVideoAvailable();
  if (now == _reportedAvailable) return;
  // Stored before the call, so a listener that leads back here does not get the same change twice.
  _reportedAvailable = now;
  availabilityChanged.Invoke(now, RewardedVideoInfo(_video));
}

}  // namespace engine
