// Bodies and shapes: the pools they come from, joining and leaving the Bullet world, filtering,
// and building each collider's shape and each rigid body's compound.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "bullet/BulletWorld.h"
#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::physics {

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  // A btTransform made from a rotation and an origin carries no scale, so the scale has to go into
  // the shape itself, which BuildShape does.
  return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center())));
}

// Sizes must stay positive under mirroring: a scale of -2 counts as 2.
Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Bullet's damping multiplies velocity by (1 - d)^dt; ours divides it by (1 + drag * dt) per step.
btScalar DragToDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  // Solves (1 - d)^dt = kept for d. With drag 1 and dt 0.02, kept is 1 / 1.02 = 0.9804, raised to
  // the 50th power 0.3715, so d is 0.6285; Bullet's (1 - d)^0.02 then gives 0.9804 back. The
  // result depends on dt, so a changed step length needs a new damping.
  const double kept = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(kept, 1.0 / dt), 0.0, 1.0));
}

namespace {

constexpr float kMinSize = 1e-4f;  // metres; a shape below this would break the solver
// Speeds below which a body counts as still (m/s, rad/s); after two seconds still it sleeps.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;

// The chunks own the states and the free list points into them. Growing the list of chunks moves
// only the owning pointers, so a state's address stays valid.
struct ColliderStatePool {
  std::vector<std::unique_ptr<ColliderState[]>> chunks;
  std::vector<ColliderState*> free;
};
ColliderStatePool& StatePool() {
  // Never destroyed: it serves the colliders of every engine of the process and, like the heap,
  // outlives them all.
  static ColliderStatePool& pool = *new ColliderStatePool;
  return pool;
}
}  // namespace

ColliderState* ColliderState::Acquire() {
  ColliderStatePool& pool = StatePool();
  if (pool.free.empty()) {
    constexpr size_t kChunk = 256;
    pool.chunks.push_back(std::make_unique<ColliderState[]>(kChunk));
    ColliderState* chunk = pool.chunks.back().get();
    // Pushed backwards, so that popping from the back hands out the chunk in ascending address
    // order.
    for (size_t i = kChunk; i-- > 0;) pool.free.push_back(&chunk[i]);
  }
  ColliderState* state = pool.free.back();
  pool.free.pop_back();
  return state;
}

void ColliderState::Release(ColliderState* state) {
  // A world would keep a pointer to a state that the next collider is about to receive, so the
  // collider has to leave first.
  assert(!state->world && "a collider's state went back to the pool while in a world");
  state->convex.emplace<std::monostate>();
  // Users go before what they use: the mesh shape points at the array, and the array points at the
  // vertex and index buffers.
  state->meshShape.reset();
  state->meshArray.reset();
  state->meshVertices = {};
  state->meshIndices = {};
  state->shape = nullptr;
  state->body = nullptr;
  state->id = 0;
  state->builtScale = Vector3(0);
  // Acquire does not initialise anything, so the next owner relies on these values; a dirty state
  // forces its first build.
  state->dirty = true;
  StatePool().free.push_back(state);
}

void ColliderStateRelease::operator()(ColliderState* state) const { ColliderState::Release(state); }

// Returns a body to its blank state for reuse. Kind, world and slot are left alone because NewBody
// assigns them.
void Body::Reset() {
  object = nullptr;
  // The Bullet object is destroyed before the compound, which it may still be using as its shape.
  rigidStorage.reset();
  plainStorage.reset();
  compound.reset();
  colliders.clear();
  triggers.clear();
  rigidbody = nullptr;
  transform = nullptr;
  layerObject = nullptr;
  layer = 0;
  layerSeen = 0;
  poseSeen = 0;
  scaleSeen = Vector3(1);
  inWorld = false;
  writeBack = false;
}

Body& WorldImpl::NewBody(Body::Kind kind) {
  if (_freeBodies.empty()) {
    constexpr size_t kChunk = 256;
    _bodyChunks.push_back(std::make_unique<Body[]>(kChunk));
    Body* chunk = _bodyChunks.back().get();
    for (size_t i = kChunk; i-- > 0;) _freeBodies.push_back(&chunk[i]);
  }
  Body& b = *_freeBodies.back();
  _freeBodies.pop_back();
  b.kind = kind;
  b.world = this;
  // Invariant: _bodies[b.slot] is the body itself, which lets DeleteBody remove it without a
  // search.
  b.slot = _bodies.size();
  _bodies.push_back(&b);
  return b;
}

void WorldImpl::DeleteBody(Body& body) {
  // Must come first, while the body still has the Bullet object and the rigidbody that leaving the
  // world needs.
  RemoveFromWorld(body);
  const size_t slot = body.slot;
  assert(slot < _bodies.size() && _bodies[slot] == &body && "physics body list out of order");
  // The last body fills the gap: deleting slot 1 of five moves the body from slot 4 to slot 1 and
  // updates its slot. The list order is therefore not stable, and a loop that deletes while
  // walking it has to allow for that.
  if (slot + 1 != _bodies.size()) {
    _bodies[slot] = _bodies.back();
    _bodies[slot]->slot = slot;
  }
  _bodies.pop_back();
  body.Reset();
  _freeBodies.push_back(&body);
}

void WorldImpl::AddToWorld(Body& body) {
  // Bullet needs a shape to compute bounds, so a body without one, such as an ignored mesh, stays
  // out until a rebuild gives it a shape.
  if (body.inWorld || !body.object || !body.object->getCollisionShape()) return;
  body.layer = body.layerObject->layer();
  body.layerSeen = body.layerObject->layerChangeCount();
  // The group is the single bit of the body's layer and the mask is that layer's row of the
  // matrix. Both are passed explicitly because Bullet would otherwise choose its own static and
  // default filters.
  const int group = static_cast<int>(LayerBit(body.layer));
  const int mask = static_cast<int>(Physics::GetLayerCollisionMask(body.layer));
  if (btRigidBody* r = body.rigid()) {
    // The Transform may have moved while the body was out of the world (its colliders off):
    // the pose seen below must be the one the body joins at.
    const btTransform pose = PoseOf(*body.transform);
    r->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms; an old
    // value here would turn the time spent outside into a sudden speed.
    r->setInterpolationWorldTransform(pose);
    _world.addRigidBody(r, group, mask);
  } else
    _world.addCollisionObject(body.object, group, mask);
  body.inWorld = true;
  // Records the Transform's change count as already seen, so that only later moves differ from it.
  body.poseSeen = body.transform->changeCount();
}

void WorldImpl::RemoveFromWorld(Body& body) {
  if (!body.inWorld) return;
  assert(!_stepping && "a body left the world during the physics step");
  // Constraints refer to the Bullet body, so they must be gone before it is removed.
  if (body.kind == Body::Kind::Rigid) BreakJointsOf(*body.rigidbody);
  if (btRigidBody* r = body.rigid())
    _world.removeRigidBody(r);
  else
    _world.removeCollisionObject(body.object);
  body.inWorld = false;
}

void WorldImpl::RemovePairsOf(btBroadphaseProxy& proxy) {
  // Pairs exist only between proxies whose (fattened) bounds overlapped; find those through the
  // trees instead of walking every pair of the world.
  struct Remover final : btDbvt::ICollide {
    btBroadphaseProxy* self;
    btOverlappingPairCache* cache;
    btDispatcher* dispatcher;
    void Process(const btDbvtNode* leaf) override {
      auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
      // Overlapping bounds do not prove that a pair exists; removing one that is not there does
      // nothing.
      if (other != self) cache->removeOverlappingPair(self, other, dispatcher);
    }
  } remover;
  remover.self = &proxy;
  remover.cache = _world.getPairCache();
  remover.dispatcher = &_dispatcher;
  const auto& leaf = static_cast<btDbvtProxy&>(proxy).leaf;
  if (!leaf) return;
  const btDbvtVolume volume = leaf->volume;
  // Both trees, moving and settled proxies, have to be searched, since a partner can be in either.
  // The shared stack spares an allocation per walk.
  for (btDbvt& set : _broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, remover);
}

void WorldImpl::ClearContactsOf(btBroadphaseProxy& proxy) {
  // The same walk as RemovePairsOf; the pairs stay, only their contact points go.
  struct Clearer final : btDbvt::ICollide {
    btBroadphaseProxy* self;
    btOverlappingPairCache* cache;
    btManifoldArray* manifolds;
    void Process(const btDbvtNode* leaf) override {
      auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
      if (other == self) return;
      btBroadphasePair* pair = cache->findPair(self, other);
      // There is no pair when the filter rejected it, and no algorithm until the narrow phase has
      // handled the pair; in both cases there are no contacts to clear.
      if (!pair || !pair->m_algorithm) return;
      // Emptied for each pair but keeping its capacity, so the scratch array stops allocating once
      // it is large enough.
      manifolds->resize(0);
      pair->m_algorithm->getAllContactManifolds(*manifolds);
      for (int i = 0; i < manifolds->size(); ++i) (*manifolds)[i]->clearManifold();
    }
  } clearer;
  clearer.self = &proxy;
  clearer.cache = _world.getPairCache();
  clearer.manifolds = &_scratchManifolds;
  const auto& leaf = static_cast<btDbvtProxy&>(proxy).leaf;
  if (!leaf) return;
  const btDbvtVolume volume = leaf->volume;
  for (btDbvt& set : _broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, clearer);
}

void WorldImpl::Refilter(Body& body, bool force) {
  // Noted even when the body is outside the world; AddToWorld reads the layer again on joining.
  body.layer = body.layerObject->layer();
  body.layerSeen = body.layerObject->layerChangeCount();
  if (!body.inWorld) return;
  btCollisionObject* object = body.object;
  btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  const int group = static_cast<int>(LayerBit(body.layer));
  const int mask = static_cast<int>(Physics::GetLayerCollisionMask(body.layer));
  const bool changed = proxy->m_collisionFilterGroup != group || proxy->m_collisionFilterMask != mask;
  if (!changed && !force) return;  // a layer set and set back, or a matrix change elsewhere
  proxy->m_collisionFilterGroup = group;
  proxy->m_collisionFilterMask = mask;
  // Bullet consults the filter when a pair is created, not afterwards, so pairs made under the old
  // filter have to be dropped.
  RemovePairsOf(*proxy);
  btVector3 lo, hi;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
  // The same enlargement Bullet applies when it updates bounds itself, so near contacts are found
  // here too.
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  // The ordinary update skips a body still inside its fattened bounds, and a resting body would
  // then never get its pairs back. The forced one reinserts the leaf and looks for overlaps again.
  _broadphase.setAabbForceUpdate(proxy, lo - threshold, hi + threshold, &_dispatcher);
  // A body whose support was filtered away must notice.
  if (body.IsDynamic()) object->activate(true);
}

void WorldImpl::ApplyBodyType(Body& body) {
  btRigidBody* r = body.rigid();
  const Rigidbody& rb = *body.rigidbody;
  int flags = r->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb._isKinematic) {
    // Mass 0 makes Bullet set the static flag, so the flags are written after it, leaving the body
    // kinematic only. In the dynamic branch the order is free of that problem, as a positive mass
    // clears the flag.
    r->setMassProps(0, btVector3(0, 0, 0));
    r->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    r->setLinearVelocity(btVector3(0, 0, 0));
    r->setAngularVelocity(btVector3(0, 0, 0));
    r->setLinearFactor(btVector3(1, 1, 1));
    r->setAngularFactor(btVector3(1, 1, 1));
    r->setGravity(btVector3(0, 0, 0));
    // Kept awake so that it goes on following its target and pushing what it meets.
    r->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Bullet reads mass 0 as immovable, so a dynamic body must stay above it.
    const float mass = std::max(rb._mass, 1e-7f);
    // Stands in when there are no colliders, and so no shape to compute an inertia from.
    btVector3 inertia(1, 1, 1);
    if (!body.colliders.empty()) r->getCollisionShape()->calculateLocalInertia(mass, inertia);
    r->setCollisionFlags(flags);
    r->setMassProps(mass, inertia);
    const auto c = rb._constraints;
    using RC = RigidbodyConstraints;
    r->setLinearFactor(btVector3(HasConstraint(c, RC::FreezePositionX) ? 0 : 1,
                                 HasConstraint(c, RC::FreezePositionY) ? 0 : 1,
                                 HasConstraint(c, RC::FreezePositionZ) ? 0 : 1));
    r->setAngularFactor(btVector3(HasConstraint(c, RC::FreezeRotationX) ? 0 : 1,
                                  HasConstraint(c, RC::FreezeRotationY) ? 0 : 1,
                                  HasConstraint(c, RC::FreezeRotationZ) ? 0 : 1));
    // Refreshes the world-space inertia, which still reflects the values from before setMassProps.
    r->updateInertiaTensor();
    if (rb._useGravity) {
      r->setFlags(r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      r->setGravity(ToBt(_gravity));
    } else {
      // Without this flag Bullet would give the body the world's gravity again when it is added or
      // when the world's gravity is set.
      r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      r->setGravity(btVector3(0, 0, 0));
    }
    r->setDamping(DragToDamping(rb._drag, _lastStep), DragToDamping(rb._angularDrag, _lastStep));
    r->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // activate cannot leave DISABLE_DEACTIVATION, the state a formerly kinematic body is in; only
    // the forced call can.
    if (r->getActivationState() == DISABLE_DEACTIVATION) r->forceActivationState(ACTIVE_TAG);
    r->activate(true);
  }
  r->setInterpolationWorldTransform(r->getWorldTransform());
  r->setInterpolationLinearVelocity(r->getLinearVelocity());
  r->setInterpolationAngularVelocity(r->getAngularVelocity());
}

// Shapes.

void WorldImpl::BuildShape(Collider& c) {
  ColliderState& s = *c._state;
  const Vector3 scale = AbsScale(c.transform());
  // Rebuilds only when a setter marked the state dirty or the scale changed. A collider whose last
  // build produced no shape is tried again on each call.
  if (s.shape && !s.dirty && scale == s.builtScale) return;
  s.dirty = false;
  s.builtScale = scale;
  switch (c._kind) {
    case Collider::Kind::Box: {
      const Vector3 half =
          glm::max(0.5f * glm::abs(static_cast<BoxCollider&>(c).size()) * scale, Vector3(kMinSize));
      auto& box = s.convex.emplace<btBoxShape>(ToBt(half));
      // Bullet's default margin of 4 cm would round the corners of small boxes away.
      box.setMargin(std::min(btScalar(0.04), btScalar(0.25f * std::min({half.x, half.y, half.z}))));
      s.shape = &box;
      break;
    }
    case Collider::Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      const float r = std::max(
          static_cast<SphereCollider&>(c).radius() * std::max({scale.x, scale.y, scale.z}), kMinSize);
      s.shape = &s.convex.emplace<btSphereShape>(r);
      break;
    }
    case Collider::Kind::Capsule: {
      const auto& capsule = static_cast<CapsuleCollider&>(c);
      const int axis = std::clamp(capsule.direction(), 0, 2);
      // The two axes across the capsule set its radius and the axis along it the height. Direction
      // 1, radius 0.5, height 2 and scale (2, 3, 1) give radius 0.5 * 2 = 1 and a cylinder of 2 *
      // 3 - 2 = 4, since Bullet counts the height without the caps. A height below two radii
      // leaves a cylinder of 0, which is a sphere.
      const float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(capsule.radius() * radial, kMinSize);
      const float cylinder = std::max(capsule.height() * scale[axis] - 2 * r, 0.0f);
      if (axis == 0)
        s.shape = &s.convex.emplace<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        s.shape = &s.convex.emplace<btCapsuleShape>(r, cylinder);
      else
        s.shape = &s.convex.emplace<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case Collider::Kind::Mesh: {
      const auto& mesh = static_cast<MeshCollider&>(c);
      // Dropped before the buffers are refilled, because the old shape and array point into them.
      // A rejected mesh then leaves a null shape.
      s.shape = nullptr;
      s.meshShape.reset();
      s.meshArray.reset();
      const auto& vertices = mesh.vertices();
      const auto& indices = mesh.indices();
      const bool bad =
          std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i >= vertices.size(); });
      if (indices.empty() || indices.size() % 3 != 0 || bad) {
        // A collider with no mesh data at all is merely not set up yet and gets no warning.
        if (!indices.empty() || !vertices.empty())
          LogWarning(
              "MeshCollider on '{}': {} indices for {} vertices is not a triangle list; the mesh is ignored",
              c.gameObject().name(), indices.size(), vertices.size());
        break;
      }
      // Keeps the sign, unlike the other shapes, so that a mirrored object gets mirrored vertices.
      const Vector3 signedScale = c.transform().lossyScale();
      s.meshVertices.resize(vertices.size() * 3);
      for (size_t i = 0; i < vertices.size(); ++i)
        for (int k = 0; k < 3; ++k)
          s.meshVertices[i * 3 + static_cast<size_t>(k)] = vertices[i][k] * signedScale[k];
      s.meshIndices.assign(indices.begin(), indices.end());
      // Bullet keeps pointers into these vectors and copies nothing, so they must not change while
      // the shape exists.
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(vertices.size()), s.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
      s.meshShape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true, true);
      s.shape = s.meshShape.get();
      break;
    }
  }
}

// Creates the body of a collider that stands alone, a static one or a trigger. The body exists
// even if no shape could be built; it then waits outside the world for RebuildSingle.
Body& WorldImpl::MakeSingle(Collider& c, Body::Kind kind) {
  Body& b = NewBody(kind);
  b.colliders.push_back(&c);
  b.transform = &c.transform();
  b.layerObject = &c.gameObject();
  c._state->body = &b;
  BuildShape(c);
  b.scaleSeen = AbsScale(c.transform());
  btCollisionShape* shape = c._state->shape;
  if (kind == Body::Kind::Trigger) {
    btCollisionObject& object = b.plainStorage.emplace();
    object.setCollisionShape(shape);
    // Kinematic and never deactivated: it follows its Transform and sees sleeping bodies too.
    object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    object.forceActivationState(DISABLE_DEACTIVATION);
    b.object = &object;
  } else {
    // Mass 0 makes it static, and there is no motion state because poses are written directly.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    b.object = &b.rigidStorage.emplace(info);
  }
  b.object->setUserIndex(kBodyTag);
  // The way back from a Bullet object to its Body.
  b.object->setUserPointer(&b);
  b.object->setWorldTransform(ColliderPose(c));
  b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
  if (kind == Body::Kind::Trigger) AttachTrigger(b);
  if (shape) AddToWorld(b);
  return b;
}

void WorldImpl::RebuildSingle(Body& b) {
  Collider& c = *b.colliders[0];
  ColliderState& s = *c._state;
  // What the trigger's pairs were built against, to tell a grown shape from any other change.
  const btCollisionShape* before = s.shape;
  // The variant reuses its storage, so a sphere that replaces a box can have the same address;
  // comparing the index as well tells them apart.
  const size_t beforeKind = s.convex.index();
  btVector3 beforeLo(0, 0, 0), beforeHi(0, 0, 0);
  // Measured now, because BuildShape overwrites the shape in place, and at the identity pose, so
  // that only size counts and not movement.
  if (before) before->getAabb(btTransform::getIdentity(), beforeLo, beforeHi);
  BuildShape(c);
  b.scaleSeen = AbsScale(c.transform());
  b.object->setCollisionShape(s.shape);
  // The Body is kept although it leaves the world, so a later valid shape can bring it back.
  if (!s.shape) {
    RemoveFromWorld(b);
    return;
  }
  PlaceSingle(b);
  if (!b.inWorld) {
    AddToWorld(b);
    return;
  }
  // A trigger that keeps its convex shape of the same kind, resized (a projectile growing or
  // shrinking every step), keeps its pairs: their collision algorithms suit the shape still.
  // Grown, the new shape holds the old one and so its contact points; otherwise they are
  // dropped, as a new pair would start, and the narrow phase finds the ones that still touch.
  // Any other change drops the pairs so that they are built again against the new shape.
  if (b.kind == Body::Kind::Trigger && before == s.shape && beforeKind == s.convex.index() &&
      s.shape->isConvex()) {
    btVector3 lo, hi;
    s.shape->getAabb(btTransform::getIdentity(), lo, hi);
    // Equal bounds count as grown. A sphere going from radius 0.5 to 0.6 keeps its contacts, as
    // -0.6 <= -0.5 and 0.6 >= 0.5; going to 0.4 clears them.
    const bool grew = lo.x() <= beforeLo.x() && lo.y() <= beforeLo.y() && lo.z() <= beforeLo.z() &&
                      hi.x() >= beforeHi.x() && hi.y() >= beforeHi.y() && hi.z() >= beforeHi.z();
    if (!grew) ClearContactsOf(*b.object->getBroadphaseHandle());
    return;
  }
  Refilter(b, true);
}

void WorldImpl::PlaceSingle(Body& b) {
  const btTransform pose = ColliderPose(*b.colliders[0]);
  b.object->setWorldTransform(pose);
  b.object->setInterpolationWorldTransform(pose);
  b.poseSeen = b.transform->changeCount();
  // Refreshes the broadphase bounds at once, so queries made before the next step find the body at
  // its new place.
  if (b.inWorld) _world.updateSingleAabb(b.object);
}

void WorldImpl::RebuildRigid(Body& b) {
  btRigidBody* r = b.rigid();
  Rigidbody& rb = *b.rigidbody;
  b.scaleSeen = AbsScale(rb.transform());
  // A rigid body without colliders has nothing to collide with and is taken out of the world, but
  // its Body stays for colliders added later.
  if (b.colliders.empty()) {
    RemoveFromWorld(b);
    r->setCollisionShape(nullptr);
    return;
  }
  for (Collider* c : b.colliders) BuildShape(*c);
  Collider& first = *b.colliders[0];
  // The collider's shape can serve directly only if it sits exactly at the body's origin; a centre
  // offset or a child object needs the compound to hold the local pose.
  const bool single =
      b.colliders.size() == 1 && &first.gameObject() == &rb.gameObject() && first.center() == Vector3(0);
  if (single) {
    r->setCollisionShape(first._state->shape);
  } else {
    // No child tree: a body has a few children, and a tree would allocate in ray queries.
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false, 4);
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
      compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // Adding children only ever widens the bounds, so they are reset while the compound is empty;
    // otherwise a shrunken body would keep its old extent.
    compound.recalculateLocalAabb();
    const btTransform inverseBody = PoseOf(rb.transform()).inverse();
    // Children are stored relative to the body: with no rotation, a body at x = 10 and a collider
    // at x = 12 give a child at x = 2.
    for (Collider* c : b.colliders) compound.addChildShape(inverseBody * ColliderPose(*c), c->_state->shape);
    r->setCollisionShape(&compound);
  }
  // Needs the new shape in place, as the inertia is computed from it, and comes before joining so
  // that the body enters the world with its final flags and mass.
  ApplyBodyType(b);
  // A body already in the world is refiltered by force, since its pairs hold algorithms chosen for
  // the previous shape.
  if (!b.inWorld)
    AddToWorld(b);
  else
    Refilter(b, true);
}

}  // namespace engine::physics
