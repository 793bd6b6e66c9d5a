#pragma once
// A grid that fits its children into its rectangle: about as many rows as columns (the square
// root of the child count, rounded up), or as few rows (Width) or columns (Height) as the count
// needs, cells sized to share the rectangle after padding and spacing. Active children are moved
// in front of inactive ones, then placed row by row from the upper-left corner.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace pitmaw {

class FlexibleGridLayout final : public engine::LayoutGroup {
 public:
  enum class FitType : int32_t { Uniform = 0, Width = 1, Height = 2 };

  FitType _fitType = FitType::Uniform;
  int _rows = 0;
  int _columns = 0;
  engine::Vector2 _cellSize{0, 0};
  engine::Vector2 _spacing{0, 0};

  // The horizontal pass computes everything; the grid has no size of its own to ask for.
  void SetLayout() override;
  [[nodiscard]] engine::Vector2 PreferredSize() override;

 private:
  std::vector<engine::Transform*> _order;  // the children before reordering; reused every pass
};

}  // namespace pitmaw
