// The revive offer in the real game scene says how much power the attempt lacks, and its video
// button says so when no video can be shown.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/scene/VideoButtonState.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

class ReviveOfferTest : public GameSceneTest {
 protected:
  // Plays until the offer is open, with `collected` power swallowed.
  GameManager& OfferAfter(float collected) {
    PastTheTeaching();
    GameManager& gm = StartAttempt();
    Tap({270, 450});
    EXPECT_TRUE(gm.state().started);
    gm.managers().pc->AddScore(collected, nullptr);
    world.Step(31.8);  // 30 s, the banner's second and the popup's entrance
    EXPECT_TRUE(gm.state().isReviveActive);
    return gm;
  }
  const engine::Text& ButtonLabel(const GameManager& gm) {
    return *Views(gm).revive.reviveButton->GetComponentInChildren<engine::Text>();
  }
};

TEST_F(ReviveOfferTest, TheOfferSaysHowMuchPowerIsMissing) {
  // 7.5 collected: the level counts 7, so required - 7 is missing.
  GameManager& gm = OfferAfter(7.5f);
  const int required = gm.state().powerRequiredForThisLevel;
  ASSERT_GT(required, 8);
  EXPECT_EQ(Views(gm).revive.reviveMissingText->text(), fmt::format("{} more power to pass", required - 7));
  EXPECT_EQ(ButtonLabel(gm).text(), "REVIVE");
}

TEST_F(ReviveOfferTest, WithoutAVideoTheButtonSaysSoAndComesBackWithOne) {
  auto& videos = engine::RewardedVideoService::Instance();
  videos.Configure({.availability = engine::RewardedVideoSettings::Availability::Never});
  GameManager& gm = OfferAfter(0);
  ASSERT_TRUE(Shown(Views(gm).revive.reviveButton));
  EXPECT_EQ(ButtonLabel(gm).text(), "NO VIDEO");
  TapObject(Views(gm).revive.reviveButton);
  world.Step(1);
  EXPECT_FALSE(gm.state().isReviveGranted) << "no video, no revive";
  EXPECT_TRUE(gm.state().isReviveActive) << "the offer stays open";

  videos.Configure({});
  world.Step(0.5);
  EXPECT_EQ(ButtonLabel(gm).text(), "REVIVE");
  TapObject(Views(gm).revive.reviveButton);
  world.Step(4.5);
  EXPECT_TRUE(gm.state().isReviveGranted);
}

}  // namespace
}  // namespace pitmaw::testing
