#pragma once
// Layout groups place the active children of their object (those without a LayoutElement
// asking to be ignored) during the layout pass, before the children lay out their own
// children. Positions are measured from the group rect's upper-left corner, inside the padding.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  [[nodiscard]] float horizontal() const { return left + right; }
  [[nodiscard]] float vertical() const { return top + bottom; }
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children now.
  virtual void SetLayout() = 0;
  // The size the group needs for its children (padding included).
  [[nodiscard]] virtual Vector2 PreferredSize() = 0;

  // Puts `child` at `pos` from the parent's left (axis 0) or top (axis 1) edge with `size`,
  // anchoring it to that edge. For layouts written outside the engine too.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

 protected:
  // The children the group places, in sibling order.
  const std::vector<RectTransform*>& CollectChildren();
  [[nodiscard]] RectTransform& rectTransform() const;
  std::vector<RectTransform*> _children;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;     // the group sets the children's widths
  bool childControlHeight = false;    // ... and heights
  bool childForceExpandWidth = true;  // spare width is shared out among the children
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  [[nodiscard]] Vector2 PreferredSize() override;
  void SetLayout() override { Arrange(mainAxis()); }

 protected:
  [[nodiscard]] virtual int mainAxis() const = 0;  // 0 a row, 1 a column
  void Arrange(int mainAxis);
  [[nodiscard]] float ChildSize(RectTransform& child, int axis) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 protected:
  [[nodiscard]] int mainAxis() const override { return 0; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 protected:
  [[nodiscard]] int mainAxis() const override { return 1; }
};

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;
  [[nodiscard]] Vector2 PreferredSize() override;
  // Columns and rows for `count` children in the current rect.
  void CellCounts(int count, int& columns, int& rows) const;
};

}  // namespace engine
