/*
 * Checks the tween shortcuts for transforms and UI rectangles against real scene objects. Some
 * tests drive the tweens directly through Tweens::Update, others step a whole test world whose
 * frames also handle time scale and deferred destruction. Tweens live in state shared by the
 * process, so the fixture clears them around each test.
 */
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::TestWorld;

namespace {

// Holds when each component differs by less than eps; the tolerance is per axis, not a distance.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  return glm::all(glm::lessThan(glm::abs(a - b), Vector3(eps)));
}
bool SameRotation(const Quaternion& a, const Quaternion& b) { return math::Angle(a, b) < 0.05f; }

class TransformTweensTest : public ::testing::Test {
 protected:
  void SetUp() override { Tweens::Clear(); }
  // Runs before world is destroyed, so no tween is left over when its objects go away.
  void TearDown() override { Tweens::Clear(); }
  TestWorld world;  // its frames run the tween step
};

TEST_F(TransformTweensTest, MovesScalesAndSingleAxesRunTogether) {
  GameObject& parent = CreateGameObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  GameObject& go = CreateGameObject("box", &parent.transform());
  Transform& t = go.transform();
  DOLocalMoveX(t, 2, 0.5f).SetEase(Ease::Linear);
  DOLocalMoveY(t, 4, 1.0f).SetEase(Ease::Linear);  // another axis of the same transform at the same time
  DOScale(t, 3.0f, 0.5f);
  world.Step(0.5);
  // After 0.5 s the x tween has arrived at 2, while y is half way to 4.
  EXPECT_TRUE(Near(t.localPosition(), {2, 2, 0}, 1e-3f)) << t.localPosition().y;
  EXPECT_EQ(t.localScale(), Vector3(3));
  world.Step(0.55);
  EXPECT_TRUE(Near(t.localPosition(), {2, 4, 0}));

  DOMove(t, {0, 0, 5}, 0.3f);  // world space, under a moved parent
  // The delay lets DOMove finish at 0.3 s before this tween begins at 0.4 s, so the two never
  // write y at the same time. Under the parent at x = 10, world x 0 becomes local x -10.
  DOMoveY(t, 7, 0.3f).SetDelay(0.4f);
  world.Step(0.8);
  EXPECT_TRUE(Near(t.position(), {0, 7, 5}));
  EXPECT_TRUE(Near(t.localPosition(), {-10, 7, 5}));
}

TEST_F(TransformTweensTest, RotationsShortestOrThroughEveryTurn) {
  Transform& wheel = CreateGameObject("wheel").transform();
  Transform& needle = CreateGameObject("needle").transform();
  DOLocalRotate(wheel, {0, 0, -720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  DORotate(needle, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);  // shortest: -90 degrees
  // At 0.375 of the way the wheel has turned -720 * 0.375 = -270 degrees, and the needle -90 *
  // 0.375 = -33.75.
  Tweens::Update(0.375f, 0.375f);
  EXPECT_TRUE(SameRotation(wheel.localRotation(), math::Euler({0, 0, -270})));
  EXPECT_TRUE(SameRotation(needle.rotation(), math::Euler({0, 0, -33.75f})));
  Tweens::Update(0.625f, 0.625f);
  EXPECT_TRUE(SameRotation(wheel.localRotation(), Quaternion(1, 0, 0, 0)));
  EXPECT_TRUE(SameRotation(needle.rotation(), math::Euler({0, 0, 270})));
}

TEST_F(TransformTweensTest, JumpAndPunchEndWhereTheyShould) {
  Transform& t = CreateGameObject("projectile").transform();
  t.SetPosition({0, 1, 0});
  DOJump(t, {2, 0, 8}, 5.0f, 1, 0.4f).SetEase(Ease::Linear);
  Tweens::Update(0.2f, 0.2f);
  EXPECT_NEAR(t.position().y, 0.5f + 5.0f, 1e-4f);  // half way down the baseline, plus the hop
  Tweens::Update(0.2f, 0.2f);
  EXPECT_EQ(t.position(), Vector3(2, 0, 8));

  t.SetLocalScale(2.0f);
  float maxX = 0;
  // Records the largest scale seen, because a punch returns to its start and the final value alone
  // could not show that it moved. The loop runs 0.6 s, past the 0.5 s duration.
  DOPunchScale(t, Vector3(0.5f), 0.5f).OnUpdate([&] { maxX = std::max(maxX, t.localScale().x); });
  for (int i = 0; i < 60; ++i) Tweens::Update(0.01f, 0.01f);
  EXPECT_GT(maxX, 2.3f);
  EXPECT_EQ(t.localScale(), Vector3(2));
}

TEST_F(TransformTweensTest, KilledByTransformOrGameObjectAndDyingWithIt) {
  GameObject& a = CreateGameObject("a");
  GameObject& b = CreateGameObject("b");
  DOScale(a.transform(), 2.0f, 1.0f);
  DOMoveX(a.transform(), 2.0f, 1.0f);
  DOScale(b.transform(), 2.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(a.transform()));
  EXPECT_TRUE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Kill(a), 2);  // the GameObject reaches its transform's tweens
  // Passing true completes the tween before killing it, so the scale jumps to its end value.
  EXPECT_EQ(DOKill(b.transform(), true), 1);
  EXPECT_EQ(b.transform().localScale(), Vector3(2));

  GameObject& doomed = CreateGameObject("doomed");
  int updates = 0;
  DOMove(doomed.transform(), {5, 5, 5}, 1.0f).OnUpdate([&] { ++updates; });
  world.Frames(2);
  const int before = updates;
  EXPECT_GT(before, 0);
  Destroy(doomed);
  world.Frames(3);  // deleted at the end of the first; ASan would flag a write to it
  // Destruction is deferred to the end of the frame, so one more update may still happen, but no
  // second one.
  EXPECT_LE(updates, before + 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TransformTweensTest, AnchoredPositionOfARectangle) {
  GameObject& ui = CreateUIObject("banner");
  RectTransform* rect = ui.rectTransform();
  ASSERT_NE(rect, nullptr);
  rect->SetAnchoredPosition({-2000, 40});
  DOAnchorPosX(*rect, 0, 0.35f);
  Tweens::Update(0.35f, 0.35f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 40));
  // SetUpdate(true) puts the tween on unscaled time, which is what lets it finish under a time
  // scale of 0.
  DOAnchorPos(*rect, {10, 10}, 0.1f).SetUpdate(true);
  Time::SetTimeScale(0);
  world.Step(0.2);  // paused game; the rectangle still moves on real time
  // The time scale is global, so it is restored before the check; left at 0 it would freeze scaled
  // tweens in later tests.
  Time::SetTimeScale(1);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(10, 10));
}

}  // namespace
