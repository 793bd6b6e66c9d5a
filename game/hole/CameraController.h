#pragma once
// The hole-phase zoom. The camera object carries this controller and its parent is the rig that
// follows the hole; every zoom step moves the camera along the line from the rig to the camera,
// so the growing hole and more of the level fit on screen. The zoom button adds one further
// step, remembered under "ZoomValue".
#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace pitmaw {

class CameraController final : public engine::Component {
 public:
  static inline const std::string KEY_ZOOM = "ZoomValue";

  engine::Camera* camera = nullptr;  // the camera on this object (taken on creation)
  float zoomOutMag = 2;              // metres of one normal zoom step
  float boostedZoomOutMag = 3;       // metres of one boosted step (size-ups past the scale table)
  float zoomOutButtonMag = 4;        // metres of the zoom button's step
  bool isZoomedOut = false;
  bool isZooming = false;
  bool isInit = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ZoomOutButton();
  void ZoomOut(bool flag, bool useBoostedZoomFactor);
  void InstantZoomOut(bool useBoostedZoomFactor);

  // Unit vector from the camera's parent to the camera in world space (zero when they meet).
  [[nodiscard]] engine::Vector3 ZoomDirection() const;

 private:
  engine::Routine ZoomRoutine(bool flag, bool useBoostedZoomFactor);
  [[nodiscard]] engine::Vector3 LocalStep(float metres) const;
};

}  // namespace pitmaw
