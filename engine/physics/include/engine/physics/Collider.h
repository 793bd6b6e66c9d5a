#pragma once
// Base of the shapes the simulation knows. A collider belongs to the nearest Rigidbody at or
// above its object (its attached rigid body); without one it is static. Sizes are in the
// object's local units and follow its scale.
//
// A trigger collider has no contact response: it reports OnTriggerEnter / OnTriggerExit when
// another collider starts or stops touching it, provided one of the two has a rigid body. Solid
// colliders report OnCollisionEnter / OnCollisionExit when at least one of the two is a dynamic
// body. Events go to the enabled components of the collider's object and, when it differs, of
// its attached rigid body's object. Disabling or destroying a collider reports no exit.
//
// The pose of a collider relative to its rigid body is read when the body's shape is built: when
// a collider joins or leaves the body, or its centre, size, trigger flag or the body's scale
// change. Moving a child collider's object under a dynamic body afterwards is not followed.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

namespace physics {
class WorldImpl;
struct ColliderState;
// Returns a collider's Bullet side to its pool (colliders of a level lie together in memory).
struct ColliderStateRelease {
  void operator()(ColliderState* state) const;
};
}  // namespace physics

class Rigidbody;

class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh };

  ~Collider() override;

  [[nodiscard]] Kind kind() const { return _kind; }
  [[nodiscard]] bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape from the object's origin, local units.
  [[nodiscard]] const Vector3& center() const { return _center; }
  void SetCenter(const Vector3& center);

  // The rigid body this collider moves with, or null for a static collider. Valid while enabled.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(Kind kind);
  // A derived shape's size changed; the world rebuilds its shape before the next step or query.
  void ShapeChanged();

 private:
  friend class physics::WorldImpl;

  Kind _kind;
  bool _isTrigger = false;
  Vector3 _center{0};
  std::unique_ptr<physics::ColliderState, physics::ColliderStateRelease>
      _state;  // shape and place in the world
};

}  // namespace engine
