// Overlap and ray queries. They walk Bullet's broadphase trees with a stack kept by the world and
// test the candidates' shapes exactly, so a query allocates nothing.
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

#include "bullet/BulletWorld.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine::physics {
namespace {

// GJK measures the distance between separated shapes, and the EPA solver takes over when they
// penetrate, giving a negative distance. Shapes that just touch, at distance 0, count as
// overlapping.
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(input, out, nullptr);
  // Without a result GJK gave up inside a deep overlap.
  return !out.m_hasResult || out.m_distance <= 0;
}

// Tests the query shape against the triangles of a mesh until one overlaps.
struct TriangleOverlap final : btTriangleCallback {
  const btConvexShape* query = nullptr;
  btTransform queryInMesh;  // the query's pose in the mesh's space
  bool hit = false;
  void processTriangle(btVector3* triangle, int /*partId*/, int /*triangleIndex*/) override {
    // processAllTriangles has no way to be stopped early, so the triangles after the first hit are
    // skipped here.
    if (hit) return;
    btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
    // A margin would thicken the triangle and report overlaps with queries that only come near it.
    shape.setMargin(0);
    hit = ConvexOverlap(shape, btTransform::getIdentity(), *query, queryInMesh);
  }
};

bool ShapeOverlap(const btCollisionShape& shape, const btTransform& pose, const btConvexShape& query,
                  const btTransform& queryPose) {
  if (shape.isConcave()) {
    const auto& mesh = static_cast<const btConcaveShape&>(shape);
    TriangleOverlap callback;
    callback.query = &query;
    // Moving the query into the mesh's space lets the triangles be used as stored, and the box
    // computed from it below limits which of them are visited.
    callback.queryInMesh = pose.inverse() * queryPose;
    btVector3 lo, hi;
    query.getAabb(callback.queryInMesh, lo, hi);
    mesh.processAllTriangles(&callback, lo, hi);
    return callback.hit;
  }
  // A compound is neither concave nor convex. OverlapGather splits compounds into their children
  // before it gets here.
  if (!shape.isConvex()) return false;
  // Most level objects are boxes and spheres, and most queries spheres: answer those directly.
  if (query.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r = static_cast<const btSphereShape&>(query).getRadius();
    const btVector3 c = queryPose.getOrigin();
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      // Squared lengths avoid a root: radii 1 and 2 with centres 3 apart give 9 <= 9, so touching
      // spheres overlap.
      const btScalar sum = r + static_cast<const btSphereShape&>(shape).getRadius();
      return (pose.getOrigin() - c).length2() <= sum * sum;
    }
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // In the box's own space the closest point is the centre clamped to the half extents. For
      // half extents of 1 and a centre at (3, 0, 0) it is (1, 0, 0), with squared distance 4, so
      // radius 2 overlaps and 1.9 does not. A centre inside the box clamps to itself, giving
      // distance 0.
      const btVector3 local = pose.invXform(c);
      const btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()),
                              std::clamp(local.y(), -half.y(), half.y()),
                              std::clamp(local.z(), -half.z(), half.z()));
      return (local - nearest).length2() <= r * r;
    }
  }
  return ConvexOverlap(static_cast<const btConvexShape&>(shape), pose, query, queryPose);
}

// Receives each tree leaf whose bounds meet the query's, finds the collider behind each shape and
// keeps those that pass the exact test. The caller owns the results array, which must have room
// for maxResults pointers.
struct OverlapGather final : btDbvt::ICollide {
  const btConvexShape* query = nullptr;
  btTransform queryPose;
  Collider** results = nullptr;
  int maxResults = 0;
  int count = 0;
  uint32_t layerMask = 0;
  bool hitTriggers = true;

  void Test(Collider* c, const btCollisionShape* shape, const btTransform& pose) {
    if (count >= maxResults || !c || !shape) return;
    // The layer check is cheap and comes before the shape test, which may run GJK.
    if (!(LayerBit(c->gameObject().layer()) & layerMask)) return;
    if (ShapeOverlap(*shape, pose, *query, queryPose)) results[count++] = c;
  }

  void Process(const btDbvtNode* leaf) override {
    if (count >= maxResults) return;  // results past the limit are dropped
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body* b = BodyOf(object);
    if (!b || (b->kind == Body::Kind::Trigger && !hitTriggers)) return;
    const btCollisionShape* shape = object->getCollisionShape();
    // In a compound, child i belongs to collider i, and its pose is the body's pose times the
    // child's own. Any other shape stands for the first collider alone.
    if (b->compound && shape == b->compound.get()) {
      for (int i = 0; i < b->compound->getNumChildShapes(); ++i)
        Test(b->colliders[static_cast<size_t>(i)], b->compound->getChildShape(i),
             object->getWorldTransform() * b->compound->getChildTransform(i));
    } else if (!b->colliders.empty()) {
      Test(b->colliders[0], shape, object->getWorldTransform());
    }
  }
};

struct RayGather final : btCollisionWorld::ClosestRayResultCallback {
  RayGather(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  uint32_t layerMask = 0;
  bool hitTriggers = true;
  Collider* collider = nullptr;

  // Replaces Bullet's own test of collision groups and masks, so rays are filtered only by trigger
  // kind here and by layer in addSingleResult.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return b && (hitTriggers || b->kind != Body::Kind::Trigger);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const Body* b = BodyOf(result.m_collisionObject);
    // For a compound the part index is the child; for a mesh it is the triangle, and the mesh is one
    // collider.
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = b ? b->ColliderAt(part) : nullptr;
    // Returning the unchanged fraction leaves the ray at its present length, so a collider on a
    // filtered layer does not hide what lies behind it.
    if (!c || !(LayerBit(c->gameObject().layer()) & layerMask)) return m_closestHitFraction;
    // Set together with the base class's hit point, normal and fraction, so all of them describe
    // the same, closest hit.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

}  // namespace

int WorldImpl::OverlapSphere(const Vector3& center, float radius, Collider** results, int maxResults,
                             uint32_t layerMask) {
  // Written as a negated comparison so that a NaN radius is refused along with negative ones. A
  // radius of 0 is allowed and raised to a tiny sphere.
  if (!results || maxResults <= 0 || !(radius >= 0)) return 0;
  btSphereShape sphere(std::max(radius, 1e-6f));
  OverlapGather gather;
  gather.query = &sphere;
  gather.queryPose = btTransform(btQuaternion::getIdentity(), ToBt(center));
  gather.results = results;
  gather.maxResults = maxResults;
  gather.layerMask = layerMask;
  gather.hitTriggers = Physics::queriesHitTriggers();
  const btDbvtVolume volume = btDbvtVolume::FromCR(ToBt(center), std::max(radius, 1e-6f));
  // Bullet's broadphase keeps moving and resting proxies in two separate trees, so both must be
  // walked. The walk uses the world's one _queryStack, so queries on the same world must not run
  // at the same time.
  for (btDbvt& set : _broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, gather);
  return gather.count;
}

int WorldImpl::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                          Collider** results, int maxResults, uint32_t layerMask) {
  if (!results || maxResults <= 0) return 0;
  // Negative extents count by their size, and flat boxes get a minimal thickness.
  const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-6f));
  btBoxShape box(ToBt(half));
  // With no margin GJK works on the full box with its sharp corners, not on a smaller box with a
  // rounded skin.
  box.setMargin(0);
  OverlapGather gather;
  gather.query = &box;
  gather.queryPose = btTransform(ToBt(glm::normalize(orientation)), ToBt(center));
  gather.results = results;
  gather.maxResults = maxResults;
  gather.layerMask = layerMask;
  gather.hitTriggers = Physics::queriesHitTriggers();
  btVector3 lo, hi;
  // The trees compare axis-aligned bounds, so a rotated box is searched by its enclosing box; the
  // exact test then drops candidates that only meet the corners of that box.
  box.getAabb(gather.queryPose, lo, hi);
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  for (btDbvt& set : _broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, gather);
  return gather.count;
}

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                        uint32_t layerMask) {
  const float length = glm::length(direction);
  // The negated comparisons also refuse NaN. The direction may have any length above the
  // threshold, as it is normalized below.
  if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
  // Bullet works in single precision: a "endless" ray is cut at 100 km.
  const float distance = std::min(maxDistance, 1e5f);
  const Vector3 dir = direction / length;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
  RayGather gather(from, to);
  gather.layerMask = layerMask;
  gather.hitTriggers = Physics::queriesHitTriggers();
  _world.rayTest(from, to, gather);
  if (!gather.hasHit() || !gather.collider) return false;
  if (hit) {
    hit->collider = gather.collider;
    hit->rigidbody = gather.collider->attachedRigidbody();
    hit->point = FromBt(gather.m_hitPointWorld);
    hit->normal = FromBt(gather.m_hitNormalWorld.normalized());
    // The fraction refers to the ray as cut, so it is scaled by distance and not by maxDistance: a
    // fraction of 0.25 on a ray of 200 gives 50.
    hit->distance = static_cast<float>(gather.m_closestHitFraction) * distance;
  }
  return true;
}

}  // namespace engine::physics
