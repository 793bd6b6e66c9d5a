/*
 * Each LateUpdate projects the target's point through the main camera, tests its range and lets
 * Show switch the text. Position, scale and alpha are written only while in range, so a hidden
 * label keeps its last ones.
 */
#include "game/run/WorldLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace pitmaw {

// Acts only on a change from the cached state, so enabling the text elsewhere goes unnoticed here.
void WorldLabel::Show(bool visible) {
  if (visible == _visible || !text) return;
  _visible = visible;
  text->SetEnabled(visible);
}

void WorldLabel::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  engine::RectTransform* rect = gameObject().rectTransform();
  const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  if (!camera || !target || !rect || !canvas || !text) return;
  const engine::Vector3 point = target->position() + worldOffset;
  const engine::Vector3 screen = camera->WorldToScreenPoint(point);
  const float depth = screen.z;
  const engine::RenderSettings& look = engine::RenderSettings::Get();
  const float distance = glm::length(point - camera->transform().position());
  // Equal or reversed fade distances fall back to the fog's.
  const bool ownFade = fadeTo > fadeFrom;
  const float from = ownFade ? fadeFrom : look.fogStartDistance;
  const float to = ownFade ? fadeTo : (look.fog ? look.fogEndDistance : camera->farClipPlane);
  // Depth runs along the view axis, distance straight to the point; requiring depth beyond the
  // near plane also protects the division by depth below.
  const bool inRange = depth > std::max(camera->nearClipPlane, nearFrom) &&
                       distance < std::min(to, camera->farClipPlane) &&
                       (!showWith || showWith->activeInHierarchy());
  Show(inRange);
  if (!inRange) return;
  rect->SetAnchoredPosition(canvas->root().ScreenToCanvas({screen.x, screen.y}));
  // Pixels a metre covers at this depth, then canvas units.
  const float pixelsPerMetre = static_cast<float>(camera->pixelHeight()) /
                               (2 * depth * std::tan(glm::radians(camera->verticalFieldOfView()) / 2));
  const float scale = canvas->root().scaleFactor() > 0 ? canvas->root().scaleFactor() : 1;
  const float unitsTall = worldHeight * pixelsPerMetre / scale;
  // At 60 degrees, 1920 pixels and depth 10, a metre covers about 166 pixels; 1.5 m at canvas
  // scale 1 and font size 100 gives 2.49.
  rect->SetLocalScale(text->fontSize > 0 ? unitsTall / text->fontSize : 1);
  float alpha = 1;
  if (to > from) alpha -= std::clamp((distance - from) / (to - from), 0.0f, 1.0f);
  // Multiplies the far fade: depth 5 between 3 and 7 halves it.
  if (nearTo > nearFrom) alpha *= std::clamp((depth - nearFrom) / (nearTo - nearFrom), 0.0f, 1.0f);
  engine::Color c = text->color;
  c.a = alpha;
  text->color = c;
}

}  // namespace pitmaw
