#pragma once
// Scenes of the end phase's pieces, shared by the run benchmark and the showcase that
// photographs them: a stretch of run path with its light, camera and fog, crowds of enemy groups,
// projectiles thrown the way the runner throws them, and stickman figures.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "game/run/WeaponType.h"

namespace engine {
class Camera;
class Collider;
class Transform;
}  // namespace engine

namespace pitmaw::bench {

// The run's look: sky, fog, sun, and a long path floor (a static box whose top is at y = 0).
struct RunStage {
  engine::Camera* camera = nullptr;
  engine::GameObject* floor = nullptr;
};
RunStage BuildRunStage(const engine::Vector3& cameraPosition, const engine::Vector3& lookAt,
                       float fieldOfView = 60);

// Points the camera at `target` from where it is.
void Aim(engine::Camera& camera, const engine::Vector3& target);

// Groups of the registered group templates, in rows of three groups 6 m apart from z = `startZ`
// on, until they hold `count` enemies that can be killed (immune ones come on top); returns the
// group roots.
std::vector<engine::GameObject*> PlaceEnemyCrowd(int count, float startZ);

// Throws a projectile of `type` from `from` to `to` as the runner does: a pool spawn, one jump of
// height 5 over `seconds`, the explosion shown where an explosive one lands, and the return to
// the pool 0.1 s (plain) or 0.6 s (explosive) after it lands (the runner's 0.5 s and 1 s for its
// 0.4 s throws). Null when the pool gave nothing.
engine::GameObject* ThrowProjectile(WeaponType type, const engine::Vector3& from, const engine::Vector3& to,
                                    float seconds = 0.4f);

// Registers the game's templates (level objects, weapons, projectiles, enemies) once.
void RegisterGameTemplates();

}  // namespace pitmaw::bench

namespace pitmaw {
class ShatterEffect;
}

namespace pitmaw::bench {

// The run frame the benchmark measures and the showcase photographs: the run stage seen from
// the runner's camera, the runner walking and throwing, 300 projectiles of every kind in flight
// down the path, and waves of 200 enemies (and the immune ones among them) that a reach front
// sweeping the path at kFrontSpeed shatters: the runner's box test, run over the whole crowd in
// about a second, so that for most of a second all 200 are in pieces at once.
class RunFrame {
 public:
  static constexpr int kProjectiles = 300;
  static constexpr int kEnemies = 200;
  static constexpr float kFrontSpeed = 160;  // metres per second

  RunFrame();
  // Places a fresh wave of enemies when the last one is gone; true when it did (a frame that
  // builds 200 enemies is not a run frame: measure around it).
  bool PrepareWave();
  // The game's part of a frame, done before engine.Frame: throws and the reach test.
  void Tick(float dt);
  [[nodiscard]] const RunStage& stage() const { return _stage; }

  [[nodiscard]] int projectilesInFlight() const { return static_cast<int>(_inFlight.size()); }
  [[nodiscard]] int shattering() const;
  // Enemies that can still be killed.
  [[nodiscard]] int enemiesStanding() const;

 private:
  RunStage _stage;
  std::vector<engine::Ref<engine::GameObject>> _groups;
  std::vector<double> _inFlight;  // when each thrown projectile goes back to the pool
  float _front = 0;               // z of the reach front
  int _nextKind = 0;
  std::vector<engine::Collider*> _hits;
  std::vector<engine::Ref<ShatterEffect>> _effects;
};

}  // namespace pitmaw::bench
