// The HUD's reactions in the real game scene: swallowed power flies to the bar while the texts
// over the hole keep apart, and reaching the target makes the bar glow and pops the banner.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/FloatingTextStack.h"
#include "game/hole/PowerFlight.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

// The floating texts on show whose rectangle on screen overlaps `object`'s.
int TextsOver(const engine::GameObject& texts, const engine::GameObject& object) {
  engine::Vector2 o0, o1;
  engine::ScreenRectOf(*object.rectTransform(), o0, o1);
  int over = 0;
  for (engine::Transform* child : texts.transform().children()) {
    const auto* text = child->gameObject().GetComponent<FloatingText>();
    if (!Shown(&child->gameObject()) || !text || !text->alive()) continue;
    engine::Vector2 c0, c1;
    engine::ScreenRectOf(*child->gameObject().rectTransform(), c0, c1);
    over += c0.x < o1.x && o0.x < c1.x && c0.y < o1.y && o0.y < c1.y ? 1 : 0;
  }
  return over;
}

int TextsShown(const engine::GameObject& texts) {
  int shown = 0;
  for (engine::Transform* child : texts.transform().children())
    shown += Shown(&child->gameObject()) && child->gameObject().GetComponent<FloatingText>() ? 1 : 0;
  return shown;
}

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

// The banner reads on its own: the texts over the hole (here a size-up's label and the power
// that reached the target) keep below it, and go when the phase ends.
TEST_F(GameSceneTest, ReachingTheTargetMakesTheBarGlowAndPopsTheBanner) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  PlayerController& hole = *gm.managers().pc;
  engine::GameObject* glow = Find("TargetGlow");
  engine::GameObject* banner = Find("TargetBanner");
  engine::GameObject* texts = Find("PowerTextParent");
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(texts, nullptr);
  EXPECT_FALSE(Shown(glow));
  EXPECT_FALSE(Shown(banner));
  // Steered to the far border, where the camera stops following and the hole comes up the
  // screen to just under the banner's place.
  int step = 0;
  finger.onFrame = [&step] {
    if (step++ == 0)
      engine::Input::PointerPressed(0, {270, 450});
    else
      engine::Input::PointerMoved({270, 540});
  };
  for (int frame = 0; frame < 300 && !gm.state().gameOver; ++frame) {
    GameManagerAccess::State(gm).time = 60;
    world.Frames(1);
  }
  finger.onFrame = [] { engine::Input::PointerReleased(0, {270, 540}); };
  world.Frames(1);
  finger.onFrame = nullptr;

  hole.AddScore(static_cast<float>(gm.state().powerRequiredForThisLevel), nullptr);
  ASSERT_TRUE(Shown(Find("SizeUpText"))) << "the power grew the hole";
  int over = 0;
  for (int frame = 0; frame < 30; ++frame) {
    world.Frames(1);
    over += TextsOver(*texts, *banner);
  }
  EXPECT_EQ(over, 0) << "frames in which a text over the hole covered the banner";
  EXPECT_TRUE(Shown(banner));
  EXPECT_TRUE(Shown(glow));
  const float a = glow->GetComponent<engine::Image>()->color.a;
  world.Step(0.3);
  EXPECT_NE(glow->GetComponent<engine::Image>()->color.a, a) << "the glow pulses";
  world.Step(2.0);
  EXPECT_FALSE(Shown(banner)) << "the banner has gone";
  EXPECT_TRUE(Shown(glow)) << "the glow stays while the phase lasts";

  hole.AddScore(5, nullptr);
  world.Frames(2);
  ASSERT_GT(TextsShown(*texts), 0);
  gm.GameOver(true);
  world.Frames(2);
  EXPECT_FALSE(Shown(glow));
  EXPECT_EQ(TextsShown(*texts), 0) << "the phase's own banner has the screen";
}

}  // namespace
}  // namespace pitmaw::testing
