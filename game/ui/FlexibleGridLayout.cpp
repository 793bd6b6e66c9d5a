/*
 * Lays out children in one pass: SetLayout picks the row and column counts, derives the cell size
 * from the rectangle, reorders the siblings and then places each collected child by its index. The
 * order matters, because placement reads the counts, the cell size and the new sibling order.
 */
#include "game/ui/FlexibleGridLayout.h"

#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"

namespace pitmaw {

void FlexibleGridLayout::SetLayout() {
  engine::Transform& self = transform();
  const int n = self.childCount();  // every child, active or not
  // Leaving here also keeps the divisions by _columns and _rows below from dividing by zero.
  if (n == 0) {
    _rows = _columns = 0;
    return;
  }
  _rows = _columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  // Integer division rounded up: 5 children give 3 × 3, which Width cuts to (5 + 2) / 3 = 2 rows.
  if (_fitType == FitType::Width) _rows = (n + _columns - 1) / _columns;
  if (_fitType == FitType::Height) _columns = (n + _rows - 1) / _rows;

  const engine::RectTransform::Rect r = rectTransform().rect();
  const auto cols = static_cast<float>(_columns), rows = static_cast<float>(_rows);
  // A width of 320 with 3 columns, spacing 10 and no padding gives 320/3 - (10/3) × 2 = 100.
  _cellSize.x =
      r.width / cols - (_spacing.x / cols) * (cols - 1) - padding.left / cols - padding.right / cols;
  _cellSize.y =
      r.height / rows - (_spacing.y / rows) * (rows - 1) - padding.top / rows - padding.bottom / rows;

  // Active children first, keeping their order. Moving one shifts the rest, so take the list
  // before moving anything.
  _order.assign(self.children().begin(), self.children().end());
  int k = 0;
  for (engine::Transform* child : _order) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (child->GetSiblingIndex() != k) child->SetSiblingIndex(k);
    ++k;
  }

  const auto& children = CollectChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    // With 3 columns, index 4 lands in row 1, column 1.
    const int row = static_cast<int>(i) / _columns;
    const int column = static_cast<int>(i) % _columns;
    const auto fr = static_cast<float>(row), fc = static_cast<float>(column);
    const float x = _cellSize.x * fc + _spacing.x * fc + padding.left;
    const float y = _cellSize.y * fr + _spacing.y * fr + padding.top;
    SetChildAlongAxis(*children[i], 0, x, _cellSize.x);
    SetChildAlongAxis(*children[i], 1, y, _cellSize.y);
  }
}

engine::Vector2 FlexibleGridLayout::PreferredSize() {
  const engine::RectTransform::Rect r = rectTransform().rect();
  return {r.width, r.height};
}

}  // namespace pitmaw
