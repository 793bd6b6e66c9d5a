#pragma once
// The Bullet side of engine/physics. Only the module's .cpp files include this header; no Bullet
// type reaches a header that game code includes.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "bullet/ContactTracker.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {

class WorldImpl;

[[nodiscard]] inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
[[nodiscard]] inline Vector3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
[[nodiscard]] inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
[[nodiscard]] inline Quaternion FromBt(const btQuaternion& q) {
  return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
          static_cast<float>(q.z())};
}

// Poses and sizes shared by the world's files.
[[nodiscard]] btTransform PoseOf(const Transform& t);
// The pose of a collider's shape: its object's, moved by its centre.
[[nodiscard]] btTransform ColliderPose(const Collider& c);
[[nodiscard]] Vector3 AbsScale(const Transform& t);
// Bullet's damping multiplies velocity by (1 - d)^dt; ours divides it by (1 + drag * dt) per step.
[[nodiscard]] btScalar DragToDamping(float drag, float dt);

// Marks collision objects that belong to a PhysicsWorld (their user pointer is a Body). Bullet's
// contact callbacks are global, and another Bullet world in the same process must be left alone.
inline constexpr int kBodyTag = 0x70697477;

// One collision object in the world.
struct Body {
  enum class Kind : uint8_t {
    Static,   // one solid collider without a rigid body
    Rigid,    // a Rigidbody and its solid colliders (one shape, or a compound)
    Trigger,  // one trigger collider; follows its Transform, attached to a Rigidbody or not
  };

  Kind kind = Kind::Static;
  WorldImpl* world = nullptr;
  btCollisionObject* object = nullptr;      // one of the two below: a btRigidBody unless Trigger
  std::optional<btRigidBody> rigidStorage;  // inline, so that bodies of a pool chunk lie together
  std::optional<btCollisionObject> plainStorage;
  std::unique_ptr<btCompoundShape> compound;  // Rigid: made when the colliders need offsets
  std::vector<Collider*> colliders;           // Rigid: in compound child order; else exactly one
  std::vector<Body*> triggers;                // Rigid: trigger bodies attached to this one
  Rigidbody* rigidbody = nullptr;             // Rigid: the owner; Trigger: attached body or null
  Transform* transform = nullptr;             // where the pose comes from
  GameObject* layerObject = nullptr;          // whose layer filters this object
  int layer = 0;
  uint32_t layerSeen = 0;
  uint64_t poseSeen = 0;
  Vector3 scaleSeen{1};
  size_t slot = 0;  // index in WorldImpl::_bodies
  bool inWorld = false;
  bool writeBack = false;  // Rigid: a MovePosition was applied this step

  [[nodiscard]] btRigidBody* rigid() const {
    return rigidStorage ? const_cast<btRigidBody*>(&*rigidStorage) : nullptr;
  }
  void Reset();  // back to the pool: Bullet objects destroyed, lists kept for reuse
  [[nodiscard]] bool IsDynamic() const { return kind == Kind::Rigid && !rigidbody->isKinematic(); }
  // The collider behind a contact's shape index (a compound child index, or -1).
  [[nodiscard]] Collider* ColliderAt(int index) const {
    if (colliders.empty()) return nullptr;
    if (compound && object && object->getCollisionShape() == compound.get())
      return index >= 0 && static_cast<size_t>(index) < colliders.size()
                 ? colliders[static_cast<size_t>(index)]
                 : nullptr;
    return colliders[0];
  }
};

[[nodiscard]] inline Body* BodyOf(const btCollisionObject* object) {
  if (!object || object->getUserIndex() != kBodyTag) return nullptr;
  return static_cast<Body*>(object->getUserPointer());
}

// The Bullet shape of one collider, rebuilt in place when its size or scale changes.
struct ColliderState {
  std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShapeX, btCapsuleShape, btCapsuleShapeZ>
      convex;
  std::vector<float> meshVertices;  // scaled, three floats per vertex
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  btCollisionShape* shape = nullptr;  // the current shape, null when there is none (empty mesh)

  WorldImpl* world = nullptr;  // set while registered
  Body* body = nullptr;        // the body holding it; null while parked (about to leave)
  uint32_t id = 0;             // registration number in its world; 0 while not registered
  size_t slot = 0;             // index in WorldImpl::_colliders
  Vector3 builtScale{0};
  bool dirty = true;  // size, centre or kind changed since the shape was built

  // From a pool of chunks: the shapes of a level's colliders lie together, as Bullet walks them.
  [[nodiscard]] static ColliderState* Acquire();
  static void Release(ColliderState* state);
};

struct JointState {
  WorldImpl* world = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  Rigidbody* bodyA = nullptr;
  Rigidbody* bodyB = nullptr;
};

// Keeps pairs of layers apart, and pairs that can never report or respond (two static colliders,
// a kinematic body against a static one, the parts of one body).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

class WorldImpl {
 public:
  explicit WorldImpl(const PhysicsWorld::Settings& settings);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // Components join and leave.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);  // centre, size or trigger flag
  void AddRigidbody(Rigidbody& rigidbody);
  void RemoveRigidbody(Rigidbody& rigidbody);
  void RigidbodyTypeChanged(Rigidbody& rigidbody);        // kinematic or dynamic
  void RigidbodyPropertiesChanged(Rigidbody& rigidbody);  // mass, gravity, constraints, drag
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void JointChanged(Joint& joint);

  void Step(float dt);
  void DeliverEvents();

  [[nodiscard]] Vector3 gravity() const { return _gravity; }
  void SetGravity(const Vector3& gravity);
  [[nodiscard]] float fixedStep() const { return _lastStep; }

  int OverlapSphere(const Vector3& center, float radius, Collider** results, int maxResults,
                    uint32_t layerMask);
  int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                 Collider** results, int maxResults, uint32_t layerMask);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
               uint32_t layerMask);

  [[nodiscard]] int bodyCount() const { return _world.getNumCollisionObjects(); }
  [[nodiscard]] bool stepping() const { return _stepping; }
  [[nodiscard]] ContactTracker& contacts() { return _contacts; }
  [[nodiscard]] btDiscreteDynamicsWorld& world() { return _world; }

  // Registration number of a collider in its world (0 while it is not in one) and its body.
  [[nodiscard]] static uint32_t RegistrationOf(const Collider& collider);
  [[nodiscard]] static Body* BodyOfCollider(const Collider& collider);

 private:
  friend class QueryRunner;

  Body& NewBody(Body::Kind kind);
  void DeleteBody(Body& body);
  void AddToWorld(Body& body);
  void RemoveFromWorld(Body& body);
  // Applies the body's layer; `force` also when it is unchanged (the shape or the pair rules changed).
  void Refilter(Body& body, bool force = false);
  void RemovePairsOf(btBroadphaseProxy& proxy);
  void ClearContactsOf(btBroadphaseProxy& proxy);  // keeps its pairs, drops their contact points
  Body& MakeSingle(Collider& collider, Body::Kind kind);
  void RebuildSingle(Body& body);
  void ApplyBodyType(Body& body);
  void RebuildRigid(Body& body);
  void BuildShape(Collider& collider);
  void PlaceSingle(Body& body);  // static or trigger body at its collider's pose
  void AttachSolid(Collider& collider);
  void DetachSolid(Collider& collider);
  void AttachTrigger(Body& trigger);
  [[nodiscard]] Rigidbody* FindRigidbody(const Collider& collider) const;
  // The collider is being disabled or destroyed, or an ancestor is being deactivated.
  [[nodiscard]] bool IsLeaving(const Collider& collider) const;
  void FormJoints();
  void BreakJointsOf(Rigidbody& rigidbody);
  void BuildConstraint(Joint& joint);
  void SyncBeforeStep();
  void WriteBackAfterStep();

  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world;
  PairFilter _filter;
  ContactTracker _contacts;

  std::vector<Body*> _bodies;                        // in the world's order, for the per-step walk
  std::vector<std::unique_ptr<Body[]>> _bodyChunks;  // the pool; bodies keep their address
  std::vector<Body*> _freeBodies;
  std::vector<Collider*> _colliders;  // every registered collider, parked ones too
  std::vector<Joint*> _joints;
  std::vector<Collider*> _scratchColliders;  // re-homing; grows at set-up only
  btManifoldArray _scratchManifolds;         // ClearContactsOf; grows at warm-up only
  btAlignedObjectArray<const btDbvtNode*> _queryStack;
  Vector3 _gravity;
  uint32_t _nextColliderId = 1;
  uint32_t _matrixSeen = 0;
  float _lastStep = 0.02f;
  bool _stepping = false;
  bool _jointsPending = false;
};

}  // namespace engine::physics
