// The world: components joining and leaving, re-homing colliders between bodies, and the step.
#include "bullet/BulletWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::physics {
namespace {

btDefaultCollisionConstructionInfo PoolSizes(int expectedBodies) {
  btDefaultCollisionConstructionInfo info;
  // A resting body keeps about three manifolds (floor and neighbours); Bullet's pools of 4096
  // would spill to the heap past ~1300 bodies.
  const int pool = std::max(4096, expectedBodies * 4);
  info.m_defaultMaxPersistentManifoldPoolSize = pool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = pool;
  return info;
}

// Share of the bounds updates of a step that moved a body out of its bounds, above which new
// pairs are found once per step (see Step).
constexpr btScalar kDeferredPairsRatio = 0.5f;

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
      !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
    return false;
  const Body* a = BodyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const Body* b = BodyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  if (!a || !b) return true;  // not ours: Bullet's own rule (the group test above)
  const Rigidbody* ra = a->rigidbody;
  const Rigidbody* rb = b->rigidbody;
  if (!ra && !rb) return false;      // two static colliders never meet
  if (ra && ra == rb) return false;  // the parts of one body
  if (a->kind == Body::Kind::Trigger || b->kind == Body::Kind::Trigger) return true;
  return a->IsDynamic() || b->IsDynamic();  // a kinematic body against a static one has nothing to do
}

WorldImpl::WorldImpl(const PhysicsWorld::Settings& settings)
    : _config(PoolSizes(settings.expectedBodies)),
      _dispatcher(&_config),
      _world(&_dispatcher, &_broadphase, &_solver, &_config),
      _gravity(settings.gravity) {
  _world.setGravity(ToBt(_gravity));
  // Sleeping bodies keep their bounds; only moving ones are updated each step.
  _world.setForceUpdateAllAabbs(false);
  _world.getPairCache()->setOverlapFilterCallback(&_filter);
  ContactTracker::InstallCallbacks();
  const auto expected = static_cast<size_t>(std::max(settings.expectedBodies, 16));
  _contacts.Reserve(expected * 4);
  _bodies.reserve(expected);
  _colliders.reserve(expected);
  _scratchColliders.reserve(64);
  _scratchManifolds.reserve(8);
  _joints.reserve(64);
  _queryStack.reserve(256);
  _matrixSeen = Physics::layerMatrixVersion();
}

WorldImpl::~WorldImpl() {
  // The scene may be torn down after the world: leave every component without a world.
  for (Joint* j : _joints) {
    if (j->_state->constraint) _world.removeConstraint(j->_state->constraint.get());
    j->_state->constraint.reset();
    j->_state->world = nullptr;
  }
  _joints.clear();
  for (auto& body : _bodies) {
    body->world = nullptr;  // Bullet's manifold callbacks ignore it from here on
    if (body->inWorld) _world.removeCollisionObject(body->object);
    body->inWorld = false;
    if (body->kind == Body::Kind::Rigid) {
      body->rigidbody->_body = nullptr;
      body->rigidbody->_world = nullptr;
    }
  }
  for (Collider* c : _colliders) {
    c->_state->world = nullptr;
    c->_state->body = nullptr;
    c->_state->id = 0;
  }
  _colliders.clear();
  _contacts.Clear();
  for (Body* body : _bodies) body->Reset();
  _bodies.clear();
}

uint32_t WorldImpl::RegistrationOf(const Collider& collider) { return collider._state->id; }
Body* WorldImpl::BodyOfCollider(const Collider& collider) { return collider._state->body; }

// Colliders.

Rigidbody* WorldImpl::FindRigidbody(const Collider& c) const {
  for (const GameObject* go = &c.gameObject(); go; go = go->parentObject())
    for (const auto& component : go->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->_world == this && rb->_body)
        return rb;
  return nullptr;
}

bool WorldImpl::IsLeaving(const Collider& c) const {
  if (!c.enabled() || c.IsDestroyed()) return true;
  // During a deactivation only the top object is marked inactive when its children are told.
  for (const GameObject* go = &c.gameObject(); go; go = go->parentObject())
    if (!go->activeInHierarchy() || go->IsDestroyed()) return true;
  return false;
}

void WorldImpl::AttachTrigger(Body& trigger) {
  Rigidbody* rb = FindRigidbody(*trigger.colliders[0]);
  trigger.rigidbody = rb;
  if (rb) rb->_body->triggers.push_back(&trigger);
}

void WorldImpl::AttachSolid(Collider& c) {
  Rigidbody* rb = FindRigidbody(c);
  if (rb && c._kind == Collider::Kind::Mesh) {
    LogWarning(
        "MeshCollider on '{}' is under the Rigidbody of '{}'; meshes are static only, it stays in place",
        c.gameObject().name(), rb->gameObject().name());
    rb = nullptr;
  }
  if (!rb) {
    MakeSingle(c, Body::Kind::Static);
    return;
  }
  Body& b = *rb->_body;
  b.colliders.push_back(&c);
  c._state->body = &b;
  RebuildRigid(b);
}

void WorldImpl::DetachSolid(Collider& c) {
  Body* b = c._state->body;
  c._state->body = nullptr;
  if (!b) return;
  if (b->kind != Body::Kind::Rigid) {
    DeleteBody(*b);
    return;
  }
  std::erase(b->colliders, &c);
  RebuildRigid(*b);
}

void WorldImpl::AddCollider(Collider& c) {
  assert(!_stepping && "a collider joined the world during the physics step");
  ColliderState& s = *c._state;
  if (s.world) return;
  s.world = this;
  s.id = _nextColliderId++;
  s.slot = _colliders.size();
  _colliders.push_back(&c);
  if (c._isTrigger)
    MakeSingle(c, Body::Kind::Trigger);
  else
    AttachSolid(c);
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderState& s = *c._state;
  if (s.world != this) return;
  if (Body* b = s.body) {
    if (b->kind == Body::Kind::Trigger && b->rigidbody && b->rigidbody->_body)
      std::erase(b->rigidbody->_body->triggers, b);
    if (b->kind == Body::Kind::Rigid)
      DetachSolid(c);
    else
      DeleteBody(*b);
  }
  const size_t slot = s.slot;
  assert(slot < _colliders.size() && _colliders[slot] == &c && "physics collider list out of order");
  _colliders[slot] = _colliders.back();
  _colliders[slot]->_state->slot = slot;
  _colliders.pop_back();
  s.world = nullptr;
  s.body = nullptr;
  s.id = 0;
}

void WorldImpl::ColliderChanged(Collider& c) {
  ColliderState& s = *c._state;
  s.dirty = true;
  if (s.world != this) return;
  Body* b = s.body;
  if (!b) return;
  const bool wantTrigger = c._isTrigger;
  if ((b->kind == Body::Kind::Trigger) != wantTrigger) {
    // Trigger and solid colliders live in different kinds of body: leave and join again.
    RemoveCollider(c);
    AddCollider(c);
    return;
  }
  if (b->kind == Body::Kind::Rigid)
    RebuildRigid(*b);
  else
    RebuildSingle(*b);
}

// Rigid bodies.

void WorldImpl::AddRigidbody(Rigidbody& rb) {
  assert(!_stepping && "a rigid body joined the world during the physics step");
  if (rb._world) return;
  Body& b = NewBody(Body::Kind::Rigid);
  b.rigidbody = &rb;
  b.transform = &rb.transform();
  b.layerObject = &rb.gameObject();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb._mass, 1e-7f), nullptr, nullptr);
  btRigidBody& object = b.rigidStorage.emplace(info);
  object.setUserIndex(kBodyTag);
  object.setUserPointer(&b);
  object.setWorldTransform(PoseOf(rb.transform()));
  object.setLinearVelocity(ToBt(rb._velocity));
  object.setAngularVelocity(ToBt(rb._angularVelocity));
  b.object = &object;
  rb._body = &b;
  rb._world = this;

  // Take over the colliders whose nearest rigid body is now this one.
  _scratchColliders.clear();
  rb.gameObject().GetComponentsInChildren<Collider>(_scratchColliders, false);
  for (Collider* c : _scratchColliders) {
    ColliderState& s = *c->_state;
    if (s.world != this || !s.body || FindRigidbody(*c) != &rb) continue;
    Body* holder = s.body;
    if (holder->kind == Body::Kind::Trigger) {
      if (holder->rigidbody && holder->rigidbody->_body)
        std::erase(holder->rigidbody->_body->triggers, holder);
      holder->rigidbody = &rb;
      b.triggers.push_back(holder);
      Refilter(*holder, true);
      continue;
    }
    if (c->_kind == Collider::Kind::Mesh) continue;
    DetachSolid(*c);
    b.colliders.push_back(c);
    s.body = &b;
  }
  RebuildRigid(b);
  _jointsPending = true;
}

void WorldImpl::RemoveRigidbody(Rigidbody& rb) {
  Body* b = rb._body;
  if (!b || rb._world != this) return;
  if (btRigidBody* r = b->rigid(); r && b->inWorld && !rb._isKinematic) {
    rb._velocity = FromBt(r->getLinearVelocity());
    rb._angularVelocity = FromBt(r->getAngularVelocity());
  }
  RemoveFromWorld(*b);
  rb._body = nullptr;  // so that the colliders look past it
  std::vector<Collider*> colliders = std::move(b->colliders);
  std::vector<Body*> triggers = std::move(b->triggers);
  b->colliders.clear();
  b->triggers.clear();
  for (Collider* c : colliders) {
    c->_state->body = nullptr;
    if (!IsLeaving(*c)) AttachSolid(*c);  // else parked until its own OnDisable
  }
  for (Body* t : triggers) {
    t->rigidbody = nullptr;
    if (!IsLeaving(*t->colliders[0])) AttachTrigger(*t);
    Refilter(*t, true);
  }
  DeleteBody(*b);
  rb._world = nullptr;
}

void WorldImpl::RigidbodyTypeChanged(Rigidbody& rb) {
  Body* b = rb._body;
  if (!b || rb._world != this) return;
  ApplyBodyType(*b);
  // Which pairs can meet depends on the body being dynamic.
  Refilter(*b, true);
  for (Body* t : b->triggers) Refilter(*t, true);
}

void WorldImpl::RigidbodyPropertiesChanged(Rigidbody& rb) {
  if (rb._body && rb._world == this) ApplyBodyType(*rb._body);
}

void WorldImpl::SetGravity(const Vector3& gravity) {
  _gravity = gravity;
  _world.setGravity(ToBt(gravity));
  // Bullet only tells awake bodies; sleeping ones would wake with the old gravity.
  for (auto& body : _bodies)
    if (body->kind == Body::Kind::Rigid && body->IsDynamic() && body->rigidbody->_useGravity) {
      body->rigid()->setGravity(ToBt(gravity));
      body->rigid()->activate(true);
    }
}

// The step.

void WorldImpl::SyncBeforeStep() {
  const uint32_t matrix = Physics::layerMatrixVersion();
  const bool matrixMoved = matrix != _matrixSeen;
  _matrixSeen = matrix;
  // Every body's Transform and GameObject are read each step, and they lie all over the heap:
  // fetch a few bodies ahead so the walk does not wait on each of them.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < _bodies.size(); ++i) {
    if (i + kAhead < _bodies.size()) {
      const Body& ahead = *_bodies[i + kAhead];
      // The change counters sit at the end of a Transform and past the names of a GameObject.
      __builtin_prefetch(reinterpret_cast<const char*>(ahead.transform) + sizeof(Transform) - 16);
      __builtin_prefetch(reinterpret_cast<const char*>(ahead.layerObject) + 64);
    }
    Body& b = *_bodies[i];
    if (matrixMoved || b.layerObject->layerChangeCount() != b.layerSeen) Refilter(b);
    const uint64_t pose = b.transform->changeCount();
    if (b.kind != Body::Kind::Rigid) {
      if (pose == b.poseSeen) continue;
      if (AbsScale(*b.transform) != b.scaleSeen)
        RebuildSingle(b);
      else
        PlaceSingle(b);
      continue;
    }
    Rigidbody& rb = *b.rigidbody;
    btRigidBody* r = b.rigid();
    const bool moveRequested = rb._hasMovePosition || rb._hasMoveRotation;
    const bool moved = pose != b.poseSeen;
    if (!moved && !moveRequested) continue;
    if (moved) {
      b.poseSeen = pose;
      if (AbsScale(*b.transform) != b.scaleSeen) RebuildRigid(b);
    }
    btTransform target = moved ? PoseOf(*b.transform) : r->getWorldTransform();
    if (rb._hasMovePosition) target.setOrigin(ToBt(rb._movePosition));
    if (rb._hasMoveRotation) target.setRotation(ToBt(rb._moveRotation));
    rb._hasMovePosition = rb._hasMoveRotation = false;
    b.writeBack = moveRequested;
    if (rb._isKinematic) {
      // The step derives the kinematic velocity from the last pose to this one.
      r->setWorldTransform(target);
    } else {
      r->setWorldTransform(target);
      r->setInterpolationWorldTransform(target);
      r->activate(true);
      if (b.inWorld) _world.updateSingleAabb(r);
    }
  }
}

void WorldImpl::WriteBackAfterStep() {
  // Bullet's own list of moving bodies; sleeping ones are skipped before their Body is touched.
  auto& moving = _world.getNonStaticRigidBodies();
  for (int i = 0; i < moving.size(); ++i) {
    btRigidBody* r = moving[i];
    if (!r->isActive()) continue;
    Body* b = BodyOf(r);
    if (!b || b->kind != Body::Kind::Rigid) continue;
    if (b->rigidbody->_isKinematic) {
      // A kinematic body moved by MovePosition shows its new pose; one moved by its Transform is there
      // already.
      if (!b->writeBack) continue;
      b->writeBack = false;
    }
    const btTransform& pose = r->getWorldTransform();
    Transform& t = *b->transform;
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(FromBt(pose.getRotation()));
    b->poseSeen = t.changeCount();
  }
}

void WorldImpl::Step(float dt) {
  assert(!_stepping && "the physics world stepped from inside its own step");
  if (dt <= 0) return;
  if (std::abs(dt - _lastStep) > 1e-6f) {
    _lastStep = dt;
    for (auto& body : _bodies)  // drag depends on the step
      if (body->kind == Body::Kind::Rigid && body->IsDynamic())
        body->rigid()->setDamping(DragToDamping(body->rigidbody->_drag, dt),
                                  DragToDamping(body->rigidbody->_angularDrag, dt));
  }
  SyncBeforeStep();
  if (_jointsPending) FormJoints();
  _stepping = true;
  _world.stepSimulation(dt, 0);
  _stepping = false;
  // How the broadphase finds new pairs from the next step on. When most bodies that move leave
  // their bounds (hundreds of projectiles and pieces in flight), once per step: the tree of moved
  // bounds against both trees, in the step before the narrow phase. When few do (bodies
  // resting and stirring inside their bounds), at once for each body that left them: the tree
  // of moved bounds would hold every stirring body. The step has just found every pair due, so
  // switching here leaves none behind.
  _broadphase.m_deferedcollide = _broadphase.m_updates_ratio > kDeferredPairsRatio;
  WriteBackAfterStep();
}

void WorldImpl::DeliverEvents() { _contacts.Deliver(); }

}  // namespace engine::physics
