#pragma once
// Per-child layout settings, the size fitter, and the preferred size every layout reads:
// a LayoutElement's preferred size if set, else the layout group's, else the graphic's content
// (a text's extent, a sprite's pixel size), else 0.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

class LayoutElement final : public Component {
 public:
  bool ignoreLayout = false;  // layout groups leave this child where it is
  float preferredWidth = -1;  // < 0: not set
  float preferredHeight = -1;
};

// Resizes its own rect to the preferred size on the axes asked for, each layout pass.
class ContentSizeFitter final : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Fit();
};

namespace LayoutUtility {
// axis 0 width, 1 height.
[[nodiscard]] float PreferredSize(const GameObject& object, int axis);
}  // namespace LayoutUtility

}  // namespace engine
