#include "game/ui/ScaleGrid.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace pitmaw {

void ScaleGrid::Fix() {
  if (!(viewSize.x > 0)) return;  // no view width to scale from
  auto* grid = GetComponent<engine::GridLayoutGroup>();
  if (grid == nullptr) {
    engine::LogWarning("ScaleGrid on '{}': no grid layout on the object to size", gameObject().name());
    return;
  }
  // nearbyint rounds halves to even under the default rounding mode.
  const float c = std::nearbyint(viewSize.x * widthPercentage);
  grid->cellSize = {c, c};
  // Off and on again: the next layout pass places the cells anew.
  grid->SetEnabled(false);
  grid->SetEnabled(true);
}

}  // namespace pitmaw
