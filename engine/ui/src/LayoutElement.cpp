/*
 * Works out how large a UI object wants to be along one axis and resizes objects to fit that
 * answer. An enabled LayoutElement is asked first, then an enabled LayoutGroup, then the enabled
 * graphics in component order; the first usable value wins, and 0 stands for no answer.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

float LayoutUtility::PreferredSize(const GameObject& object, int axis) {
  if (const auto* e = object.GetComponent<LayoutElement>(); e && e->enabled()) {
    const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    // A negative preferred size means unset and falls through to the group and the graphics; 0 is
    // a real answer and ends the search.
    if (v >= 0) return v;
  }
  if (auto* g = object.GetComponent<LayoutGroup>(); g && g->enabled()) return g->PreferredSize()[axis];
  for (const auto& c : object.components())
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) {
      Vector2 size;
      if (gr->PreferredSize(size)) return size[axis];
    }
  return 0;
}

void ContentSizeFitter::Fit() {
  RectTransform* rt = gameObject().rectTransform();
  if (!rt) return;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 ? horizontalFit : verticalFit) != FitMode::PreferredSize) continue;
    const float size = LayoutUtility::PreferredSize(gameObject(), axis);
    const RectTransform::Rect r = rt->rect();
    // Writing only on a difference leaves a rect that already fits untouched.
    if ((axis == 0 ? r.width : r.height) != size) rt->SetSizeWithCurrentAnchors(axis, size);
  }
}

}  // namespace engine
