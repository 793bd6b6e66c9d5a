#pragma once
// Clipping of a subtree to a rectangle: the children of a masked object (and its own graphic)
// are drawn only inside its rectangle and take pointer hits only there. Clips nest (the
// intersection). The clip is the screen-aligned bounds of the rectangle, so a rotated mask
// clips to its bounding box.
#include "engine/scene/Component.h"

namespace engine {

// Clips to the rectangle of its object; its own graphic is drawn unless showMaskGraphic is off.
class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
};

// Clips to the rectangle of its object, with no graphic of its own.
class RectMask2D final : public Component {};

}  // namespace engine
