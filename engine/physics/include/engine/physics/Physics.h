#pragma once
// Physics settings and queries for game code: layers 0-31 and the matrix of which layers collide,
// gravity, and overlap / ray queries that write into the caller's buffer and allocate nothing.
// Queries see the colliders as they were placed by the last physics step (or when they were
// enabled); a transform moved since then is seen at its new place after the next step.
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any
  Vector3 point{0};                // world space, metres
  Vector3 normal{0};               // surface normal at the hit, unit length
  float distance = 0;              // from the ray origin, metres
  [[nodiscard]] Transform* transform() const;
};

// A mask of layers: bit N set means layer N is included.
[[nodiscard]] constexpr uint32_t LayerBit(int layer) { return 1u << static_cast<uint32_t>(layer); }

class Physics {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The collision matrix is shared by every world (a project setting); every layer collides with
  // every layer until the game says otherwise. A change takes effect at the next step.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // The layers that `layer` collides with.
  [[nodiscard]] static uint32_t GetLayerCollisionMask(int layer);
  static void ResetLayerCollisionMatrix();
  // Moves on whenever the matrix changes (the world re-filters its bodies when it moved).
  [[nodiscard]] static uint32_t layerMatrixVersion();

  // Gravity of the current world (metres per second squared); (0, -9.81, 0) by default.
  [[nodiscard]] static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);

  // Whether queries report trigger colliders (true by default).
  [[nodiscard]] static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Colliders touching the sphere, on a layer of `layerMask`, written to `results`; returns how
  // many were written. At most `maxResults` are written; the rest are dropped.
  [[nodiscard]] static int OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results,
                                                 int maxResults, uint32_t layerMask = kAllLayers);
  // The same for an oriented box given by its centre and half extents.
  [[nodiscard]] static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                              Collider** results, int maxResults,
                                              const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                              uint32_t layerMask = kAllLayers);
  // The nearest collider on a layer of `layerMask` along the ray; `direction` need not be unit length.
  [[nodiscard]] static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    RaycastHit& hit, uint32_t layerMask = kAllLayers);
  [[nodiscard]] static bool Raycast(const Vector3& origin, const Vector3& direction,
                                    float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);
};

}  // namespace engine
