#pragma once
// The simulation of the running game: one world per engine, holding the bodies of every loaded
// scene (the active scene and the resident one). Components join it when they are enabled and
// leave it when they are disabled or destroyed, so a scene unload empties it of that scene's
// bodies; pending events about bodies that left are dropped.
//
// The frame drives it as a FrameSystem: the owner creates it after the Engine and registers it,
//   engine::PhysicsWorld physics;
//   engine.AddSystem(physics);   // and engine.RemoveSystem(physics) before it goes
// FixedStep runs after every FixedUpdate of the fixed step: transforms and layers changed since
// the last step are read, the world steps (locked: no game code runs inside it), and dynamic
// bodies write their poses back. AfterFixedStep then delivers the trigger and collision events
// that step buffered; handlers may move, enable, disable or destroy anything.
#include <cstdint>
#include <memory>

#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics {
class WorldImpl;
}

class Collider;
struct RaycastHit;

class PhysicsWorld final : public FrameSystem {
 public:
  struct Settings {
    Vector3 gravity{0, -9.81f, 0};
    int expectedBodies = 1024;  // sizes Bullet's pools; more bodies only cost a warm-up
  };

  PhysicsWorld() : PhysicsWorld(Settings{}) {}
  explicit PhysicsWorld(const Settings& settings);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world components join: the latest one created, null once it is gone.
  [[nodiscard]] static PhysicsWorld* Current() { return _current; }

  void FixedStep(float dt) override;
  void AfterFixedStep() override;
  [[nodiscard]] int order() const override { return -100; }  // before other fixed-step systems

  [[nodiscard]] Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);

  [[nodiscard]] int OverlapSphere(const Vector3& center, float radius, Collider** results, int maxResults,
                                  uint32_t layerMask);
  [[nodiscard]] int OverlapBox(const Vector3& center, const Vector3& halfExtents,
                               const Quaternion& orientation, Collider** results, int maxResults,
                               uint32_t layerMask);
  [[nodiscard]] bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                             RaycastHit* hit, uint32_t layerMask);

  // Collision objects in the simulation (static colliders, rigid bodies, triggers).
  [[nodiscard]] int bodyCount() const;
  // True while Bullet is stepping; nothing may join or leave the world then.
  [[nodiscard]] bool stepping() const;

  [[nodiscard]] physics::WorldImpl& impl() { return *_impl; }

 private:
  static inline PhysicsWorld* _current = nullptr;
  std::unique_ptr<physics::WorldImpl> _impl;
};

}  // namespace engine
