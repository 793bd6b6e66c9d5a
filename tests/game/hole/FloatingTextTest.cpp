// The texts that float over the hole never overlap: the power gains of a quick run of swallows
// and the size-up labels among them are laid out in one column, newest lowest, each clear of
// the next, and the column stays short.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/hole/FloatingTextStack.h"
#include "game/scene/GameScene.h"
#include "tests/game/hole/HoleFixture.h"

namespace pitmaw::testing {
namespace {

using engine::Vector3;

struct Span {
  float bottom, top;
};

// The vertical extent of a rectangle in canvas units.
Span SpanOf(const engine::RectTransform& rect) {
  Vector3 corners[4];
  rect.GetWorldCorners(corners);
  return {std::min(corners[0].y, corners[1].y), std::max(corners[0].y, corners[1].y)};
}

class FloatingTextTest : public HoleTest {
 protected:
  FloatingTextTest() {
    engine::Input::SetScreenSize({540, 960});
    engine::GameObject& canvasObject = engine::CreateUIObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>().UpdateMapping({540, 960});
    engine::GameObject& parent = engine::CreateUIObject("PowerTextParent", &canvasObject.transform());
    parent.rectTransform()->SetSizeDelta({10, 10});
    parent.rectTransform()->SetAnchoredPosition({0, 150});
    stack = &parent.AddComponent<FloatingTextStack>();
    stack->floor = -30;
  }

  // A floating text of the given height under the stack.
  FloatingText& Text(float height, float riseSpeed = 190, float lifetime = 1) {
    engine::GameObject& go = engine::CreateUIObject("Text", &stack->transform());
    go.rectTransform()->SetSizeDelta({400, height});
    go.AddComponent<engine::CanvasGroup>();
    auto& text = go.AddComponent<FloatingText>();
    text.riseSpeed = riseSpeed;
    text.lifetime = lifetime;
    return text;
  }

  // The live texts on show, and whether any two of them overlap (or one reaches below the floor).
  [[nodiscard]] std::vector<Span> Shown() const {
    std::vector<Span> spans;
    for (engine::Transform* child : stack->transform().children()) {
      const auto* text = child->gameObject().GetComponent<FloatingText>();
      if (child->gameObject().activeSelf() && text && text->alive())
        spans.push_back(SpanOf(*child->gameObject().rectTransform()));
    }
    return spans;
  }
  [[nodiscard]] ::testing::AssertionResult ApartAndAboveTheFloor() const {
    const auto spans = Shown();
    const float floor = SpanOf(*stack->gameObject().rectTransform()).bottom + 5 + stack->floor;
    for (size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].bottom < floor - 0.01f)
        return ::testing::AssertionFailure()
               << "a text reaches " << floor - spans[i].bottom << " below the floor";
      for (size_t j = i + 1; j < spans.size(); ++j)
        if (spans[i].bottom < spans[j].top - 0.01f && spans[j].bottom < spans[i].top - 0.01f)
          return ::testing::AssertionFailure() << "texts overlap: " << spans[i].bottom << ".." << spans[i].top
                                               << " and " << spans[j].bottom << ".." << spans[j].top;
    }
    return ::testing::AssertionSuccess();
  }

  FloatingTextStack* stack = nullptr;
};

TEST_F(FloatingTextTest, ALoneTextRisesAtItsOwnSpeedAndFades) {
  FloatingText& text = Text(84);
  world.Frames(30);  // half a second
  const engine::RectTransform& rect = *text.gameObject().rectTransform();
  EXPECT_NEAR(rect.anchoredPosition().y, 190 * text.age(), 0.5f) << "nothing below it pushes it";
  world.Frames(18);  // 0.8 s: fading
  const float alpha = text.GetComponent<engine::CanvasGroup>()->alpha;
  EXPECT_GT(alpha, 0.2f);
  EXPECT_LT(alpha, 0.8f);
}

// Bursts of texts every frame, every few frames and spread out, with a taller and slower label
// among them: at every frame they are apart and at most four of the short-lived ones are shown.
TEST_F(FloatingTextTest, TextsComingFastNeverOverlap) {
  FloatingText& label = Text(130, 40, 1.5f);
  label.keep = true;
  label.fadeFrom = -1;
  label.gameObject().SetActive(false);
  const int gaps[] = {1, 1, 1, 2, 3, 5, 8, 13, 20, 1, 1, 40};
  int spawned = 0;
  for (int round = 0; round < 3; ++round) {
    for (int gap : gaps) {
      Text(84);
      if (++spawned % 7 == 0) {
        label.gameObject().SetActive(true);
        label.Restart();
      }
      for (int f = 0; f < gap; ++f) {
        world.Frames(1);
        ASSERT_TRUE(ApartAndAboveTheFloor()) << "after " << spawned << " texts";
        int shortLived = 0;
        for (const Span& s : Shown()) shortLived += s.top - s.bottom < 100 ? 1 : 0;
        ASSERT_LE(shortLived, stack->maxShown);
      }
    }
  }
  EXPECT_TRUE(label.gameObject().activeSelf()) << "a kept label is never put away";
}

// A hole near the top right of the screen: the column stays inside its bounds (the screen below
// a band of 200 at the top), moved in from the side, its older texts put away at the top and the kept
// label stopping there, and still no two texts overlap.
TEST_F(FloatingTextTest, NearTheTopAndASideTheTextsStayInsideTheirBounds) {
  engine::GameObject& bounds = engine::CreateUIObject("Bounds", stack->transform().parent());
  bounds.rectTransform()->Stretch();
  bounds.rectTransform()->SetSizeDelta({0, -200});
  bounds.rectTransform()->SetAnchoredPosition({0, -100});
  stack->bounds = bounds.rectTransform();
  stack->gameObject().rectTransform()->SetAnchoredPosition({200, 150});  // the canvas is 540 x 960
  engine::Vector3 corners[4];
  bounds.rectTransform()->GetWorldCorners(corners);
  const float left = corners[0].x + stack->margin, right = corners[2].x - stack->margin;
  const float ceiling = corners[2].y - stack->margin;

  FloatingText& label = Text(130, 40, 1.5f);
  label.keep = true;
  label.fadeFrom = -1;
  label.gameObject().rectTransform()->SetSizeDelta({300, 130});
  for (int i = 0; i < 40; ++i) {
    Text(84);
    if (i % 10 == 5) label.Restart();
    for (int f = 0; f < 1 + i % 3; ++f) {
      world.Frames(1);
      ASSERT_TRUE(ApartAndAboveTheFloor()) << "after " << i + 1 << " texts";
      for (engine::Transform* child : stack->transform().children()) {
        const auto* text = child->gameObject().GetComponent<FloatingText>();
        if (!child->gameObject().activeSelf() || !text || !text->alive()) continue;
        child->gameObject().rectTransform()->GetWorldCorners(corners);
        ASSERT_LE(corners[2].y, ceiling + 0.01f) << "a text rises into the HUD's band";
        ASSERT_GE(corners[0].x, left - 0.01f) << "a text leaves the screen";
        ASSERT_LE(corners[2].x, right + 0.01f) << "a text leaves the screen";
      }
    }
  }
  EXPECT_TRUE(label.gameObject().activeSelf()) << "the kept label stops at the top, it is not put away";
}

// The real thing: the hole's pooled power texts and its size-up label over a run of swallows
// that sizes the hole up twice.
TEST_F(FloatingTextTest, ThePowerTextsAndTheSizeUpLabelOfTheHoleNeverOverlap) {
  RegisterGameScenePrefabs();
  PlayerController& pc = MakeHole();
  pc.powerTextParent = &stack->transform();
  engine::GameObject& sizeUp = engine::CreateUIObject("SizeUpText", &stack->transform());
  sizeUp.rectTransform()->SetSizeDelta({600, 130});
  sizeUp.AddComponent<engine::CanvasGroup>().alpha = 0;
  auto& label = sizeUp.AddComponent<FloatingText>();
  label.riseSpeed = 40;
  label.lifetime = 1.5f;
  label.fadeFrom = -1;
  label.keep = true;
  sizeUp.SetActive(false);
  pc.sizeUpText = &sizeUp;
  pc.OnSizeUp.AddListener([&label](bool, int) { label.Restart(); });
  GameManagerAccess::State(*gm).upgradeRequirement = {6, 12, 20, 30, 40, 50, 60, 70, 80, 90};

  const int holeLevel = pc.holeLevel;
  for (int i = 0; i < 24; ++i) {
    pc.AddScore(2, nullptr);
    for (int f = 0; f < 1 + i % 4; ++f) {
      world.Frames(1);
      ASSERT_TRUE(ApartAndAboveTheFloor()) << "after " << i + 1 << " gains";
    }
  }
  EXPECT_GE(pc.holeLevel, holeLevel + 2) << "the run sized the hole up, so its label was among the texts";
}

}  // namespace
}  // namespace pitmaw::testing
