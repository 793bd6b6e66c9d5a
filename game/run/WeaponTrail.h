#pragma once
// The flight of a boss-fight projectile: Shoot throws it at a target in a low arc, turning and
// growing on the way, and an "EnemyGiant" trigger it strikes shows its impact effect. Either way
// the projectile returns to the object pool through Despawn.
//
// Timeline of Shoot (seconds from the call; everything linear):
//   next tween update  the flight starts: local rotation initialRotationAngle -> finalRotationAngle
//                      over 0.7; scale initialScale -> finalScale over 0.7 after 0.3; one jump to
//                      the target (+-0.05 in x and y, 0.01 ... 0.2 high) over 0.8; child 0 swings
//                      out in local x (+-0.2) and back over 2 x 0.35, after 0.1
//   jump's end         shrinks to 0 over 0.5, then Despawn 0.8 later
//   an impact          hides the projectile, shows impactVFX at the scene root (scale
//                      impactScale), stops the flight, Despawn 1 later
//   Despawn            impactVFX comes back under the projectile and shrinks to 0 over 0.2; the
//                      projectile returns to the pool 0.2 later
//
// The projectile's trigger and body take part in the simulation only from Shoot until the
// impact or Despawn; a projectile its user throws by other means never touches the physics.
//
// Despawn runs once per spawn, whatever happens in between: a second request (an impact during
// the shrink, a late delayed call) does nothing, and a projectile that is disabled (taken back by
// its user, or by the pool) drops its pending flight and calls, puts its impact effect back under
// itself hidden, and counts as despawned. Each spawn (OnEnable) starts a fresh flight state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace pitmaw {

class WeaponTrail final : public engine::Component {
 public:
  static constexpr float kFlightSeconds = 0.8f;   // the jump to the target
  static constexpr float kShrinkSeconds = 0.5f;   // after a flight that hit nothing
  static constexpr float kMissDespawn = 0.8f;     // after the shrink
  static constexpr float kImpactDespawn = 1.0f;   // after an impact
  static constexpr float kDespawnSeconds = 0.2f;  // impact effect shrinking, then back to the pool

  engine::GameObject* impactVFX = nullptr;  // a hidden child until an impact shows it
  float impactScale = 1;                    // the impact effect's scale at the impact
  float trailWidth = 0.2f;                  // start width of every trail under the projectile, metres
  engine::Vector3 initialRotationAngle{0};  // Euler degrees
  engine::Vector3 finalRotationAngle{0};
  engine::Vector3 initialScale{1};
  engine::Vector3 finalScale{1};

  // Throws the projectile at `target`. `enemyTag` names the tag whose triggers it strikes; empty
  // means "EnemyGiant". The boss fight passes an empty tag and the target id 1; the id does not
  // change the flight. A second Shoot restarts the flight.
  void Shoot(engine::Transform* target, std::string_view enemyTag, int targetID);
  // Sends the projectile back to the pool (see the top of this file); once per spawn.
  void Despawn();

  [[nodiscard]] bool flying() const { return _flying; }
  [[nodiscard]] bool hit() const { return _hit; }
  [[nodiscard]] bool despawned() const { return _despawned; }
  [[nodiscard]] int targetID() const { return _targetID; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void StartFlight();
  void Land();
  void Impact();
  void StopFlight();
  void ScheduleDespawn(float delay);
  void RecallImpactEffect(bool hide);
  void SetStriking(bool on);
  [[nodiscard]] engine::Transform* FlyingObject() const;

  engine::Ref<engine::Transform> _target;
  engine::Ref<engine::GameObject>
      _impact;                         // impactVFX, which may go before the projectile when out at the root
  engine::Vector3 _targetPosition{0};  // where the target was at Shoot, should it go meanwhile
  std::string _enemyTag;
  int _targetID = 0;
  uint32_t _spawn = 0;  // counts the spawns; delayed calls of an earlier spawn do nothing
  bool _flying = false;
  bool _hit = false;
  bool _despawned = false;
  engine::TweenHandle _scaleTween;
  engine::Vector3 _impactLocalPosition{0};  // the impact effect's place under the projectile
  // The template's state at creation, restored by every spawn.
  struct ChildRest {
    engine::Transform* transform;
    bool active;
  };
  std::vector<ChildRest> _childRest;
  std::vector<engine::TrailRenderer*> _trails;
  engine::Rigidbody* _body = nullptr;
  engine::Collider* _strike = nullptr;
  engine::Vector3 _restScale{1};
  engine::Quaternion _restRotation{1, 0, 0, 0};
  engine::Vector3 _flyingRest{0};
};

}  // namespace pitmaw
