#pragma once
// Square grid cells sized to a share of the view's width: cell side = view width ×
// widthPercentage, rounded to a whole number (ties to even). The view width is the design
// view's (viewSize); while none is set (zero, as on a device) the grid keeps its own cell size.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace pitmaw {

class ScaleGrid final : public engine::Component {
 public:
  float widthPercentage = 0;
  engine::Vector2 viewSize{0, 0};

  void Start() override { Fix(); }
  void Fix();
};

}  // namespace pitmaw
