#pragma once
// Two small effects of the thrown weapons: a steady spin (a shuriken in flight, a tumbling
// grenade) and a blast (the explosion of an explosive weapon, and the flash of an impact): a
// cartoon fireball of puffs, a bright core among shaded flame-coloured balls, that swell one
// after the other and die away among a burst of sparks turning to smoke. It plays each time its
// object is shown.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace pitmaw {

class Spin final : public engine::Component {
 public:
  engine::Vector3 degreesPerSecond{0};  // about the object's own axes

  void Update() override;
};

class Blast final : public engine::Component {
 public:
  static constexpr float kSwellSeconds = 0.1f;  // a puff grows to its full size
  static constexpr float kFadeSeconds = 0.35f;  // then shrinks away

  struct Puff {
    engine::Transform* ball = nullptr;  // a sphere of diameter 1
    engine::Vector3 offset{0};          // where it sits at its largest, in units of `radius`
    float size = 0.5f;                  // its largest radius, in units of `radius`
    float delay = 0;                    // seconds after the blast starts
  };

  float radius = 1;  // metres: how far the sparks fly, and the scale of the puffs
  std::vector<Puff> puffs;

  void OnEnable() override;
  void Update() override;
  [[nodiscard]] float age() const { return _age; }
  // A puff's radius in metres `age` seconds into the blast; 0 before it starts and once it is over.
  [[nodiscard]] float RadiusOf(const Puff& puff, float age) const;
  // Seconds from the start until the last puff is gone.
  [[nodiscard]] float Duration() const;

 private:
  void Place(float age);
  float _age = 0;
};

}  // namespace pitmaw
