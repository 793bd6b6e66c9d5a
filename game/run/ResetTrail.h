#pragma once
// On pooled objects that draw trails: each time the object is enabled (each time the pool hands
// it out) every trail's lifetime is set to -1, which wipes it, and one frame later back to
// `time`, so a reused projectile never draws a streak from where its last use ended.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class TrailRenderer;
}

namespace pitmaw {

class ResetTrail final : public engine::Component {
 public:
  std::vector<engine::TrailRenderer*> _trails;  // trails of this object or its children
  float time = 1;                               // seconds; the first trail's lifetime once created

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Restore();
};

}  // namespace pitmaw
