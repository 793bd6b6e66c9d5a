#pragma once
// A body the simulation moves. Its colliders are every enabled collider on its object and on the
// objects below it whose nearest Rigidbody at or above them is this one; together they form one
// compound shape. The centre of mass is the object's origin.
//
// Dynamic bodies are moved by the simulation and write their pose back to the Transform after
// each step; setting the Transform of a dynamic body teleports it. Kinematic bodies follow their
// Transform or MovePosition / MoveRotation and push dynamic bodies without being pushed.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

namespace physics {
class WorldImpl;
struct Body;
}  // namespace physics

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Acceleration,    // metres per second squared over the next step, whatever the mass
  Impulse,         // newton seconds, applied at once
  VelocityChange,  // metres per second, applied at once, whatever the mass
};

// Axes the simulation may not move or turn the body along (world axes).
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
[[nodiscard]] constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  [[nodiscard]] float mass() const { return _mass; }
  void SetMass(float kilograms);

  // Switching keeps the body where it is; a kinematic body made dynamic starts at rest.
  [[nodiscard]] bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);

  [[nodiscard]] bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool use);

  [[nodiscard]] RigidbodyConstraints constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints constraints);

  // Velocity lost per second: each step v <- v / (1 + drag * dt).
  [[nodiscard]] float drag() const { return _drag; }
  void SetDrag(float drag);
  [[nodiscard]] float angularDrag() const { return _angularDrag; }  // = 0.05
  void SetAngularDrag(float drag);

  // Metres per second; angular velocity in radians per second about world axes.
  [[nodiscard]] Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  [[nodiscard]] Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& velocity);

  // The body's pose in the simulation (the Transform's pose after a step).
  [[nodiscard]] Vector3 position() const;
  [[nodiscard]] Quaternion rotation() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

  // Reaches the pose during the next step: a kinematic body moves there with the matching
  // velocity (pushing what is in the way); a dynamic body is placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  [[nodiscard]] bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::WorldImpl;

  float _mass = 1;
  bool _isKinematic = false;
  bool _useGravity = true;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;
  float _drag = 0;
  float _angularDrag = 0.05f;
  Vector3 _velocity{0};  // kept while the body is outside the world
  Vector3 _angularVelocity{0};
  bool _hasMovePosition = false;
  bool _hasMoveRotation = false;
  Vector3 _movePosition{0};
  Quaternion _moveRotation{1, 0, 0, 0};
  physics::Body* _body = nullptr;  // set while in a world
  physics::WorldImpl* _world = nullptr;
};

}  // namespace engine
