#include "game/hole/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/SaveManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {
constexpr float kWideZoomFactor = 7.5f;  // the wide zoom of a creative size-up
constexpr float kZoomSeconds = 0.5f;
constexpr float kFitTolerance = 0.001f;  // metres of view allowed past the bounds (rounding)
}  // namespace

void CameraController::Awake() {
  if (!camera) camera = GetComponent<engine::Camera>();
  if (GameManager::gm) GameManager::gm->Register(*this);
}

void CameraController::OnDestroy() {
  if (GameManager::gm) GameManager::gm->Unregister(*this);
}

void CameraController::Start() {
  if (SaveManager::LoadInt(KEY_ZOOM, 0) == 1) {
    isInit = true;
    isZoomedOut = false;
    ZoomOutButton();
    isInit = false;
  }
}

engine::Vector3 CameraController::ZoomDirection() const {
  const engine::Transform* parent = transform().parent();
  const engine::Vector3 from = parent ? parent->position() : engine::Vector3(0);
  const engine::Vector3 d = transform().position() - from;
  const float length = glm::length(d);
  return length < 0.00001f ? engine::Vector3(0) : d / length;
}

engine::Vector3 CameraController::LocalStep(float metres) const {
  // The step is along a world direction; the local position lives in the parent's frame.
  const engine::Vector3 world = ZoomDirection() * metres;
  const engine::Transform* parent = transform().parent();
  if (!parent) return world;
  return engine::Vector3(parent->worldToLocalMatrix() * engine::Vector4(world, 0));
}

float CameraController::ViewTop() const {
  if (!viewTopEdge || !camera) return viewTop;
  engine::Vector2 min, max;
  engine::ScreenRectOf(*viewTopEdge, min, max);
  const float top = min.y / static_cast<float>(camera->pixelHeight());
  return top > 0 && top <= 1 ? top : viewTop;  // a rectangle off the screen leaves the set line
}

std::optional<std::array<engine::Vector2, 4>> CameraController::GroundCorners(
    const engine::Vector3& position) const {
  if (!camera) return std::nullopt;
  const float tanHalf =
      std::tan(std::clamp(camera->verticalFieldOfView(), 1.0f, 179.0f) * engine::math::kDeg2Rad * 0.5f);
  const float aspect = camera->aspect();
  const engine::Quaternion rotation = transform().rotation();
  std::array<engine::Vector2, 4> corners{};
  size_t i = 0;
  const float bottom = 2 * std::clamp(viewBottom, 0.0f, 1.0f) - 1;
  const float top = std::max(2 * std::clamp(ViewTop(), 0.0f, 1.0f) - 1, bottom);
  for (const float sx : {-1.0f, 1.0f}) {
    for (const float sy : {bottom, top}) {
      const engine::Vector3 ray = rotation * engine::Vector3(sx * tanHalf * aspect, sy * tanHalf, 1);
      if (ray.y >= -1e-4f || position.y <= 0) return std::nullopt;  // sees the horizon
      const engine::Vector3 ground = position + ray * (-position.y / ray.y);
      corners[i++] = {ground.x, ground.z};
    }
  }
  return corners;
}

bool CameraController::ViewFits(const engine::Vector3& position) const {
  const auto corners = GroundCorners(position);
  if (!corners) return false;
  engine::Vector2 lo = (*corners)[0], hi = (*corners)[0];
  for (const engine::Vector2& c : *corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  const engine::Vector2 size = hi - lo, room = boundsMax - boundsMin;
  return size.x <= room.x + kFitTolerance && size.y <= room.y + kFitTolerance;
}

float CameraController::FittingZoomStep(float wanted) const {
  const engine::Vector3 from = transform().position(), along = ZoomDirection();
  // Bounds hold only for a view that looks down on the floor.
  if (!keepInBounds || wanted <= 0 || !GroundCorners(from)) return wanted;
  if (ViewFits(from + along * wanted)) return wanted;
  if (!ViewFits(from)) return 0;
  // The view grows steadily as the camera backs off, so halving finds the last fitting step.
  float lo = 0, hi = wanted;
  for (int i = 0; i < 24; ++i) {
    const float mid = (lo + hi) / 2;
    (ViewFits(from + along * mid) ? lo : hi) = mid;
  }
  return lo;
}

// The hub switches this controller off when the end phase takes the camera; until then the
// view stays in bounds, through the time-up banner and the revive offer too.
void CameraController::LateUpdate() { KeepViewInBounds(); }

void CameraController::KeepViewInBounds() {
  if (!keepInBounds) return;
  const auto corners = GroundCorners(transform().position());
  if (!corners) return;
  engine::Vector2 lo = (*corners)[0], hi = (*corners)[0];
  for (const engine::Vector2& c : *corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  // Per axis: a view that fits slides back inside; one wider than the bounds is centred on them.
  auto shift = [](float viewLo, float viewHi, float boundLo, float boundHi) {
    if (viewHi - viewLo > boundHi - boundLo) return (boundLo + boundHi - viewLo - viewHi) / 2;
    if (viewLo < boundLo) return boundLo - viewLo;
    if (viewHi > boundHi) return boundHi - viewHi;
    return 0.0f;
  };
  const engine::Vector3 delta(shift(lo.x, hi.x, boundsMin.x, boundsMax.x), 0,
                              shift(lo.y, hi.y, boundsMin.y, boundsMax.y));
  if (delta.x == 0 && delta.z == 0) return;
  engine::Transform* rig = transform().parent();
  engine::Transform& moved = rig ? *rig : transform();
  moved.SetPosition(moved.position() + delta);
}

void CameraController::InstantZoomOut(bool useBoostedZoomFactor) {
  const float m = FittingZoomStep(useBoostedZoomFactor ? boostedZoomOutMag : zoomOutMag);
  transform().SetLocalPosition(transform().localPosition() + LocalStep(m));
}

void CameraController::ZoomOut(bool flag, bool useBoostedZoomFactor) {
  StartRoutine(ZoomRoutine(flag, useBoostedZoomFactor));
}

engine::Routine CameraController::ZoomRoutine(bool flag, bool useBoostedZoomFactor) {
  const float m = useBoostedZoomFactor ? boostedZoomOutMag : zoomOutMag;
  const float c = flag ? kWideZoomFactor : 1.0f;
  const float step = FittingZoomStep(m * c);
  engine::DOLocalMove(transform(), transform().localPosition() + LocalStep(step), kZoomSeconds)
      .SetEase(engine::Ease::Linear);
  co_await engine::NextFrame();
}

void CameraController::ZoomOutButton() {
  if (isZooming) return;
  isZooming = true;
  isZoomedOut = !isZoomedOut;
  SaveManager::SaveInt(KEY_ZOOM, isZoomedOut ? 1 : 0);
  // Backing in undoes exactly what backing out took.
  if (isZoomedOut) _buttonStep = FittingZoomStep(zoomOutButtonMag);
  const engine::Vector3 step = LocalStep(_buttonStep) * (isZoomedOut ? 1.0f : -1.0f);
  const engine::Vector3 target = transform().localPosition() + step;
  if (isInit) {
    // Replaying the saved state at start: no animation.
    transform().SetLocalPosition(target);
    isZooming = false;
    return;
  }
  engine::DOLocalMove(transform(), target, kZoomSeconds).SetEase(engine::Ease::Linear).OnComplete([this] {
    isZooming = false;
  });
}

}  // namespace pitmaw
