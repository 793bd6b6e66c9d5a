#pragma once
// Moves its object along a figure eight around where it started: x = xScale·sin(speed·t / 2),
// y = −yScale·sin(speed·t), with t the seconds since the level loaded. The defaults trace 6 × 2
// units, one lap every 4π / 5 ≈ 2.51 s. A trail on it is wiped whenever it is enabled.
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TrailRenderer;
class Transform;
}  // namespace engine

namespace pitmaw {

class InfinityPattern final : public engine::Component {
 public:
  static constexpr float kTrailClearSeconds = 0.1f;  // real seconds the trail stays wiped

  float _speed = 5;
  float _xScale = 3;
  float _yScale = 1;
  engine::TrailRenderer* _trail = nullptr;
  engine::Vector3 _startPos{0};
  engine::Transform* _transform = nullptr;

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine ClearTrail(float trailTime);
};

}  // namespace pitmaw
