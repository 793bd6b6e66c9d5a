/*
 * Turns a swallow that added power into a pooled marker tweened along a curve in the layer's
 * space. Start listens to the hole's signal and OnDestroy stops listening; both the hole and the
 * flight itself are reached through a Ref checked at use, since either may be gone by then. Launch
 * does its checks and screen-to-layer conversions before it takes a marker from the pool, and Land
 * gives the marker back and punches the bar's number.
 */
#include "game/hole/PowerFlight.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "game/hole/PlayerController.h"

namespace pitmaw {
namespace {

using engine::Vector2;

// The anchored position that puts the pivot of `rect` (anchored at a point) on `local`, a point
// of its parent's space.
Vector2 AnchoredFor(const engine::RectTransform& rect, const engine::RectTransform& parent, Vector2 local) {
  // An anchored position is measured from the anchor, so the anchor's own place in the parent is
  // subtracted. With a parent rect from x = -960, 1920 wide, a centre anchor lies at -960 + 0.5 *
  // 1920 = 0 and x is unchanged; a left anchor lies at -960, so x grows by 960.
  const engine::RectTransform::Rect pr = parent.rect();
  const Vector2 reference = rect.anchorMin() + (rect.anchorMax() - rect.anchorMin()) * rect.pivot();
  return local - (Vector2(pr.x, pr.y) + reference * Vector2(pr.width, pr.height));
}

}  // namespace

void PowerMarker::At(float t) {
  engine::RectTransform* rect = gameObject().rectTransform();
  if (!rect) return;
  const float u = 1 - t;
  // The weights sum to 1, so the path starts on `from` and ends on `to` but only leans toward
  // `bend`: halfway they are 0.25, 0.5 and 0.25.
  rect->SetAnchoredPosition(u * u * from + 2 * u * t * bend + t * t * to);
  rect->SetLocalScale(1.0f - 0.45f * t);
}

void PowerFlight::Start() {
  if (!hole) return;
  _hole = engine::Ref<PlayerController>(hole);
  _token = hole->OnSwallowed.AddListener([this](engine::GameObject&, float power) {
    if (power > 0) Launch();
  });
}

void PowerFlight::OnDestroy() {
  if (PlayerController* h = _hole.Get()) h->OnSwallowed.RemoveListener(_token);
}

bool PowerFlight::Launch() {
  const PlayerController* h = _hole.Get();
  const engine::Camera* camera = engine::Camera::main();
  if (!h || !camera || !layer || !target || !target->gameObject().activeInHierarchy()) return false;
  const engine::Vector3 start =
      camera->WorldToScreenPoint(h->transform().position() + engine::Vector3(0, worldLift, 0));
  if (start.z <= 0) return false;  // behind the camera
  Vector2 barMin, barMax;
  engine::ScreenRectOf(*target, barMin, barMax);
  Vector2 from, to;
  if (!engine::ScreenPointToLocalPoint(*layer, {start.x, start.y}, from) ||
      !engine::ScreenPointToLocalPoint(*layer, {barMax.x, 0.5f * (barMin.y + barMax.y)}, to))
    return false;

  engine::GameObject* marker = engine::ObjectPool::Get().Spawn(markerTemplate, engine::Vector3(0),
                                                               engine::Quaternion(1, 0, 0, 0), layer);
  if (!marker) return false;  // no such template: the pool has said so
  auto* path = marker->GetComponent<PowerMarker>();
  engine::RectTransform* rect = marker->rectTransform();
  if (!path || !rect) {
    // The marker is already out of the pool here, so it must go back before giving up.
    engine::ObjectPool::Get().Despawn(*marker);
    return false;
  }
  path->from = AnchoredFor(*rect, *layer, from);
  path->to = AnchoredFor(*rect, *layer, to);
  // Bowed out to the side of the bar's end first, clear of the texts rising over the hole, so
  // the markers read as thrown, not slid.
  const float side = path->to.x < path->from.x ? -1.0f : 1.0f;
  // From (0, -300) to (-200, 500) with arcWidth 320 the side is -1 and the bend (-320, 100);
  // halfway the marker is at x = -210.
  path->bend = Vector2(path->from.x + side * arcWidth, 0.5f * (path->from.y + path->to.y));
  // Puts a reused marker at its start and back to full scale, since its last flight left it at
  // 0.55.
  path->At(0);
  ++_inFlight;
  engine::Tweens::FromTo([path](float t) { path->At(t); }, 0.0f, 1.0f, duration)
      .SetEase(engine::Ease::InQuad)
      .SetTarget(*path, *marker)
      .OnComplete([self = engine::Ref<PowerFlight>(this), marker] {
        // If the flight is gone when the tween completes, the marker still returns to the pool,
        // without the count or the punch.
        if (PowerFlight* flight = self.Get())
          flight->Land(*marker);
        else
          engine::ObjectPool::Get().Despawn(*marker);
      });
  return true;
}

void PowerFlight::Land(engine::GameObject& marker) {
  --_inFlight;
  engine::ObjectPool::Get().Despawn(marker);
  if (!arrival) return;
  // Ends a punch still running, so that markers landing close together do not stack punches on the
  // same scale.
  engine::DOKill(*arrival, true);
  engine::DOPunchScale(*arrival, engine::Vector3(0.22f, 0.22f, 0), 0.3f, 5, 0.5f);
}

}  // namespace pitmaw
