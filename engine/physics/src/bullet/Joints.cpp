// Joints: Bullet constraints between the bodies of two Rigidbodies (or one and the world).
#include <algorithm>

#include "bullet/BulletWorld.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::physics {
namespace {

// A right-handed frame whose column `primary` is `axis`; `hint` picks the next column.
btMatrix3x3 FrameBasis(btVector3 axis, btVector3 hint, int primary) {
  // A near-zero axis cannot be normalized, so x stands in for it.
  if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
  axis.normalize();
  // Removes the part of the hint that lies along the axis. If the two are nearly parallel almost
  // nothing remains, and a world axis is used: x while the axis has less than 0.9 of it, otherwise
  // y, so the replacement is never parallel to the axis.
  hint -= axis * axis.dot(hint);
  if (hint.length2() < 1e-8f) {
    hint = std::abs(axis.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    hint -= axis * axis.dot(hint);
  }
  hint.normalize();
  btVector3 col[3];
  col[primary] = axis;
  // The cyclic order keeps the frame right-handed. For primary 2 the axis is z, the hint x, and
  // their cross product y.
  col[(primary + 1) % 3] = hint;
  col[(primary + 2) % 3] = axis.cross(hint);
  return btMatrix3x3(col[0].x(), col[1].x(), col[2].x(), col[0].y(), col[1].y(), col[2].y(), col[0].z(),
                     col[1].z(), col[2].z());
}

}  // namespace

// Only registers the joint. The constraint is built later by FormJoints, since the bodies it needs
// may not be in the world yet.
void WorldImpl::AddJoint(Joint& joint) {
  if (joint._state->world) return;
  joint._state->world = this;
  _joints.push_back(&joint);
  _jointsPending = true;
}

void WorldImpl::RemoveJoint(Joint& joint) {
  JointState& s = *joint._state;
  if (s.world != this) return;
  // Bullet's world keeps a plain pointer to the constraint, so it must be taken out before reset
  // destroys it.
  if (s.constraint) _world.removeConstraint(s.constraint.get());
  s.constraint.reset();
  s.bodyA = s.bodyB = nullptr;
  s.world = nullptr;
  std::erase(_joints, &joint);
}

void WorldImpl::JointChanged(Joint& joint) {
  JointState& s = *joint._state;
  if (s.world != this) return;
  if (s.constraint) _world.removeConstraint(s.constraint.get());
  s.constraint.reset();
  _jointsPending = true;
}

// Drops each constraint that refers to this body but leaves the joint in _joints, so that
// FormJoints can build it again.
void WorldImpl::BreakJointsOf(Rigidbody& rb) {
  for (Joint* j : _joints) {
    JointState& s = *j->_state;
    if (!s.constraint || (s.bodyA != &rb && s.bodyB != &rb)) continue;
    _world.removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.bodyA = s.bodyB = nullptr;
    _jointsPending = true;  // forms again once both bodies are back
  }
}

void WorldImpl::FormJoints() {
  _jointsPending = false;
  // A joint that BuildConstraint turns down keeps no constraint and is tried again at the next
  // FormJoints.
  for (Joint* j : _joints)
    if (!j->_state->constraint) BuildConstraint(*j);
}

void WorldImpl::BuildConstraint(Joint& joint) {
  Rigidbody* a = joint.gameObject().GetComponent<Rigidbody>();
  Rigidbody* b = joint._connected.Get();
  if (!a || !a->_body || !a->_body->inWorld) return;
  if (!b && joint._connected.Id())
    return;  // the connected body is gone: hold nothing rather than pin to the world
  if (b && (!b->_body || !b->_body->inWorld)) return;
  if (b == a) {
    LogWarning("Joint on '{}' is connected to its own Rigidbody; it holds nothing",
               joint.gameObject().name());
    return;
  }
  btRigidBody& ra = *a->_body->rigid();
  btRigidBody& rb = b ? *b->_body->rigid() : btTypedConstraint::getFixedBody();
  const Transform& t = joint.transform();
  const btVector3 anchor = ToBt(t.TransformPoint(joint._anchor));
  const btVector3 axis = ToBt(t.TransformDirection(joint._axis));
  btVector3 hint(0, 1, 0);
  if (joint._kind == Joint::Kind::Character)
    hint = ToBt(t.TransformDirection(static_cast<CharacterJoint&>(joint).swingAxis()));
  // Bullet's hinge turns about the frame's z axis; the cone twist and fixed joints use x.
  const int primary = joint._kind == Joint::Kind::Hinge ? 2 : 0;
  const btTransform world(FrameBasis(axis, hint, primary), anchor);
  // One world frame is expressed in the space of each body, so the joint starts satisfied at the
  // current poses. The fixed body sits at the identity, so there the world frame serves as it is.
  const btTransform frameA = ra.getWorldTransform().inverse() * world;
  const btTransform frameB = b ? rb.getWorldTransform().inverse() * world : world;

  std::unique_ptr<btTypedConstraint> constraint;
  switch (joint._kind) {
    case Joint::Kind::Fixed:
      constraint = std::make_unique<btFixedConstraint>(ra, rb, frameA, frameB);
      break;
    case Joint::Kind::Hinge: {
      auto hinge = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB);
      const auto& h = static_cast<HingeJoint&>(joint);
      if (h.useLimits()) hinge->setLimit(h.minAngle() * math::kDeg2Rad, h.maxAngle() * math::kDeg2Rad);
      constraint = std::move(hinge);
      break;
    }
    case Joint::Kind::Character: {
      auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
      const auto& c = static_cast<CharacterJoint&>(joint);
      // Bullet's first swing span turns about the frame's z axis, the second about y (the swing axis).
      cone->setLimit(c.swing2Limit() * math::kDeg2Rad, c.swing1Limit() * math::kDeg2Rad,
                     c.twistLimit() * math::kDeg2Rad);
      constraint = std::move(cone);
      break;
    }
  }
  // Bullet's flag disables collisions between the linked bodies, the reverse of _enableCollision.
  _world.addConstraint(constraint.get(), !joint._enableCollision);
  JointState& s = *joint._state;
  s.constraint = std::move(constraint);
  // BreakJointsOf matches on these two pointers; bodyB stays null for a joint to the world.
  s.bodyA = a;
  s.bodyB = b;
}

}  // namespace engine::physics
