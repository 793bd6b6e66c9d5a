#pragma once
// The publisher's rewarded videos, simulated: whether a video (and a high-value one) can be
// shown follows the settings (always, never, after a delay), a shown video plays for a few
// seconds of real time on an overlay and then pays out, and its close button ends it early
// without a reward. Every event carries the video's info (its id and placement).
//
// Events reach listeners on the main thread from Update (frame step 2, as the platform's other
// events): a show is answered by `started` (or `failed`) at the next update, never from inside
// the Show call. A finished video sends `rewarded` and then `closed`; a video closed early
// sends only `closed`. In scripted mode a show only puts the video on screen and a test sends
// the events itself, in any order, any number of times, or not at all. A change of availability
// is reported at the update after it happens (and at once by Configure).
//
// The service draws nothing itself: the game sets a RewardedVideoOverlay that does (a window's
// canvas); headless, a video is just timed.
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Installed.h"
#include "engine/core/Signal.h"

namespace engine {

struct RewardedVideoSettings {
  enum class Availability : uint8_t { Always, Never, AfterDelay };

  Availability availability = Availability::Always;
  float delaySeconds = 0;  // AfterDelay: real seconds from Configure until videos can be shown
  bool highValue = false;  // a high-value video can be shown whenever an ordinary one can
  float videoSeconds = 3;  // real seconds a video plays before it pays out
  bool pays = true;        // false: videos play to their end and close without a reward
  bool scripted = false;   // true: a show sends no event by itself (tests send them)
};

// Reads the text of the --ads option: settings separated by commas, e.g. "always",
// "delay:5,highvalue", "never". Known settings: always, never, delay:SECONDS, highvalue,
// duration:SECONDS (how long a video plays), nopay (videos never pay out). Unknown or malformed
// text is logged and gives nullopt, so the caller keeps its defaults.
[[nodiscard]] std::optional<RewardedVideoSettings> ParseRewardedVideoSettings(std::string_view text);

// The "ad info" of every event.
struct RewardedVideoInfo {
  uint64_t videoId = 0;  // counts from 1 per service; 0 for a show that failed
  std::string placement;
  bool highValue = false;
};

// What a paid-out video grants, as the ad network reports it (the game decides the real reward).
struct RewardedVideoReward {
  std::string name = "reward";
  int amount = 1;
};

// Draws the video that plays: shown at the start, told the seconds left every update, hidden
// when the video leaves the screen. The overlay's close button calls CloseVideo().
class RewardedVideoOverlay {
 public:
  virtual ~RewardedVideoOverlay() = default;
  virtual void ShowVideo(const RewardedVideoInfo& info, float seconds) = 0;
  virtual void UpdateVideo(float secondsLeft) = 0;
  virtual void HideVideo() = 0;
};

class RewardedVideoService final : public FrameSystem {
 public:
  // The running engine's, which the game uses. The owner of the frame adds it when its runs
  // play videos: engine.AddSystem(Instance()).
  [[nodiscard]] static RewardedVideoService& Instance() { return Installed<RewardedVideoService>::Get(); }

  // New settings; the availability clock starts again. A video on screen is closed (no reward).
  void Configure(const RewardedVideoSettings& settings);
  [[nodiscard]] const RewardedVideoSettings& settings() const { return _settings; }

  // A show call would play a video now (none is on screen, and the settings allow one).
  [[nodiscard]] bool IsRewardedVideoAvailable() const;
  [[nodiscard]] bool IsHighValueRewardedVideoAvailable() const;
  // Puts a video on screen and returns its id; when none can be shown, `failed` follows and the
  // result is 0.
  uint64_t ShowRewardedVideo(std::string_view placement);
  uint64_t ShowHighValueRewardedVideo(std::string_view placement);
  // The simulated high-value video needs no loading; the calls are counted.
  void PreloadHighValueRewardedVideo() { ++_preloads; }
  // The overlay's close button: the video leaves the screen now, without a reward.
  void CloseVideo();

  // Scripted events for the video on screen, or the last one once it has left. SendClosed and
  // SendFailed also take a video on screen off it.
  void SendStarted();
  void SendRewarded();
  void SendClosed();
  void SendFailed();

  // The ad-impression hook of the publisher's analytics: once enabled, every impression (a
  // started video) is recorded as the analytics ad event "Impression" with its placement.
  void EnableAdImpressionAnalytics();
  [[nodiscard]] bool adImpressionAnalyticsEnabled() const { return _impressionToken != 0; }

  // Null: nothing drawn. The caller keeps the overlay alive while it is set.
  void SetOverlay(RewardedVideoOverlay* overlay) { _overlay = overlay; }
  [[nodiscard]] RewardedVideoOverlay* overlay() const { return _overlay; }

  // Delivers waiting events and plays the video on, by real seconds; once per frame.
  void Update(float realSeconds);
  void PollInput() override;
  // Before the interface (which may press the close button in the same step).
  [[nodiscard]] int order() const override { return -10; }

  [[nodiscard]] bool isShowing() const { return _showing; }
  [[nodiscard]] const RewardedVideoInfo& lastVideo() const { return _video; }
  [[nodiscard]] float secondsLeft() const { return _secondsLeft; }
  [[nodiscard]] int showCount() const { return _shows; }
  [[nodiscard]] int preloadCount() const { return _preloads; }

  // Default settings, no video, counters cleared; listeners and the overlay stay. For tests.
  void Reset();

  Signal<const RewardedVideoInfo&> started;
  Signal<const RewardedVideoReward&, const RewardedVideoInfo&> rewarded;
  Signal<const RewardedVideoInfo&> closed;
  Signal<const RewardedVideoInfo&> failed;
  Signal<bool, const RewardedVideoInfo&> availabilityChanged;
  Signal<const RewardedVideoInfo&> adImpression;

 private:
  enum class EventKind : uint8_t { Started, Failed };
  struct Pending {
    EventKind kind;
    RewardedVideoInfo info;
  };

  uint64_t Show(std::string_view placement, bool highValue);
  [[nodiscard]] bool SettingsAllowVideo() const;
  void RaiseStarted(const RewardedVideoInfo& info);
  void TakeOffScreen();
  void ReportAvailability();

  RewardedVideoSettings _settings;
  RewardedVideoOverlay* _overlay = nullptr;
  std::vector<Pending> _pending;
  std::vector<Pending> _delivering;  // swapped with _pending while delivering, keeps its capacity
  RewardedVideoInfo _video;          // on screen, or the last one shown
  bool _showing = false;
  bool _startedSent = false;
  float _secondsLeft = 0;
  double _sinceConfigure = 0;      // real seconds
  bool _reportedAvailable = true;  // what listeners were last told; the defaults offer videos
  uint64_t _nextId = 1;
  int _shows = 0;
  int _preloads = 0;
  Signal<const RewardedVideoInfo&>::Token _impressionToken = 0;
};

}  // namespace engine
