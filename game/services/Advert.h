#pragma once
// The resident ad facade: shows rewarded videos through the publisher's ad service, pauses and
// mutes the game while one plays, and pays a video out through the game manager's
// RVSuccessCallback. One instance survives every scene load (`instance`); a duplicate destroys
// its own object when it wakes.
//
// Each video shown is followed by its id: the service's events for any other video (a late
// event of an earlier one) are ignored, a video pays out at most once however many rewarded
// events arrive and in whatever order, and the game is resumed only by the video that paused it
// (on its closed event, or its failure after it started).
#include <cstdint>
#include <string>

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
struct RewardedVideoInfo;
struct RewardedVideoReward;
}  // namespace engine

namespace pitmaw {

class RewardedVideoOverlayCanvas;

class advert final : public engine::Component {  // NOLINT(readability-identifier-naming): the game's name
 public:
  static inline advert* instance = nullptr;

  const std::string KEY_FIRSTRV = "FirstRV";
  const std::string KEY_FIRSTSESSIONRV = "FirstSessionRV";
  std::string rewardFor;  // placement of the video asked for last

  // Draws the playing video on a canvas of its own (a dark panel, "Video", a countdown and a
  // close button). Off: the video is only timed.
  bool showOverlay = true;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shows a video for the placement: the high-value one when the service has it. Only the game
  // manager's ShowRV calls this, after checking that a video is available.
  void showRewardedAd(const std::string& placement);
  // "open" pauses and mutes the game, "close" resumes it; any other text does nothing.
  void adState(const std::string& param1);
  // The facade keeps no tuned values of its own; the game manager refreshes it at every scene
  // start with the remote values, so this is where such values would be copied.
  void FetchABValues() {}

  // The rewarded-ad suggestion event screens send when they offer a video.
  static void SendRewardedSuggestion(const std::string& placement);
  static constexpr const char* kSuggestionAction = "RewardedSuggestion";

  // The video followed now (0: none yet, or its show failed).
  [[nodiscard]] uint64_t currentVideo() const { return _video.id; }
  [[nodiscard]] bool hasPausedGame() const { return _video.paused; }

 private:
  struct Video {
    uint64_t id = 0;
    bool started = false;
    bool closed = false;
    bool paid = false;
    bool paused = false;  // this video paused and muted the game
  };

  void OnStarted(const engine::RewardedVideoInfo& info);
  void OnRewarded(const engine::RewardedVideoReward& reward, const engine::RewardedVideoInfo& info);
  void OnClosed(const engine::RewardedVideoInfo& info);
  void OnFailed(const engine::RewardedVideoInfo& info);
  void OnAvailabilityChanged(bool available);
  [[nodiscard]] bool IsCurrent(const engine::RewardedVideoInfo& info, const char* event) const;
  void Pause();
  void Resume();
  void Subscribe();
  void Unsubscribe();

  Video _video;
  bool _subscribed = false;
  RewardedVideoOverlayCanvas* _overlay = nullptr;
  engine::Signal<>::Token _startedToken = 0, _rewardedToken = 0, _closedToken = 0, _failedToken = 0,
                          _availabilityToken = 0;
};

}  // namespace pitmaw
