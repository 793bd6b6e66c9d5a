/*
 * Keeps joint settings and passes each change on to the world that holds the joint. Enabling joins
 * the current world, silently doing nothing if there is none, and leaving goes through the world
 * stored in the joint's state. Setters store first and notify second, so the world reads the new
 * values; outside a world they only store.
 */
#include "engine/physics/Joint.h"

#include "bullet/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Joint::Joint(Kind kind) : _kind(kind), _state(std::make_unique<physics::JointState>()) {}

Joint::~Joint() {
  if (_state->world) _state->world->RemoveJoint(*this);
}

void Joint::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->impl().AddJoint(*this);
}

void Joint::OnDisable() {
  if (_state->world) _state->world->RemoveJoint(*this);
}

bool Joint::isFormed() const { return _state->constraint != nullptr; }

void Joint::Changed() {
  if (_state->world) _state->world->JointChanged(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  _connected = body;
  Changed();
}

void Joint::SetAnchor(const Vector3& anchor) {
  _anchor = anchor;
  Changed();
}

void Joint::SetAxis(const Vector3& axis) {
  _axis = axis;
  Changed();
}

void Joint::SetEnableCollision(bool enable) {
  _enableCollision = enable;
  Changed();
}

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  _useLimits = true;
  // Either order works: SetLimits(30, -30) stores -30 and 30.
  _min = std::min(minDegrees, maxDegrees);
  _max = std::max(minDegrees, maxDegrees);
  Changed();
}

void HingeJoint::ClearLimits() {
  _useLimits = false;
  Changed();
}

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
  _swingAxis = axis;
  Changed();
}

void CharacterJoint::SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees) {
  // Limits are magnitudes, so -20 is stored as 20.
  _twist = std::abs(twistDegrees);
  _swing1 = std::abs(swing1Degrees);
  _swing2 = std::abs(swing2Degrees);
  Changed();
}

}  // namespace engine
