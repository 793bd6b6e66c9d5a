/*
 * Places the active children of a UI object in a row, a column or a grid. A layout pass gathers
 * the children into the shared _children list, works out each position as a distance from the left
 * or top edge, and hands it to SetChildAlongAxis, which turns it into anchors, size and anchored
 * position. Size queries only read the children. They can recurse, because a controlled child is
 * measured through LayoutUtility, which may ask that child's own group.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

RectTransform& LayoutGroup::rectTransform() const {
  RectTransform* rt = gameObject().rectTransform();
  assert(rt && "a layout group needs a UI object (CreateUIObject)");
  return *rt;
}

// Refills and returns the member list itself, so a reference from an earlier call sees the new
// contents. Children that are inactive or that opt out through an enabled LayoutElement are
// skipped and keep their own placement.
const std::vector<RectTransform*>& LayoutGroup::CollectChildren() {
  _children.clear();
  for (Transform* t : transform().children()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (!rt || !rt->gameObject().activeInHierarchy()) continue;
    if (const auto* e = rt->gameObject().GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout)
      continue;
    _children.push_back(rt);
  }
  return _children;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  const auto a = static_cast<glm::length_t>(axis);
  // Horizontal positions run from the left edge, vertical ones from the top edge downwards.
  const float edge = axis == 0 ? 0.0f : 1.0f;
  Vector2 min = child.anchorMin(), max = child.anchorMax();
  // Both anchors must meet on the edge before the size is written: only with the anchors together
  // does sizeDelta equal the real size, and the anchored position then counts from that edge.
  if (min[a] != edge || max[a] != edge) {
    min[a] = edge;
    max[a] = edge;
    child.SetAnchors(min, max);
  }
  Vector2 sd = child.sizeDelta();
  if (sd[a] != size) {
    sd[a] = size;
    child.SetSizeDelta(sd);
  }
  Vector2 ap = child.anchoredPosition();
  const float p = child.pivot()[a];
  // The anchored position refers to the pivot, so the pivot's share of the size is added. With pos
  // 10, size 100 and pivot 0.5, a horizontal child goes to 60. Vertical values are negative
  // because y points up: pos 10, size 40 and pivot 0.5 give -30.
  const float want = axis == 0 ? pos + size * p : -(pos + size * (1 - p));
  if (ap[a] != want) {
    ap[a] = want;
    child.SetAnchoredPosition(ap);
  }
}

float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform& child, int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  // A controlled child is given its preferred size; otherwise its present rect size is taken as it
  // is, so layout moves the child without resizing it.
  if (control) return LayoutUtility::PreferredSize(child.gameObject(), axis);
  const RectTransform::Rect r = child.rect();
  return axis == 0 ? r.width : r.height;
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
  // Reads the children without keeping the list: a nested group may be asked from its parent.
  Vector2 size{padding.horizontal(), padding.vertical()};
  int n = 0;
  float sum[2] = {0, 0}, maxv[2] = {0, 0};
  for (Transform* t : transform().children()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (!rt || !rt->gameObject().activeInHierarchy()) continue;
    if (const auto* e = rt->gameObject().GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout)
      continue;
    ++n;
    for (int axis = 0; axis < 2; ++axis) {
      const float s = ChildSize(*rt, axis);
      sum[axis] += s;
      maxv[axis] = std::max(maxv[axis], s);
    }
  }
  const int main = mainAxis(), cross = 1 - main;
  // Gaps lie only between children, so three children of 50 with spacing 10 need 170 plus padding.
  // The max keeps an empty group from subtracting one spacing.
  size[main] += sum[main] + spacing * static_cast<float>(std::max(n - 1, 0));
  size[cross] += maxv[cross];
  return size;
}

void HorizontalOrVerticalLayoutGroup::Arrange(int mainAxis) {
  const auto& children = CollectChildren();
  if (children.empty()) return;
  const RectTransform::Rect r = rectTransform().rect();
  const int crossAxis = 1 - mainAxis;
  const float available[2] = {r.width - padding.horizontal(), r.height - padding.vertical()};
  const float start[2] = {padding.left, padding.top};
  const float fraction[2] = {HorizontalFraction(childAlignment), VerticalFraction(childAlignment)};
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const auto n = static_cast<float>(children.size());

  float total = spacing * (n - 1);
  for (RectTransform* c : children) total += ChildSize(*c, mainAxis);
  // Spare is negative when the children overflow. The alignment fraction still applies then: at
  // 0.5 an overflow of 40 starts the row 20 before the padding edge, so it sticks out equally at
  // both ends.
  const float spare = available[mainAxis] - total;
  // Expansion shares the spare room equally, whatever the children's own sizes: 60 spare among
  // three children adds 20 to each slot. Children are not shrunk when room is short.
  const float extra = expand[mainAxis] && spare > 0 ? spare / n : 0;
  // Once the slots have absorbed the spare room, nothing is left to align, so the row starts right
  // at the padding.
  float pos = start[mainAxis] + (extra > 0 ? 0 : spare * fraction[mainAxis]);

  for (size_t k = 0; k < children.size(); ++k) {
    // Reversing changes which child is taken next, not the direction in which pos advances, so
    // alignment and padding stay the same.
    RectTransform& child = *children[reverseArrangement ? children.size() - 1 - k : k];
    // Main axis: the child's slot, and the child within it.
    const float own = ChildSize(child, mainAxis);
    const float slot = own + extra;
    // A controlled child is stretched over its whole slot, while an uncontrolled one keeps its
    // size and is aligned inside the slot.
    if (control[mainAxis]) {
      SetChildAlongAxis(child, mainAxis, pos, slot);
    } else {
      SetChildAlongAxis(child, mainAxis, pos + (slot - own) * fraction[mainAxis], own);
    }
    pos += slot + spacing;
    // Cross axis.
    float size = ChildSize(child, crossAxis);
    // Filling the cross axis needs control as well as expand; with either one missing the child
    // keeps its ChildSize and is only aligned.
    if (control[crossAxis] && expand[crossAxis]) size = available[crossAxis];
    SetChildAlongAxis(child, crossAxis,
                      start[crossAxis] + (available[crossAxis] - size) * fraction[crossAxis], size);
  }
}

// Derives the cell counts from the constraint, or from the current rect when neither count is
// fixed. The other count is a ceiling division: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
void GridLayoutGroup::CellCounts(int count, int& columns, int& rows) const {
  const int k = std::max(constraintCount, 1);
  if (constraint == Constraint::FixedColumnCount) {
    columns = k;
    rows = (count + k - 1) / k;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = k;
    columns = (count + k - 1) / k;
  } else {
    const RectTransform::Rect r = rectTransform().rect();
    if (startAxis == Axis::Horizontal) {
      const float w = r.width - padding.horizontal();
      // N cells need only N - 1 gaps, so one spacing is added to the width before dividing: width
      // 320, cell 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps an exact fit from
      // rounding down to 2, and the minimum of 1 prevents a division by zero on the next step.
      columns =
          std::max(1, static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
      rows = (count + columns - 1) / columns;
    } else {
      const float h = r.height - padding.vertical();
      rows = std::max(1, static_cast<int>(std::floor((h + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
      columns = (count + rows - 1) / rows;
    }
  }
  // A count of 0 makes the ceiling division yield 0, so both results are raised to at least 1 for
  // callers.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
}

Vector2 GridLayoutGroup::PreferredSize() {
  int count = 0;
  for (Transform* t : transform().children())
    if (auto* rt = dynamic_cast<RectTransform*>(t); rt && rt->gameObject().activeInHierarchy()) ++count;
  int columns = 1, rows = 1;
  CellCounts(count, columns, rows);
  // CellCounts reports at least one row, so an empty grid resets it here and asks for no cell
  // height.
  if (count == 0) rows = 0;
  const auto cx = static_cast<float>(columns), cy = static_cast<float>(rows);
  return {padding.horizontal() + cx * cellSize.x + std::max(cx - 1, 0.0f) * spacing.x,
          padding.vertical() + cy * cellSize.y + std::max(cy - 1, 0.0f) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
  const auto& children = CollectChildren();
  if (children.empty()) return;
  const int n = static_cast<int>(children.size());
  int columns = 1, rows = 1;
  CellCounts(n, columns, rows);
  // Cells actually used along each axis (a short last row does not count as full).
  int usedX = 0, usedY = 0;
  if (startAxis == Axis::Horizontal) {
    // Alignment uses the occupied block, not the full grid: 2 children in a 4-column grid are
    // centred as a block 2 cells wide.
    usedX = std::min(columns, n);
    usedY = std::min(rows, (n + columns - 1) / columns);
  } else {
    usedY = std::min(rows, n);
    usedX = std::min(columns, (n + rows - 1) / rows);
  }
  const RectTransform::Rect r = rectTransform().rect();
  const Vector2 required{static_cast<float>(usedX) * cellSize.x + static_cast<float>(usedX - 1) * spacing.x,
                         static_cast<float>(usedY) * cellSize.y + static_cast<float>(usedY - 1) * spacing.y};
  const Vector2 start{
      padding.left + (r.width - padding.horizontal() - required.x) * HorizontalFraction(childAlignment),
      padding.top + (r.height - padding.vertical() - required.y) * VerticalFraction(childAlignment)};
  const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int x = 0, y = 0;
    if (startAxis == Axis::Horizontal) {
      // The index fills one line along the start axis before moving on: with 3 used columns, child
      // 4 lands in column 1 of row 1.
      x = i % usedX;
      y = i / usedX;
    } else {
      y = i % usedY;
      x = i / usedY;
    }
    // Other start corners mirror the cell inside the used block, so with 3 used columns the first
    // child goes to column 2.
    if (right) x = usedX - 1 - x;
    if (lower) y = usedY - 1 - y;
    RectTransform& child = *children[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
  }
}

}  // namespace engine
