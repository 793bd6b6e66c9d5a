// The HUD's reactions in the real game scene: swallowed power flies to the bar while the texts
// over the hole keep apart, and reaching the target makes the bar glow and pops the banner.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/FloatingTextStack.h"
#include "game/hole/PowerFlight.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Watches, after every frame's layout of the floating texts, whether two of them overlap and
// whether power is in flight to the bar.
class JuiceWatch final : public engine::Component {
 public:
  engine::Transform* texts = nullptr;
  const PowerFlight* flight = nullptr;
  int overlaps = 0, mostTexts = 0, mostInFlight = 0;
  void LateUpdate() override {
    if (flight) mostInFlight = std::max(mostInFlight, flight->inFlight());
    float spans[16][2];
    int n = 0;
    for (engine::Transform* child : texts->children()) {
      const auto* text = child->gameObject().GetComponent<FloatingText>();
      if (!child->gameObject().activeSelf() || !text || !text->alive() || n == 16) continue;
      engine::Vector3 c[4];
      child->gameObject().rectTransform()->GetWorldCorners(c);
      spans[n][0] = c[0].y;
      spans[n][1] = c[1].y;
      ++n;
    }
    mostTexts = std::max(mostTexts, n);
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        overlaps += spans[i][0] < spans[j][1] - 0.01f && spans[j][0] < spans[i][1] - 0.01f ? 1 : 0;
  }
};

TEST_F(GameSceneTest, SwallowedPowerFliesToTheBarAndTheTextsOverTheHoleKeepApart) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  engine::GameObject* texts = Find("PowerTextParent");
  engine::GameObject* layer = Find("FlyLayer");
  ASSERT_NE(texts, nullptr);
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(texts->GetComponent<FloatingTextStack>(), nullptr);
  ASSERT_NE(Find("SizeUpText"), nullptr);
  EXPECT_EQ(&Find("SizeUpText")->transform().parent()->gameObject(), texts)
      << "the size-up label is stacked too";
  auto& watch = engine::CreateGameObject("JuiceWatch").AddComponent<JuiceWatch>();
  watch.texts = &texts->transform();
  watch.flight = layer->GetComponent<PowerFlight>();
  ASSERT_NE(watch.flight, nullptr);

  SwallowEveryWeapon(gm, 8);
  ASSERT_GT(gm.TotalPower(), 20) << "the hole swallowed a good few weapons";
  EXPECT_GE(watch.mostTexts, 3) << "several texts were on show at once";
  EXPECT_EQ(watch.overlaps, 0);
  EXPECT_GE(watch.mostInFlight, 1) << "power flew to the bar";
}

TEST_F(GameSceneTest, ReachingTheTargetMakesTheBarGlowAndPopsTheBanner) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  PlayerController& hole = *gm.managers().pc;
  engine::GameObject* glow = Find("TargetGlow");
  engine::GameObject* banner = Find("TargetBanner");
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(Shown(glow));
  EXPECT_FALSE(Shown(banner));

  hole.AddScore(static_cast<float>(gm.state().powerRequiredForThisLevel), nullptr);
  world.Step(0.5);
  EXPECT_TRUE(Shown(banner));
  EXPECT_TRUE(Shown(glow));
  const float a = glow->GetComponent<engine::Image>()->color.a;
  world.Step(0.3);
  EXPECT_NE(glow->GetComponent<engine::Image>()->color.a, a) << "the glow pulses";
  world.Step(2.0);
  EXPECT_FALSE(Shown(banner)) << "the banner has gone";
  EXPECT_TRUE(Shown(glow)) << "the glow stays while the phase lasts";

  gm.GameOver(true);
  world.Frames(2);
  EXPECT_FALSE(Shown(glow));
}

}  // namespace
}  // namespace pitmaw::testing
