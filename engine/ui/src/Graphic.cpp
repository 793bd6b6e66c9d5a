/*
 * The common part of drawable widgets: it finds their rectangle and canvas, tests points against
 * the rectangle and packs vertex colours.
 */
#include "engine/ui/Graphic.h"

#include <cassert>

#include "engine/render/UiDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::Awake() {
  assert(gameObject().rectTransform() && "a Graphic needs a UI object (CreateUIObject)");
}

RectTransform& Graphic::rectTransform() const {
  RectTransform* rt = gameObject().rectTransform();
  assert(rt && "a Graphic needs a UI object (CreateUIObject)");
  return *rt;
}

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

// Takes a point in the graphic's local space. Edges count as inside, so two graphics that touch
// are both hit on the shared edge.
bool Graphic::HitTest(Vector2 local) const {
  const RectTransform::Rect r = rectTransform().rect();
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

// Factors multiply: colour alpha 0.8, tint alpha 0.5 and group alpha 0.5 give 0.2.
uint32_t Graphic::VertexColor(const Color& c, float alpha) const {
  return PackColor({c.r * _tint.r, c.g * _tint.g, c.b * _tint.b, c.a * _tint.a * alpha});
}

}  // namespace engine
