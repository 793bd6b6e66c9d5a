#pragma once
// A flipbook: shows its sprites one after another at `_speed` frames per second on an interface
// image, then rests `_delay` seconds, for as long as it is enabled.
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Image;
}

namespace pitmaw {

class SpriteAnimator final : public engine::Component {
 public:
  engine::Image* _targetImage = nullptr;  // optional
  std::vector<engine::Sprite> _sprites;
  float _speed = 10;  // frames per second
  float _delay = 0;   // seconds between cycles
  engine::RoutineHandle _animationRoutine;

  void OnEnable() override;
  void OnDisable() override;

  // Sprites shown so far (for tests and debugging).
  [[nodiscard]] int framesShown() const { return _framesShown; }

 private:
  engine::Routine Animate();
  int _framesShown = 0;
};

}  // namespace pitmaw
