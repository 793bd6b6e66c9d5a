#pragma once
// What a collision event tells each of the two objects. The struct holds everything inline, so
// delivering an event allocates nothing.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0};      // world space, between the two surfaces
  Vector3 normal{0};     // unit length, pointing from the other collider towards this one
  float separation = 0;  // negative when the surfaces overlap, metres
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  static constexpr int kMaxContacts = 4;  // a contact manifold keeps at most four points

  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's attached rigid body, if any
  // The other object's velocity minus this one's at the contact, taken when they first touched
  // (before the step resolved the contact), metres per second.
  Vector3 relativeVelocity{0};
  int contactCount = 0;  // zero on exit
  ContactPoint contacts[kMaxContacts];

  [[nodiscard]] GameObject& gameObject() const;  // of the other collider
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] const ContactPoint& GetContact(int index) const;
};

}  // namespace engine
