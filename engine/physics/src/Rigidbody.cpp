/*
 * Stores a rigid body's settings and applies them to its Bullet body while it has one. Property
 * setters write the field and then let the world reapply everything, whereas velocities, forces
 * and sleep act on the Bullet body directly. Outside a world, velocities and properties are
 * remembered, pose moves go straight to the Transform, and forces are dropped. Requested moves are
 * only recorded here, for the world to carry out.
 */
#include "engine/physics/Rigidbody.h"

#include "bullet/BulletWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (_world) _world->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->impl().AddRigidbody(*this);
  } else {
    static bool told = false;
    if (!told)
      LogWarning("Rigidbody on '{}' enabled without a PhysicsWorld; it is not simulated",
                 gameObject().name());
    told = true;
  }
}

void Rigidbody::OnDisable() {
  if (_world) _world->RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(kilograms > 0) || kilograms > 1e9f) {
    LogWarning("Rigidbody on '{}': mass {} must be above 0; kept {}", gameObject().name(), kilograms, _mass);
    return;
  }
  _mass = kilograms;
  if (_world) _world->RigidbodyPropertiesChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == _isKinematic) return;
  _isKinematic = kinematic;
  // Clears the remembered velocity, so that turning dynamic again starts from rest.
  if (kinematic) _velocity = _angularVelocity = Vector3(0);
  if (_world) _world->RigidbodyTypeChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == _useGravity) return;
  _useGravity = use;
  if (_world) _world->RigidbodyPropertiesChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints == _constraints) return;
  _constraints = constraints;
  if (_world) _world->RigidbodyPropertiesChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  // Negative values and NaN both become 0.
  _drag = drag > 0 ? drag : 0;
  if (_world) _world->RigidbodyPropertiesChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = drag > 0 ? drag : 0;
  if (_world) _world->RigidbodyPropertiesChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  return _body ? physics::FromBt(_body->rigid()->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (_isKinematic) return;  // a kinematic body's velocity comes from its motion
  _velocity = velocity;
  if (!_body) return;
  btRigidBody* r = _body->rigid();
  r->setLinearVelocity(physics::ToBt(velocity));
  // Setting zero does not wake a sleeping body; any other velocity must, or Bullet would not move
  // it.
  if (velocity != Vector3(0)) r->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return _body ? physics::FromBt(_body->rigid()->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  if (_isKinematic) return;
  _angularVelocity = velocity;
  if (!_body) return;
  btRigidBody* r = _body->rigid();
  r->setAngularVelocity(physics::ToBt(velocity));
  if (velocity != Vector3(0)) r->activate(true);
}

Vector3 Rigidbody::position() const {
  return _body ? physics::FromBt(_body->rigid()->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
  return _body ? physics::FromBt(_body->rigid()->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!_body || _isKinematic) return;
  btRigidBody* r = _body->rigid();
  const btVector3 f = physics::ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      r->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: 3 m/s² on a 2 kg body is passed as 6 N.
      r->applyCentralForce(f * _mass);
      break;
    case ForceMode::Impulse:
      r->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // The same trick for impulses: a change of 3 m/s at 2 kg needs 6 N s.
      r->applyCentralImpulse(f * _mass);
      break;
  }
  r->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  if (!_body || _isKinematic) return;
  btRigidBody* r = _body->rigid();
  const btVector3 f = physics::ToBt(force);
  // Bullet wants the lever arm from the centre of mass, in world axes, not a world point. A force
  // (0, 10, 0) at offset (1, 0, 0) gives the torque (0, 0, 10).
  const btVector3 at = physics::ToBt(worldPoint) - r->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      r->applyForce(f, at);
      break;
    case ForceMode::Acceleration:
      r->applyForce(f * _mass, at);
      break;
    case ForceMode::Impulse:
      r->applyImpulse(f, at);
      break;
    case ForceMode::VelocityChange:
      r->applyImpulse(f * _mass, at);
      break;
  }
  r->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!_body || _isKinematic) return;
  btRigidBody* r = _body->rigid();
  const btVector3 t = physics::ToBt(torque);
  // Acceleration and VelocityChange ignore the inertia: they change the angular velocity directly.
  switch (mode) {
    case ForceMode::Force:
      r->applyTorque(t);
      break;
    case ForceMode::Impulse:
      r->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      // One step's worth is added at once: 10 rad/s² at a step of 0.02 s adds 0.2 rad/s. The
      // angular factor is 0 on frozen axes, which setAngularVelocity would not respect by itself.
      r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor() * _world->fixedStep());
      break;
    case ForceMode::VelocityChange:
      r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor());
      break;
  }
  r->activate(true);
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!_body) {
    transform().SetPosition(position);
    return;
  }
  // A later call before the step overwrites the earlier one; the Transform is not touched yet.
  _movePosition = position;
  _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!_body) {
    transform().SetRotation(rotation);
    return;
  }
  // Bullet and the pose arithmetic expect a unit quaternion, so scaled input is brought to length
  // 1.
  _moveRotation = glm::normalize(rotation);
  _hasMoveRotation = true;
}

void Rigidbody::Sleep() {
  if (!_body || _isKinematic) return;
  btRigidBody* r = _body->rigid();
  r->setLinearVelocity(btVector3(0, 0, 0));
  r->setAngularVelocity(btVector3(0, 0, 0));
  // Bullet ignores this call on a body in DISABLE_DEACTIVATION; ApplyBodyType takes dynamic bodies
  // out of that state, so it works here.
  r->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (_body && !_isKinematic) _body->rigid()->activate(true);
}

bool Rigidbody::IsSleeping() const {
  // Kinematic bodies never count as asleep, and neither does a body outside the world.
  return _body && !_isKinematic && _body->rigid()->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
