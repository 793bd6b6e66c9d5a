/*
 * Checks where the horizontal, vertical and grid groups put their children, how they size them,
 * and how a ContentSizeFitter resizes the group itself. The fixture builds a 500 by 300 group on a
 * canvas, Children fills it, and TopLeft turns each child's position into units from the group's
 * upper-left corner, so expected values read like a page. Layout results are read after w.Frame(),
 * so each change to a group or child needs a frame before it is measured. Later steps of a test
 * build on the settings left by earlier ones.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/LayoutElement.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Vector2;

class LayoutGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &w.MakeCanvas();
    parent = &engine::CreateUIObject("Group", &canvas->transform());
    parent->rectTransform()->SetSizeDelta({500, 300});  // centred on the canvas
  }
  // Creation order is slot order: kids[i] is expected in slot i unless the group reverses its
  // arrangement or starts from another corner.
  std::vector<engine::RectTransform*> Children(int n, Vector2 size) {
    std::vector<engine::RectTransform*> out;
    for (int i = 0; i < n; ++i) {
      auto* rt = engine::CreateUIObject("Child", &parent->transform()).rectTransform();
      rt->SetSizeDelta(size);
      out.push_back(rt);
    }
    return out;
  }
  // A child's rect relative to the group's upper-left corner: x right, y down.
  static Vector2 TopLeft(const engine::RectTransform& child) {
    // The child must sit directly under a RectTransform; otherwise the cast gives null, which is
    // dereferenced next.
    const auto* p = dynamic_cast<const engine::RectTransform*>(child.parent());
    const auto pr = p->rect();
    const auto r = child.rect();
    const engine::Vector3 lp = child.localPosition();
    // Local position is pivot to pivot, so both rects' own offsets are needed to reach the edges.
    // With centred pivots, a 100-wide child at x -195 gives -195 - 50 + 250 = 5.
    return {lp.x + r.x - pr.x, (pr.y + pr.height) - (lp.y + r.y + r.height)};
  }
  pitmaw::testing::UiTestWorld w;
  engine::Canvas* canvas = nullptr;
  engine::GameObject* parent = nullptr;
};

TEST_F(LayoutGroupTest, HorizontalPlacesChildrenWithSpacingPaddingAndAlignment) {
  auto& group = parent->AddComponent<engine::HorizontalLayoutGroup>();
  group.spacing = 10;
  // The order is left, right, top, bottom, so this insets the row by 5 from the left and 7 from
  // the top.
  group.padding = {5, 0, 7, 0};
  // Without expansion the row keeps its own width, 3 * 100 + 2 * 10 = 320, which the centred case
  // below depends on.
  group.childForceExpandWidth = false;
  group.childForceExpandHeight = false;
  auto kids = Children(3, {100, 50});
  w.Frame();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(TopLeft(*kids[static_cast<size_t>(i)]).x, 5 + 110 * i, 1e-3) << i;
    EXPECT_NEAR(TopLeft(*kids[static_cast<size_t>(i)]).y, 7, 1e-3) << i;
  }
  // Centred: the 320-wide row sits in the middle of the 495 units inside the padding.
  group.childAlignment = engine::TextAnchor::MiddleCenter;
  w.Frame();
  EXPECT_NEAR(TopLeft(*kids[0]).x, 5 + (495 - 320) / 2.0f, 1e-3);
  EXPECT_NEAR(TopLeft(*kids[0]).y, 7 + (293 - 50) / 2.0f, 1e-3);
  // Inactive and ignored children take no slot.
  kids[0]->gameObject().SetActive(false);
  kids[1]->gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  group.childAlignment = engine::TextAnchor::UpperLeft;
  w.Frame();
  EXPECT_NEAR(TopLeft(*kids[2]).x, 5, 1e-3);
  // Reversed.
  kids[0]->gameObject().SetActive(true);
  // Both exclusions must be undone first, so that all three children have a slot and kids[0] lands
  // in the third, at 5 + 2 * 110 = 225.
  kids[1]->gameObject().GetComponent<engine::LayoutElement>()->ignoreLayout = false;
  group.reverseArrangement = true;
  w.Frame();
  EXPECT_NEAR(TopLeft(*kids[2]).x, 5, 1e-3);
  EXPECT_NEAR(TopLeft(*kids[0]).x, 225, 1e-3);
}

TEST_F(LayoutGroupTest, VerticalControlAndExpandSharesTheHeight) {
  auto& group = parent->AddComponent<engine::VerticalLayoutGroup>();
  group.spacing = 20;
  group.childControlWidth = true;
  group.childControlHeight = true;  // children have no preferred size: all of it is shared out
  auto kids = Children(2, {10, 10});
  w.Frame();
  EXPECT_NEAR(kids[0]->rect().height, 140, 1e-3);  // (300 - 20) / 2
  EXPECT_NEAR(kids[1]->rect().width, 500, 1e-3);
  EXPECT_NEAR(TopLeft(*kids[1]).y, 160, 1e-3);
  // A preferred height is kept and the rest shared.
  auto& e = kids[0]->gameObject().AddComponent<engine::LayoutElement>();
  e.preferredHeight = 80;
  w.Frame();
  EXPECT_NEAR(kids[0]->rect().height, 80 + 100, 1e-3);  // spare (300 - 20 - 80) / 2 each
  EXPECT_NEAR(kids[1]->rect().height, 100, 1e-3);
}

TEST_F(LayoutGroupTest, GridFillsRowsByConstraint) {
  auto& grid = parent->AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {100, 80};
  grid.spacing = {10, 5};
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  auto kids = Children(5, {1, 1});
  w.Frame();
  // The fifth child is in row 1, column 1.
  EXPECT_NEAR(TopLeft(*kids[4]).x, 110, 1e-3);
  // One cell height plus one vertical gap, 80 + 5.
  EXPECT_NEAR(TopLeft(*kids[4]).y, 85, 1e-3);
  EXPECT_NEAR(kids[4]->rect().width, 100, 1e-3);
  // Three columns and two rows with the gaps between them: 3 * 100 + 2 * 10 by 2 * 80 + 5.
  EXPECT_EQ(grid.PreferredSize(), Vector2(320, 165));

  // Flexible: as many columns as the 500-unit width takes (4 of 110), then wrap.
  grid.constraint = engine::GridLayoutGroup::Constraint::Flexible;
  w.Frame();
  EXPECT_NEAR(TopLeft(*kids[3]).x, 330, 1e-3);
  EXPECT_NEAR(TopLeft(*kids[4]).x, 0, 1e-3);
  EXPECT_NEAR(TopLeft(*kids[4]).y, 85, 1e-3);

  // Centred and from the upper right.
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // constraintCount is still 3, so the block is 320 wide again.
  grid.childAlignment = engine::TextAnchor::UpperCenter;
  grid.startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  w.Frame();
  EXPECT_NEAR(TopLeft(*kids[0]).x, 90 + 220, 1e-3);  // (500 - 320) / 2 + 2 cells
}

TEST_F(LayoutGroupTest, ContentSizeFitterTakesTheGroupsPreferredSize) {
  auto& group = parent->AddComponent<engine::VerticalLayoutGroup>();
  group.spacing = 10;
  group.padding = {0, 0, 20, 20};
  auto& fitter = parent->AddComponent<engine::ContentSizeFitter>();
  fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  Children(4, {100, 50});
  w.Frame();
  // The expected 270 differs from the initial height of 300, so an idle fitter would fail here.
  EXPECT_NEAR(parent->rectTransform()->rect().height, 40 + 4 * 50 + 3 * 10, 1e-3);
  EXPECT_NEAR(parent->rectTransform()->rect().width, 500, 1e-3);  // unconstrained
}

}  // namespace
