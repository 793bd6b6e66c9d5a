#pragma once
// The walk over a canvas's tree that drawing and ray-casting share: depth first in sibling
// order (later siblings on top), skipping inactive objects, with the canvas-group state and
// the clip rectangle of the masks above each graphic.
#include <algorithm>

#include "engine/render/UiDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace engine::detail {

struct UiWalkState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  UiClipRect clip;           // window pixels; width <= 0 means none
  bool hideGraphic = false;  // a Mask with showMaskGraphic off: its own graphic is not drawn
};

[[nodiscard]] inline UiClipRect IntersectClip(const UiClipRect& a, Vector2 min, Vector2 max) {
  if (a.width > 0 || a.height > 0) {
    min = glm::max(min, Vector2(a.x, a.y));
    max = glm::min(max, Vector2(a.x + a.width, a.y + a.height));
  }
  // An empty intersection stays a (zero-sized but set) clip: nothing inside it is visible.
  const Vector2 size = glm::max(max - min, Vector2(0));
  UiClipRect r{min.x, min.y, size.x, size.y};
  if (size.x <= 0 || size.y <= 0) r = {min.x, min.y, 1e-6f, 0};
  return r;
}
[[nodiscard]] inline bool HasClip(const UiClipRect& c) { return c.width > 0 || c.height > 0; }
[[nodiscard]] inline bool InsideClip(const UiClipRect& c, Vector2 p) {
  return !HasClip(c) || (p.x >= c.x && p.x <= c.x + c.width && p.y >= c.y && p.y <= c.y + c.height);
}

template <class Visit>
void WalkUiNode(const GameObject& go, UiWalkState state, Visit& visit) {
  if (!go.activeInHierarchy() || go.IsDestroyed()) return;
  const auto& comps = go.components();
  bool masked = false;
  for (const auto& c : comps) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
      if (g->ignoreParentGroups) {
        state.alpha = 1;
        state.interactable = true;
        state.blocksRaycasts = true;
      }
      state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      state.interactable = state.interactable && g->interactable;
      state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    } else if (const auto* m = dynamic_cast<const Mask*>(c.get())) {
      masked = true;
      state.hideGraphic = !m->showMaskGraphic;
    } else if (dynamic_cast<const RectMask2D*>(c.get())) {
      masked = true;
    }
  }
  if (masked)
    if (const RectTransform* rt = go.rectTransform()) {
      Vector2 mn, mx;
      ScreenRectOf(*rt, mn, mx);
      state.clip = IntersectClip(state.clip, mn, mx);
    }
  for (size_t i = 0; i < comps.size(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(comps[i].get()); g && g->isActiveAndEnabled()) visit(*g, state);
  state.hideGraphic = false;
  const auto& children = go.transform().children();
  for (size_t i = 0; i < children.size(); ++i) WalkUiNode(children[i]->gameObject(), state, visit);
}

template <class Visit>
void WalkCanvas(const Canvas& canvas, Visit& visit) {
  WalkUiNode(canvas.gameObject(), UiWalkState{}, visit);
}

}  // namespace engine::detail
