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
class PlayerStickman;
class ShatterEffect;
}  // namespace pitmaw

namespace pitmaw::bench {

// The run frame the benchmark measures and the showcase photographs: the run stage seen from
// the camera riding with the runner (the game's PlayerStickman, walking down the path, steering,
// throwing the weapons it was handed at its own rhythm and running its reach test every frame),
// 300 projectiles of every kind in flight ahead of it, and waves of 200 enemies (and the immune
// ones among them) placed ahead of the runner that a reach front sweeping the path at kFrontSpeed
// shatters: the runner's box test, run over the whole crowd in about a second, so that for most
// of a second all 200 are in pieces at once.
class RunFrame {
 public:
  static constexpr int kProjectiles = 300;
  static constexpr int kEnemies = 200;
  static constexpr float kFrontSpeed = 160;  // metres per second
  // Weapons the runner is handed, per kind, and the seconds between its firing steps: enough for
  // any measured stretch of the walk.
  static constexpr int kRunnerWeaponsPerKind = 400;
  static constexpr float kRunnerFireRate = 0.2f;

  RunFrame();
  // Places a fresh wave of enemies when the last one is gone; true when it did (a frame that
  // builds 200 enemies is not a run frame: measure around it).
  bool PrepareWave();
  // The game's part of a frame, done before engine.Frame: throws and the reach test.
  void Tick(float dt);
  [[nodiscard]] const RunStage& stage() const { return _stage; }
  [[nodiscard]] const PlayerStickman& runner() const { return *_runner; }

  [[nodiscard]] int projectilesInFlight() const { return static_cast<int>(_inFlight.size()); }
  [[nodiscard]] int shattering() const;
  // Enemies that can still be killed.
  [[nodiscard]] int enemiesStanding() const;

 private:
  RunStage _stage;
  PlayerStickman* _runner = nullptr;
  std::vector<engine::Ref<engine::GameObject>> _groups;
  std::vector<double> _inFlight;  // when each thrown projectile goes back to the pool
  float _front = 0;               // z of the reach front
  int _nextKind = 0;
  std::vector<engine::Collider*> _hits;
  std::vector<engine::Ref<ShatterEffect>> _effects;
};

}  // namespace pitmaw::bench
