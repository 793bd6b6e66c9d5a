#pragma once
// Joints hold the Rigidbody on their object to another one (or to the world when there is none
// connected). The pose the two bodies have when the joint forms is its rest pose, so a ragdoll is
// built in its bind pose, held kinematic while animated, and goes limp when its bodies are made
// dynamic. The two connected bodies do not collide with each other unless enableCollision is set.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

namespace physics {
class WorldImpl;
struct JointState;
}  // namespace physics

class Rigidbody;

class Joint : public Component {
 public:
  enum class Kind { Fixed, Hinge, Character };
  ~Joint() override;

  [[nodiscard]] Kind kind() const { return _kind; }
  [[nodiscard]] Rigidbody* connectedBody() const { return _connected.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // The pivot in this object's local space, and the joint's main axis (hinge axis, twist axis).
  [[nodiscard]] const Vector3& anchor() const { return _anchor; }
  void SetAnchor(const Vector3& anchor);
  [[nodiscard]] const Vector3& axis() const { return _axis; }  // = (1, 0, 0)
  void SetAxis(const Vector3& axis);
  [[nodiscard]] bool enableCollision() const { return _enableCollision; }
  void SetEnableCollision(bool enable);

  // Whether the constraint exists in the simulation now (both bodies are in the world).
  [[nodiscard]] bool isFormed() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Joint(Kind kind);
  void Changed();  // a limit changed: the constraint is rebuilt before the next step

 private:
  friend class physics::WorldImpl;
  Kind _kind;
  Ref<Rigidbody> _connected;
  Vector3 _anchor{0};
  Vector3 _axis{1, 0, 0};
  bool _enableCollision = false;
  std::unique_ptr<physics::JointState> _state;
};

// Holds the two bodies in their rest pose relative to each other.
class FixedJoint final : public Joint {
 public:
  FixedJoint() : Joint(Kind::Fixed) {}
};

// Turns about `axis` only, optionally between two angles (degrees, from the rest pose).
class HingeJoint final : public Joint {
 public:
  HingeJoint() : Joint(Kind::Hinge) {}
  [[nodiscard]] bool useLimits() const { return _useLimits; }
  [[nodiscard]] float minAngle() const { return _min; }
  [[nodiscard]] float maxAngle() const { return _max; }
  void SetLimits(float minDegrees, float maxDegrees);
  void ClearLimits();

 private:
  bool _useLimits = false;
  float _min = 0, _max = 0;
};

// A ball joint with a cone limit: twist about `axis` limited to +-twistLimit degrees, swing
// away from it limited to swing1Limit (about swingAxis) and swing2Limit (about the third axis).
class CharacterJoint final : public Joint {
 public:
  CharacterJoint() : Joint(Kind::Character) {}
  [[nodiscard]] const Vector3& swingAxis() const { return _swingAxis; }  // = (0, 1, 0)
  void SetSwingAxis(const Vector3& axis);
  [[nodiscard]] float twistLimit() const { return _twist; }    // = 20 degrees
  [[nodiscard]] float swing1Limit() const { return _swing1; }  // = 40 degrees
  [[nodiscard]] float swing2Limit() const { return _swing2; }  // = 40 degrees
  void SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees);

 private:
  Vector3 _swingAxis{0, 1, 0};
  float _twist = 20, _swing1 = 40, _swing2 = 40;
};

}  // namespace engine
