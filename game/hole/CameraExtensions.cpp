/*
 * Starts linear tweens on a camera and returns at once, leaving the motion to later frames. A
 * transition kills the tweens already on the camera's transform, then moves and turns it in
 * parallel. Field-of-view tweens are keyed to the camera itself, so zooming and moving can
 * overlap.
 */
#include "game/hole/CameraExtensions.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace pitmaw::CameraExtensions {

using engine::Ease;

void TransitionCamera(engine::Camera& cam, const engine::Transform& newPos, float duration) {
  TransitionCamera(cam, newPos.position(), newPos.eulerAngles(), duration);
}

void TransitionCamera(engine::Camera& cam, const engine::Vector3& position, const engine::Vector3& rotation,
                      float duration) {
  engine::Transform& t = cam.transform();
  // The kill must come before both tweens; after DOMove it would cancel the move just started.
  engine::DOKill(t);
  engine::DOMove(t, position, duration).SetEase(Ease::Linear);
  engine::DORotate(t, rotation, duration).SetEase(Ease::Linear);
}

// Local values are taken from newPos unconverted, so the camera lands on it only if their parents'
// frames match.
void TransitionCameraLocal(engine::Camera& cam, const engine::Transform& newPos, float duration,
                           float delay) {
  engine::Transform& t = cam.transform();
  engine::DOKill(t);
  engine::DOLocalMove(t, newPos.localPosition(), duration).SetEase(Ease::Linear).SetDelay(delay);
  engine::DOLocalRotate(t, newPos.localEulerAngles(), duration).SetEase(Ease::Linear).SetDelay(delay);
}

void TransitionCameraLocal(engine::Camera& cam, const engine::Vector3& position,
                           const engine::Vector3& rotation, float duration) {
  engine::Transform& t = cam.transform();
  engine::DOKill(t);
  engine::DOLocalMove(t, position, duration).SetEase(Ease::Linear);
  engine::DOLocalRotate(t, rotation, duration).SetEase(Ease::Linear);
}

void ChangeFOV(engine::Camera& cam, float newFOV, float duration) {
  engine::Tweens::Kill(cam);
  engine::Camera* p = &cam;
  // SetTarget files the tween under cam, which is how the Kill above finds it on the next call.
  engine::Tweens::To([p] { return p->fieldOfView; }, [p](float v) { p->fieldOfView = v; }, newFOV, duration)
      .SetEase(Ease::Linear)
      .SetTarget(cam, cam.gameObject());
}

void Shake(engine::Camera& cam, const engine::Vector3& direction, float power) {
  engine::Transform& t = cam.transform();
  const engine::Vector3 rest = t.localEulerAngles();
  // The first tilt is immediate: a rest angle of 10 with direction 1 and power 2 then tweens from
  // 12 to 8 and back.
  t.SetLocalEulerAngles(rest + direction * power);
  engine::Transform* p = &t;
  const engine::Quaternion restRotation = t.localRotation();
  engine::DOLocalRotate(t, rest - direction * power, 0.05f)
      .SetEase(Ease::Linear)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([p, restRotation] { p->SetLocalRotation(restRotation); });
}

}  // namespace pitmaw::CameraExtensions
