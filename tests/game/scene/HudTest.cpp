// The HUD of the game scene follows the parts that own what it shows: the required power and
// the best try once the level is counted, the hole's collected power, the reached target and
// the hole's size steps; and an upgrade bought on the home screen shows what it does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/foundation/SaveManager.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

TEST_F(GameSceneTest, ThePowerBarShowsTheRequiredPowerAndTheBestTry) {
  PastTheTeaching();
  SaveManager::SaveInt("BestScoreValue", 20);
  GameManager& gm = StartAttempt();
  const HudView& hud = Views(gm).hud;
  const auto required = static_cast<float>(gm.state().powerRequiredForThisLevel);
  ASSERT_GT(required, 20);
  EXPECT_FLOAT_EQ(hud.attackPowerSlider->maxValue, required);
  EXPECT_FLOAT_EQ(hud.attackPowerSlider->value(), 0);
  ASSERT_TRUE(Shown(&hud.bestAttackPowerSlider->gameObject()));
  EXPECT_FLOAT_EQ(hud.bestAttackPowerSlider->maxValue, required);
  EXPECT_FLOAT_EQ(hud.bestAttackPowerSlider->value(), 20);
  EXPECT_EQ(hud.bestAttackPowerValue->text(), "<sprite=1> 20<sprite=0>");
}

TEST_F(GameSceneTest, WithoutAnEarlierTryThereIsNoBestMarker) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  EXPECT_FALSE(Shown(&Views(gm).hud.bestAttackPowerSlider->gameObject()));
}

TEST_F(GameSceneTest, CollectedPowerFillsTheBarAndTheReachedTargetIsCelebrated) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  PlayerController& hole = *gm.managers().pc;
  const HudView& hud = Views(gm).hud;
  const auto required = static_cast<float>(gm.state().powerRequiredForThisLevel);
  engine::GameObject* confetti = Find("ConfettiFx");
  ASSERT_NE(confetti, nullptr);
  EXPECT_FALSE(Shown(confetti));

  // The value reads "collected / required" in whole units: the level passes on the truncated
  // power, so half a unit short still reads one short.
  hole.AddScore(required - 1.5f, nullptr);
  world.Step(0.2);
  EXPECT_EQ(hud.attackPowerCurrentValue->text(), fmt::format("{} / {}", required - 2, required));
  hole.AddScore(0.5f, nullptr);
  world.Step(0.2);
  EXPECT_FLOAT_EQ(hud.attackPowerSlider->value(), required - 1);
  EXPECT_EQ(hud.attackPowerCurrentValue->text(), fmt::format("{} / {}", required - 1, required));
  EXPECT_FALSE(gm.state().targetPowerReached);
  EXPECT_FALSE(Shown(confetti));

  hole.AddScore(1, nullptr);
  world.Step(0.2);
  EXPECT_TRUE(gm.state().targetPowerReached);
  EXPECT_EQ(gm.managers().levelManager->levelAttemptLabel->text(), "COMPLETE");
  EXPECT_TRUE(Shown(confetti));
  EXPECT_GT(confetti->GetComponent<engine::ParticleSystem>()->particleCount(), 50) << "the confetti bursts";
}

TEST_F(GameSceneTest, SizeUpsThroughTheScaleTableShrinkTheWholeTimer) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  PlayerController& hole = *gm.managers().pc;
  engine::Transform& timer = *Views(gm).hud.timerTransform;
  engine::Transform& body = *timer.GetChild(0);
  ASSERT_EQ(body.gameObject().name(), "TimerBody");
  engine::GameObject* bar = Find("TimerFillBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(&bar->transform().parent()->gameObject(), &body.gameObject()) << "the bar is drawn by the body";

  // Hole levels 2 and 3 leave the timer as it is; levels 4 and 5 (the table's last two
  // entries) shrink it by 1.25 each.
  const float expected[] = {1, 1, 0.8f, 0.64f, 0.64f};
  for (float scale : expected) {
    const int before = hole.holeLevel;
    hole.AddScore(10000, nullptr);
    world.Step(0.3);
    ASSERT_EQ(hole.holeLevel, before + 1);
    EXPECT_NEAR(body.localScale().x, scale, 1e-4f) << "at hole level " << hole.holeLevel;
    EXPECT_NEAR(bar->transform().localScale().x, 1, 1e-4f) << "the bar keeps its size in the body";
  }
}

TEST_F(GameSceneTest, APowerUpgradeShowsItsEffectAndSoundAndRaisesThePower) {
  PastTheTeaching();
  SaveManager::SaveString("CoinsOwned", "500");
  GameManager& gm = StartAttempt();
  PlayerController& hole = *gm.managers().pc;
  std::vector<std::string> cues;
  auto play = hole.links.playAudio;
  hole.links.playAudio = [&cues, play](std::string_view cue, int weapon) {
    cues.emplace_back(cue);
    if (play) play(cue, weapon);
  };
  ASSERT_FALSE(Shown(hole.powerUpVFX));

  IncrementalUpgrade& power = *gm.managers().powerUpgrade;
  TapObject(&power.gameObject());
  world.Step(0.3);
  ASSERT_EQ(power.GetLevel(), 2);
  EXPECT_TRUE(Shown(hole.powerUpVFX));
  EXPECT_EQ(cues, std::vector<std::string>{"Upgrade_Power"});
  EXPECT_FLOAT_EQ(hole.powerPercentModifier, power.GetValue());
}

}  // namespace
}  // namespace pitmaw::testing
