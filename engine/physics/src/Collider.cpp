/*
 * Connects collider components to the physics world and checks what their setters accept. Enabling
 * joins the current world; disabling and destruction leave the world recorded in the pooled state,
 * which need not be the current one any more. Changes to a collider go through ShapeChanged, which
 * marks the built shape stale and, while the collider is in a world, tells that world. A rejected
 * value logs a warning and leaves the old one in place.
 */
#include "engine/physics/Collider.h"

#include <cassert>

#include "bullet/BulletWorld.h"
#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

physics::WorldImpl* JoinableWorld(const char* what) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) {
    // One flag serves the whole process, so a scene full of colliders logs a single warning.
    static bool told = false;
    if (!told)
      LogWarning("{} enabled without a PhysicsWorld; create one before the scene to simulate it", what);
    told = true;
    return nullptr;
  }
  return &world->impl();
}

// Zero passes, since BuildShape raises it to a minimum size; infinity and 1e6 itself fail.
bool ValidSize(float v) { return v >= 0 && v < 1e6f; }  // also false for NaN

}  // namespace

Collider::Collider(Kind kind) : _kind(kind), _state(physics::ColliderState::Acquire()) {}

Collider::~Collider() {
  // Must happen before _state is released: the pool asserts that a returning state is in no world.
  if (_state->world) _state->world->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (physics::WorldImpl* world = JoinableWorld("A collider")) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (_state->world) _state->world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == _isTrigger) return;
  _isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
  if (center == _center) return;
  _center = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Set before the world is told, because BuildShape returns early for a clean shape at an
  // unchanged scale. Outside a world the flag simply waits for the next build.
  _state->dirty = true;
  if (_state->world) _state->world->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  const physics::Body* body = _state->body;
  return body ? body->rigidbody : nullptr;
}

void BoxCollider::SetSize(const Vector3& size) {
  // One bad component rejects the whole vector: (1, -1, 1) changes none of the three.
  if (!ValidSize(size.x) || !ValidSize(size.y) || !ValidSize(size.z)) {
    LogWarning("BoxCollider on '{}': size ({}, {}, {}) is not a size; kept ({}, {}, {})", gameObject().name(),
               size.x, size.y, size.z, _size.x, _size.y, _size.z);
    return;
  }
  _size = size;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (!ValidSize(radius)) {
    LogWarning("SphereCollider on '{}': radius {} is not a size; kept {}", gameObject().name(), radius,
               _radius);
    return;
  }
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  if (!ValidSize(radius)) {
    LogWarning("CapsuleCollider on '{}': radius {} is not a size; kept {}", gameObject().name(), radius,
               _radius);
    return;
  }
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!ValidSize(height)) {
    LogWarning("CapsuleCollider on '{}': height {} is not a size; kept {}", gameObject().name(), height,
               _height);
    return;
  }
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    LogWarning("CapsuleCollider on '{}': direction {} is not 0 (x), 1 (y) or 2 (z); kept {}",
               gameObject().name(), axis, _direction);
    return;
  }
  _direction = axis;
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  // Nothing is checked here; BuildShape tests the indices against the vertices and ignores a mesh
  // that fails.
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  ShapeChanged();
}

GameObject& Collision::gameObject() const {
  assert(collider && "Collision without a collider");
  return collider->gameObject();
}

Transform& Collision::transform() const { return gameObject().transform(); }

const ContactPoint& Collision::GetContact(int index) const {
  assert(index >= 0 && index < contactCount && "GetContact index out of range; check contactCount first");
  return contacts[index];
}

}  // namespace engine
