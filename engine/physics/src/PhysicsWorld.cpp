/*
 * Owns the simulation behind the public interface and keeps the static pointer through which
 * components and Physics functions find a world. Calls are forwarded unchanged; a fixed step needs
 * FixedStep first and AfterFixedStep second, since the latter delivers what the step buffered.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cassert>

#include "bullet/BulletWorld.h"
#include "bullet/RecyclingAllocator.h"

namespace engine {

PhysicsWorld::PhysicsWorld(const Settings& settings) : _impl(nullptr) {
  assert(physics::RecyclingAllocator::installed() && "Bullet's allocator is set up before main()");
  _impl = std::make_unique<physics::WorldImpl>(settings);
  // Set last, so a half-built world cannot be found through Current().
  _current = this;
}

PhysicsWorld::~PhysicsWorld() {
  // An older world destroyed after a newer one was created must not clear the newer one's pointer.
  if (_current == this) _current = nullptr;
  // Torn down only after the pointer is cleared, so nothing running meanwhile can join this world
  // through Current().
  _impl.reset();
}

void PhysicsWorld::FixedStep(float dt) { _impl->Step(dt); }
void PhysicsWorld::AfterFixedStep() { _impl->DeliverEvents(); }

Vector3 PhysicsWorld::gravity() const { return _impl->gravity(); }
void PhysicsWorld::SetGravity(const Vector3& gravity) { _impl->SetGravity(gravity); }

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, Collider** results, int maxResults,
                                uint32_t layerMask) {
  return _impl->OverlapSphere(center, radius, results, maxResults, layerMask);
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             Collider** results, int maxResults, uint32_t layerMask) {
  return _impl->OverlapBox(center, halfExtents, orientation, results, maxResults, layerMask);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           RaycastHit* hit, uint32_t layerMask) {
  return _impl->Raycast(origin, direction, maxDistance, hit, layerMask);
}

int PhysicsWorld::bodyCount() const { return _impl->bodyCount(); }
bool PhysicsWorld::stepping() const { return _impl->stepping(); }

}  // namespace engine
