#pragma once
// The hole-phase zoom. The camera object carries this controller and its parent is the rig that
// follows the hole; every zoom step moves the camera along the line from the rig to the camera,
// so the growing hole and more of the level fit on screen. The zoom button adds one further
// step, remembered under "ZoomValue".
//
// During the hole phase the view stays on the level's floor: after the rig has followed the
// hole, the controller slides the rig back until the four corners of the view meet the ground
// inside `boundsMin`..`boundsMax`, and a zoom step backs off no further than the view still fits
// the floor (a step that would pass it stops where it fits). The view's edges are the lines at
// `viewBottom` and `viewTop` of the screen's height: the HUD covers the bands beyond them (the
// counters, timer and power bar above, the weapons panel below), and a hole at the far border
// must still show below the top band.
#include <array>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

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
  // The ground rectangle the view keeps inside (world x and z, metres); the level floor.
  engine::Vector2 boundsMin{-10, -18};
  engine::Vector2 boundsMax{10, 18};
  // 0..1 of the screen's height from the bottom: the lines the view keeps in bounds.
  float viewBottom = 0;
  float viewTop = 1;
  // When set, the top line is this interface rectangle's lower edge on screen instead of
  // `viewTop` (the HUD's top band ends higher up the screen on a taller phone).
  const engine::RectTransform* viewTopEdge = nullptr;
  bool keepInBounds = true;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void ZoomOutButton();
  void ZoomOut(bool flag, bool useBoostedZoomFactor);
  void InstantZoomOut(bool useBoostedZoomFactor);

  // Unit vector from the camera's parent to the camera in world space (zero when they meet).
  [[nodiscard]] engine::Vector3 ZoomDirection() const;

  // Where the view's four corners (on the lines viewBottom and viewTop) meet the ground plane y = 0 (world
  // x, z) with the camera at `position`; empty when a corner looks at or above the horizon.
  [[nodiscard]] std::optional<std::array<engine::Vector2, 4>> GroundCorners(
      const engine::Vector3& position) const;
  // Metres the camera can still back off along the zoom line, up to `wanted`, with the view
  // still no wider and no longer than the bounds.
  [[nodiscard]] float FittingZoomStep(float wanted) const;
  // Slides the rig (or the camera without one) so the view lies inside the bounds.
  void KeepViewInBounds();

 private:
  engine::Routine ZoomRoutine(bool flag, bool useBoostedZoomFactor);
  [[nodiscard]] engine::Vector3 LocalStep(float metres) const;
  [[nodiscard]] bool ViewFits(const engine::Vector3& position) const;
  // The top line, 0..1 of the screen's height: viewTopEdge's lower edge, else viewTop.
  [[nodiscard]] float ViewTop() const;
  float _buttonStep =
      0;  // metres the zoom button backed off (less than asked when the view filled the floor)
};

}  // namespace pitmaw
