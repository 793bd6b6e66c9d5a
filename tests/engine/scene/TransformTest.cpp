/*
 * Checks how transforms combine parent and child values, and how rect transforms turn anchors,
 * pivot and size into a position and a rectangle. The tests build small hierarchies inside a
 * TestWorld, change one end and read the derived values at the other.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using pitmaw::testing::TestWorld;

namespace {
// The tolerance of 1e-4 on each axis absorbs the float rounding that rotations bring in.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, ChildWorldPoseFollowsTheParent) {
  TestWorld world;
  Transform& parent = CreateGameObject("p").transform();
  Transform& child = CreateGameObject("c", &parent).transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale(2);
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.position(), {12, 0, 0});  // forward of a 90° yaw is +x, scaled by 2
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});
  // Only the parent is moved after this, so a different count shows that its change reaches the
  // child's counter.
  const uint64_t before = child.changeCount();
  parent.SetPosition({0, 0, 0});
  EXPECT_NE(child.changeCount(), before);
  ExpectNear(child.position(), {2, 0, 0});
}

TEST(Transform, SetParentKeepsWorldOrLocalValues) {
  TestWorld world;
  Transform& parent = CreateGameObject("p").transform();
  parent.SetPosition({5, 1, 0});
  parent.SetEulerAngles({0, 0, 90});
  Transform& a = CreateGameObject("a").transform();
  a.SetPosition({1, 2, 3});
  // With true the world position stays and the local one is worked out anew; with false, used for
  // b, the local numbers stay and the world position changes.
  a.SetParent(&parent, true);
  ExpectNear(a.position(), {1, 2, 3});
  Transform& b = CreateGameObject("b").transform();
  b.SetPosition({1, 2, 3});
  b.SetParent(&parent, false);
  ExpectNear(b.localPosition(), {1, 2, 3});
  ExpectNear(b.position(), parent.TransformPoint({1, 2, 3}));
  // Detaching without a second argument keeps the world position too, and leaves b as the only
  // child.
  a.SetParent(nullptr);
  ExpectNear(a.position(), {1, 2, 3});
  EXPECT_EQ(parent.childCount(), 1);
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
  TestWorld world;
  GameObject& off = CreateGameObject("off");
  off.SetActive(false);
  GameObject& go = CreateGameObject("go");
  go.transform().SetParent(&off.transform());
  // The object's own flag is untouched; only the state that depends on its ancestors turns off.
  EXPECT_TRUE(go.activeSelf());
  EXPECT_FALSE(go.activeInHierarchy());
}

TEST(RectTransform, AnchorsPivotAndSizePlaceTheRectangle) {
  TestWorld world;
  GameObject& canvas = CreateUIObject("canvas");
  RectTransform& root = *canvas.rectTransform();
  root.SetSizeDelta({1080, 1920});
  GameObject& panel = CreateUIObject("panel", &root);
  RectTransform& rt = *panel.rectTransform();
  // Top-right corner, 100 x 50, pivot at its own top-right, 10 px in from both edges.
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetPivot({1, 1});
  rt.SetSizeDelta({100, 50});
  rt.SetAnchoredPosition({-10, -10});
  // The parent's top-right corner is half of 1080 x 1920 from its centre, at (540, 960). The
  // offset of -10 on both axes puts the pivot at (530, 950).
  ExpectNear(rt.localPosition(), {540 - 10, 960 - 10, 0});
  Vector3 corners[4];
  rt.GetWorldCorners(corners);
  // Corner 0 is the lower left: (530, 950) less the full size of 100 x 50 gives (430, 900).
  ExpectNear(corners[0], {540 - 110, 960 - 60, 0});
  // Stretched: the parent's size less the insets.
  GameObject& bar = CreateUIObject("bar", &root);
  RectTransform& bt = *bar.rectTransform();
  // On x the anchors span the parent, so the width is 1080 - 40 = 1040. On y they coincide, so the
  // height is the size itself, 80.
  bt.SetAnchors({0, 0}, {1, 0});
  bt.SetSizeDelta({-40, 80});
  EXPECT_FLOAT_EQ(bt.rect().width, 1040);
  EXPECT_FLOAT_EQ(bt.rect().height, 80);
}
