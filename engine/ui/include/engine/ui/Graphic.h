#pragma once
// Base of everything the interface draws (Image, RawImage, Text). A graphic fills its
// RectTransform's rectangle, has a colour, and is a ray-cast target unless told otherwise.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Canvas;
class UiMesh;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // receives pointer events and blocks what lies below

  // A second colour multiplied in, owned by the selectable that drives this graphic (button
  // tints), so a tween of `color` and a press tint never fight.
  void SetTint(const Color& tint) { _tint = tint; }
  [[nodiscard]] const Color& tint() const { return _tint; }

  [[nodiscard]] RectTransform& rectTransform() const;
  // The canvas this graphic draws on (the nearest one above it), or null.
  [[nodiscard]] Canvas* canvas() const;

  // Emits this graphic's triangles. `alpha` is the product of the canvas groups above it.
  virtual void Populate(UiMesh& mesh, float alpha) = 0;
  // Whether a point of local space (relative to the pivot) hits this graphic; default the rect.
  [[nodiscard]] virtual bool HitTest(Vector2 local) const;
  // The size the content wants (sprite size, text extent); false when it has no opinion.
  [[nodiscard]] virtual bool PreferredSize(Vector2& /*out*/) { return false; }

  void Awake() override;

 protected:
  [[nodiscard]] uint32_t VertexColor(const Color& c, float alpha) const;

 private:
  Color _tint{1, 1, 1, 1};
};

}  // namespace engine
