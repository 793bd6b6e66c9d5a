#pragma once
// Each swallowed weapon's power flies from the hole to the power bar: a marker (a pooled
// interface template, on `layer`) leaves the hole's point on screen, swings out to the side and
// up to the right end of the bar's fill and, as it lands, kicks `arrival` (the bar's number). It follows the
// hole's OnSwallowed; nothing flies for what adds no power, nor while the bar is not shown.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace pitmaw {

class PlayerController;

// The flying marker's path: a quadratic arc in its parent's space, walked by one tween.
class PowerMarker final : public engine::Component {
 public:
  engine::Vector2 from{0}, bend{0}, to{0};  // anchored positions: start, control point, end
  void At(float t);                         // t from 0 (start) to 1 (landed)
};

class PowerFlight final : public engine::Component {
 public:
  PlayerController* hole = nullptr;
  engine::RectTransform* layer = nullptr;   // full-screen layer the markers cross
  engine::RectTransform* target = nullptr;  // the bar's fill
  engine::Transform* arrival = nullptr;     // kicked as each marker lands
  std::string markerTemplate = "PowerFly";  // a UI template with a PowerMarker
  float duration = 0.55f;                   // seconds of a flight
  float arcWidth = 320;                     // reference pixels the path bows out sideways by
  float worldLift = 0.6f;                   // metres above the hole the marker sets off from

  void Start() override;
  void OnDestroy() override;
  // Sends one marker; false when there is nothing to fly to (no camera, the bar hidden).
  bool Launch();
  [[nodiscard]] int inFlight() const { return _inFlight; }

 private:
  void Land(engine::GameObject& marker);
  engine::Ref<PlayerController> _hole;
  engine::Signal<engine::GameObject&, float>::Token _token = 0;
  int _inFlight = 0;
};

}  // namespace pitmaw
