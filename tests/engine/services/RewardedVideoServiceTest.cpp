/*
 * Drives the simulated rewarded-video service by hand and checks the order of its events. A show
 * call returns the video's id, or 0 when none is available, and the events of a normal video
 * follow from Update, so the tests run Play between a request and their checks. Recorder turns the
 * signals into text lines, and OverlaySpy keeps what was last drawn. Settings are parsed from text
 * or built directly and passed to Configure; with scripted set, the test itself sends the start,
 * reward and close.
 */
#include "engine/services/RewardedVideoService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace {

using engine::RewardedVideoInfo;
using engine::RewardedVideoService;
using engine::RewardedVideoSettings;
using Availability = RewardedVideoSettings::Availability;

// One step of simulated time; the service sees no real clock in these tests, only the seconds
// passed to Update.
constexpr float kFrame = 1.0f / 60.0f;

// Every event of a service as one line: "started 1", "rewarded 1", "available 0" ...
struct Recorder {
  // The listeners capture this, so a recorder must not be copied or moved, and the service must
  // raise no event once it is gone.
  explicit Recorder(RewardedVideoService& s) {
    s.started.AddListener([this](const RewardedVideoInfo& i) { Add("started", i); });
    s.rewarded.AddListener(
        [this](const engine::RewardedVideoReward&, const RewardedVideoInfo& i) { Add("rewarded", i); });
    s.closed.AddListener([this](const RewardedVideoInfo& i) { Add("closed", i); });
    s.failed.AddListener([this](const RewardedVideoInfo& i) { Add("failed", i); });
    s.availabilityChanged.AddListener([this](bool available, const RewardedVideoInfo&) {
      // Unlike the other events, this one is written without an id or placement, so the expected
      // lists hold the bare word.
      lines.push_back(available ? "available" : "unavailable");
    });
  }
  void Add(const char* what, const RewardedVideoInfo& i) {
    lines.push_back(std::string(what) + " " + std::to_string(i.videoId) + " " + i.placement);
  }
  std::vector<std::string> lines;
};

struct OverlaySpy final : engine::RewardedVideoOverlay {
  void ShowVideo(const RewardedVideoInfo& info, float seconds) override {
    shown = true;
    placement = info.placement;
    left = seconds;
  }
  void UpdateVideo(float secondsLeft) override { left = secondsLeft; }
  void HideVideo() override { shown = false; }
  bool shown = false;
  std::string placement;
  // Negative until the first ShowVideo, so it cannot be mistaken for a countdown that has reached
  // 0.
  float left = -1;
};

void Play(RewardedVideoService& s, float seconds) {
  // Runs whole frames, rounded up: 1 second makes 60 updates. The 1e-4 keeps the float error of
  // the running sum from adding one more.
  for (float t = 0; t < seconds - 1e-4f; t += kFrame) s.Update(kFrame);
}

TEST(RewardedVideoSettings, ParsesTheAdsOption) {
  struct Case {
    const char* text;
    Availability availability;
    float delay;
    bool highValue;
    float duration;
    bool pays;
  };
  // Parts left out of the text keep their defaults: always available, no high-value video, 3
  // seconds, paid. So highvalue alone still means always, and delay:5 still plays for 3 seconds.
  const Case cases[] = {
      {"always", Availability::Always, 0, false, 3, true},
      {"never", Availability::Never, 0, false, 3, true},
      {"delay:5", Availability::AfterDelay, 5, false, 3, true},
      {"delay:0.5,highvalue", Availability::AfterDelay, 0.5f, true, 3, true},
      {"highvalue", Availability::Always, 0, true, 3, true},
      {"always,duration:1.5,nopay", Availability::Always, 0, false, 1.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = engine::ParseRewardedVideoSettings(c.text);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->availability, c.availability);
    EXPECT_FLOAT_EQ(s->delaySeconds, c.delay);
    EXPECT_EQ(s->highValue, c.highValue);
    EXPECT_FLOAT_EQ(s->videoSeconds, c.duration);
    EXPECT_EQ(s->pays, c.pays);
  }
}

TEST(RewardedVideoSettings, RejectsMalformedTextWithALogLine) {
  // One bad part refuses the whole text: always,,never has two known words but an empty item
  // between them, and delay:5s has a good number with a letter after it.
  for (const char* text :
       {"", "sometimes", "delay:", "delay:-1", "delay:5s", "duration:0", "always,,never"}) {
    SCOPED_TRACE(text);
    engine::LogCapture log;
    EXPECT_FALSE(engine::ParseRewardedVideoSettings(text).has_value());
    EXPECT_TRUE(log.Contains("--ads")) << "the log line names the option";
  }
}

TEST(RewardedVideoService, AVideoStartsAtTheNextUpdateAndPaysAfterItsDuration) {
  RewardedVideoService s;
  OverlaySpy overlay;
  s.SetOverlay(&overlay);
  Recorder rec(s);

  ASSERT_TRUE(s.IsRewardedVideoAvailable());
  const uint64_t id = s.ShowRewardedVideo("Revive");
  EXPECT_EQ(id, 1u);
  EXPECT_TRUE(rec.lines.empty()) << "no event from inside the show call";
  EXPECT_TRUE(overlay.shown);
  EXPECT_EQ(overlay.placement, "Revive");
  EXPECT_FALSE(s.IsRewardedVideoAvailable()) << "one video at a time";

  s.Update(kFrame);
  // The service is unavailable from the show call on, but listeners hear of it only with this
  // update, after started.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"started 1 Revive", "unavailable"}));

  // A video lasts 3 seconds by default, so about 0.1 is left after 2.9. The tolerance is just
  // under two frames, for the extra update above and the rounding to whole frames.
  Play(s, 2.9f);
  EXPECT_TRUE(s.isShowing());
  EXPECT_NEAR(overlay.left, 0.1f, 0.03f) << "the overlay counts down";
  Play(s, 0.2f);
  EXPECT_FALSE(s.isShowing());
  EXPECT_FALSE(overlay.shown);
  // The reward comes before the close, and availability returns last.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"started 1 Revive", "unavailable", "rewarded 1 Revive",
                                                 "closed 1 Revive", "available"}));
  EXPECT_EQ(s.ShowRewardedVideo("Next"), 2u) << "every video has its own id";
}

TEST(RewardedVideoService, ClosingEarlyOrANonPayingVideoGrantsNothing) {
  {
    RewardedVideoService s;
    Recorder rec(s);
    s.ShowRewardedVideo("Revive");
    Play(s, 1);
    // One second into a 3-second video the reward is not yet due. Playing 5 more seconds would
    // bring out a payment that came late.
    s.CloseVideo();
    Play(s, 5);
    EXPECT_EQ(rec.lines,
              (std::vector<std::string>{"started 1 Revive", "unavailable", "closed 1 Revive", "available"}));
  }
  {
    RewardedVideoService s;
    // This video runs its full 3 seconds and closes by itself; only the rewarded line is absent
    // from the list.
    s.Configure(*engine::ParseRewardedVideoSettings("always,nopay"));
    Recorder rec(s);
    s.ShowRewardedVideo("Shop_EarnDiamonds");
    Play(s, 4);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"started 1 Shop_EarnDiamonds", "unavailable",
                                                   "closed 1 Shop_EarnDiamonds", "available"}));
  }
  {
    RewardedVideoService s;
    Recorder rec(s);
    s.ShowRewardedVideo("Revive");
    Play(s, 1);
    // The new settings also keep further videos away, so no available line follows the close.
    s.Configure({.availability = Availability::Never});
    EXPECT_FALSE(s.isShowing());
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"started 1 Revive", "unavailable", "closed 1 Revive"}))
        << "new settings close the video on screen, so whoever paused for it resumes";
  }
}

TEST(RewardedVideoService, AvailabilityFollowsTheSettings) {
  RewardedVideoService s;
  Recorder rec(s);
  s.Configure({.availability = Availability::Never});
  EXPECT_FALSE(s.IsRewardedVideoAvailable());
  // 0 is the id that stands for no video, and the failed events carry it too.
  EXPECT_EQ(s.ShowRewardedVideo("Revive"), 0u);
  EXPECT_EQ(s.ShowHighValueRewardedVideo("Revive"), 0u);
  s.Update(kFrame);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"unavailable", "failed 0 Revive", "failed 0 Revive"}));

  // Cleared so that the next checks see only what the delay brings: nothing for 4.9 s, then a
  // single available line once 5 s have passed.
  rec.lines.clear();
  s.Configure({.availability = Availability::AfterDelay, .delaySeconds = 5});
  Play(s, 4.9f);
  EXPECT_FALSE(s.IsRewardedVideoAvailable());
  EXPECT_TRUE(rec.lines.empty());
  Play(s, 0.2f);
  EXPECT_TRUE(s.IsRewardedVideoAvailable());
  EXPECT_FALSE(s.IsHighValueRewardedVideoAvailable()) << "no high-value video unless asked for";
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"available"}));

  // Availability is not named here, so it takes its default and the 5-second delay no longer
  // applies; the video is ready without an update.
  s.Configure({.highValue = true});
  EXPECT_TRUE(s.IsHighValueRewardedVideoAvailable());
  // The refused requests above used up no id, so the first video really shown gets 1.
  EXPECT_EQ(s.ShowHighValueRewardedVideo("FortuneWheel"), 1u);
  EXPECT_TRUE(s.lastVideo().highValue);
}

TEST(RewardedVideoService, ScriptedVideosSendOnlyWhatTheTestSends) {
  RewardedVideoService s;
  s.Configure({.scripted = true});
  OverlaySpy overlay;
  s.SetOverlay(&overlay);
  Recorder rec(s);
  s.ShowRewardedVideo("MysteryBox");
  // Ten seconds is well past the usual 3, yet no start, reward or close comes by itself; only the
  // loss of availability is reported.
  Play(s, 10);
  EXPECT_TRUE(s.isShowing()) << "a scripted video stays until it is closed";
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"unavailable"}));

  rec.lines.clear();
  // The service passes on what it is sent, in that order, even a second reward or a start after
  // the close. Game code can thus be tried against repeated and late events.
  s.SendRewarded();
  s.SendRewarded();
  s.SendClosed();
  EXPECT_FALSE(overlay.shown);
  s.SendStarted();
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"rewarded 1 MysteryBox", "rewarded 1 MysteryBox",
                                                 "closed 1 MysteryBox", "started 1 MysteryBox"}));
}

TEST(RewardedVideoService, TheImpressionHookRecordsEachStartedVideoOnce) {
  // The recorded events are shared by the whole process, so they are emptied before counting and
  // again at the end.
  engine::Analytics::ClearMemory();
  RewardedVideoService s;
  s.EnableAdImpressionAnalytics();
  // The second call must not add a second hook, or the two videos would count as 4 impressions.
  s.EnableAdImpressionAnalytics();
  s.ShowRewardedVideo("Revive");
  // Four seconds outlast the 3-second video, which must be over before the next one can be shown.
  Play(s, 4);
  s.ShowRewardedVideo("Upgrade_Size");
  Play(s, 4);
  ASSERT_EQ(engine::Analytics::Count("Impression"), 2u);
  EXPECT_EQ(engine::Analytics::Events().back().detail, "Upgrade_Size");
  engine::Analytics::ClearMemory();
}

}  // namespace
