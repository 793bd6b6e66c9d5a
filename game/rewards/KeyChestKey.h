#pragma once
// One key slot of the key chest (ChestKey): the key icon it shows while it holds a key, and the
// little star that pops when a key lands in it. The strip that fills during a level and the row
// in the chest panel are both made of these.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class ChestKey final : public engine::Component {
 public:
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kPulseSeconds = 0.14f;  // each way, two loops

  engine::Transform* _activeKeyIcon = nullptr;     // shown while the slot holds a key
  engine::GameObject* _collectParticle = nullptr;  // may be absent: pops when a key lands

  // Shows or hides the key; with both true the key also pulses once.
  void EnableActiveKey(bool value, bool scale);
  void PlayCollectedParticle();
  [[nodiscard]] bool HasKey() const;
};

}  // namespace pitmaw
