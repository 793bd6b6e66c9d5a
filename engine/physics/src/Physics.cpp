/*
 * Holds the process-wide physics settings and forwards scene queries to the current world. The
 * layer matrix lives here and not in a world, so it outlasts worlds; a version counter lets its
 * readers notice a change without comparing rows. Gravity belongs to the world, and queries
 * without one report no hit after a warning that is logged once.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct Settings {
  std::array<uint32_t, Physics::kLayerCount> collides;  // row per layer: the layers it collides with
  // Compared for equality by whoever caches it; it grows on each write, even one that leaves the
  // matrix as it was.
  uint32_t version = 1;
  bool queriesHitTriggers = true;
  Settings() { collides.fill(Physics::kAllLayers); }
};

Settings& settings() {
  // Built on first use, so calls from other static initialisers find it ready.
  static Settings s;
  return s;
}

bool ValidLayer(int layer, const char* what) {
  if (layer >= 0 && layer < Physics::kLayerCount) return true;
  LogError("Physics::{}: layer {} is outside 0-31; ignored", what, layer);
  return false;
}

PhysicsWorld* WorldFor(const char* what) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) {
    // Shared by all callers: only the first function to miss a world is named in the log.
    static bool told = false;
    if (!told) LogWarning("Physics::{}: there is no PhysicsWorld; the query finds nothing", what);
    told = true;
  }
  return world;
}

}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
  auto& rows = settings().collides;
  if (ignore) {
    // Both rows change so that the matrix stays symmetric: ignoring 3 and 5 clears bit 5 in row 3
    // and bit 3 in row 5. Equal layers just touch the same bit twice.
    rows[static_cast<size_t>(a)] &= ~LayerBit(b);
    rows[static_cast<size_t>(b)] &= ~LayerBit(a);
  } else {
    rows[static_cast<size_t>(a)] |= LayerBit(b);
    rows[static_cast<size_t>(b)] |= LayerBit(a);
  }
  ++settings().version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // A bad layer reads as not ignored, while GetLayerCollisionMask below answers 0, meaning it
  // collides with nothing.
  if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
  return (settings().collides[static_cast<size_t>(a)] & LayerBit(b)) == 0;
}

uint32_t Physics::GetLayerCollisionMask(int layer) {
  if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
  return settings().collides[static_cast<size_t>(layer)];
}

void Physics::ResetLayerCollisionMatrix() {
  settings().collides.fill(kAllLayers);
  ++settings().version;
}

uint32_t Physics::layerMatrixVersion() { return settings().version; }

Vector3 Physics::gravity() {
  PhysicsWorld* world = PhysicsWorld::Current();
  // Without a world this is the default of PhysicsWorld::Settings, with no warning.
  return world ? world->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& gravity) {
  // The value is not kept for later: with no world it is dropped.
  if (PhysicsWorld* world = WorldFor("SetGravity")) world->SetGravity(gravity);
}

bool Physics::queriesHitTriggers() { return settings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { settings().queriesHitTriggers = hit; }

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int maxResults,
                                   uint32_t layerMask) {
  PhysicsWorld* world = WorldFor("OverlapSphereNonAlloc");
  return world ? world->OverlapSphere(center, radius, results, maxResults, layerMask) : 0;
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, Collider** results,
                                int maxResults, const Quaternion& orientation, uint32_t layerMask) {
  PhysicsWorld* world = WorldFor("OverlapBoxNonAlloc");
  return world ? world->OverlapBox(center, halfExtents, orientation, results, maxResults, layerMask) : 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask) {
  PhysicsWorld* world = WorldFor("Raycast");
  return world && world->Raycast(origin, direction, maxDistance, &hit, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask) {
  PhysicsWorld* world = WorldFor("Raycast");
  return world && world->Raycast(origin, direction, maxDistance, nullptr, layerMask);
}

}  // namespace engine
