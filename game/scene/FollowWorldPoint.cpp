/*
 * Projects the target through the main camera and places this object's own rectangle there; when a
 * needed piece is missing, the rectangle keeps its last position.
 */
#include "game/scene/FollowWorldPoint.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace pitmaw {

void FollowWorldPoint::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  engine::RectTransform* rect = gameObject().rectTransform();
  if (!camera || !target || !rect) return;
  const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  if (!canvas) return;
  const engine::Vector3 screen = camera->WorldToScreenPoint(target->position() + worldOffset);
  // A perspective projection still gives such a point x and y, but mirrored, so the rectangle
  // would land in a false place.
  if (screen.z <= 0) return;  // behind the camera
  rect->SetAnchoredPosition(canvas->root().ScreenToCanvas({screen.x, screen.y}));
}

}  // namespace pitmaw
