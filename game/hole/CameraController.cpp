#include "game/hole/CameraController.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/SaveManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {
namespace {
constexpr float kWideZoomFactor = 7.5f;  // the wide zoom of a creative size-up
constexpr float kZoomSeconds = 0.5f;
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

void CameraController::InstantZoomOut(bool useBoostedZoomFactor) {
  const float m = useBoostedZoomFactor ? boostedZoomOutMag : zoomOutMag;
  transform().SetLocalPosition(transform().localPosition() + LocalStep(m));
}

void CameraController::ZoomOut(bool flag, bool useBoostedZoomFactor) {
  StartRoutine(ZoomRoutine(flag, useBoostedZoomFactor));
}

engine::Routine CameraController::ZoomRoutine(bool flag, bool useBoostedZoomFactor) {
  const float m = useBoostedZoomFactor ? boostedZoomOutMag : zoomOutMag;
  const float c = flag ? kWideZoomFactor : 1.0f;
  engine::DOLocalMove(transform(), transform().localPosition() + LocalStep(m * c), kZoomSeconds)
      .SetEase(engine::Ease::Linear);
  co_await engine::NextFrame();
}

void CameraController::ZoomOutButton() {
  if (isZooming) return;
  isZooming = true;
  isZoomedOut = !isZoomedOut;
  SaveManager::SaveInt(KEY_ZOOM, isZoomedOut ? 1 : 0);
  const engine::Vector3 step = LocalStep(zoomOutButtonMag) * (isZoomedOut ? 1.0f : -1.0f);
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
