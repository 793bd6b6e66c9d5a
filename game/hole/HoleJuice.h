#pragma once
// The hole's own reactions, following its signals. Each swallow bursts a pop of small particles
// in the swallowed object's colour up out of the opening and squashes the hole for a moment;
// each size-up punches the hole's scale and flashes a ring out from its rim (its sound cue is
// the hole's own "SizeUp"). What it moves is `body`, the part of the visuals that carries the
// mask, the rim and the skin: the hole's size (the scale of `visuals`) is never touched.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Material;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace pitmaw {

class PlayerController;

class HoleJuice final : public engine::Component {
 public:
  engine::Transform* body = nullptr;
  engine::ParticleSystem* pop = nullptr;  // a burst system at the opening, in world metres
  engine::GameObject* flash = nullptr;    // a ring at the rim whose material fades

  int popCount = 14;        // particles per swallow
  float squash = 0.14f;     // share the hole widens (and narrows across) in a squash
  float squashTime = 0.3f;  // seconds
  float punch = 0.35f;      // share the hole's scale is kicked by at a size-up
  float punchTime = 0.5f;   // seconds
  float flashReach = 1.9f;  // the ring grows to this many times the rim
  float flashTime = 0.45f;  // seconds

  void Start() override;
  void OnDestroy() override;

  // The reactions, as the signals call them.
  void Swallowed(engine::GameObject& object);
  void SizedUp();

  // The colour that covers most of the object's surface (its first visible mesh, vertex colours
  // by triangle area, times the material's colour); white when it shows no mesh.
  [[nodiscard]] static engine::Color ColorOf(const engine::GameObject& object);

 private:
  void Squash();
  engine::Ref<PlayerController> _hole;
  engine::Signal<engine::GameObject&, float>::Token _swallowToken = 0;
  engine::Signal<bool, int>::Token _sizeUpToken = 0;
  engine::TweenHandle _punch;
};

}  // namespace pitmaw
