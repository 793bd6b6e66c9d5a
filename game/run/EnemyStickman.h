#pragma once
// One enemy figure standing on the run path. Enemies come in groups (EnemyGroups.h) that the run
// places before its gates; the runner kills those that come within its reach. A killed enemy
// shatters: its figure is hidden, its break effect (the figure in pieces, ShatterEffect.h) is
// left in the scene, and the enemy's object is destroyed at the end of the frame, so a physics
// query of the same frame that still lists its collider reads a live, dead-flagged enemy. An
// immune enemy is never killed and is offered to Kill again on every later frame in reach.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class Stickman;
class ShatterEffect;

class EnemyStickman final : public engine::Component {
 public:
  engine::Transform* breakVfx = nullptr;    // the break effect, a hidden child until the enemy shatters
  engine::GameObject* _impostor = nullptr;  // the visible figure
  bool isAlive = false;                     // set on the first frame; cleared when killed
  bool isImmune = false;                    // the enemy cannot be killed; may be set at any time
  Stickman* figure = nullptr;               // the figure's handles (its look follows isImmune)

  // By the runner's reach test: nothing when immune or already killed; otherwise clears isAlive
  // and shatters.
  void Kill();
  // Hides the figure, moves the break effect to the scene root and shows it (the pieces fly away
  // from the way the enemy faces), then destroys the enemy's object at the end of the frame.
  // Once per enemy.
  void ShatterTarget();
  // For the scene (a control or an animation event): one gem flies from the enemy to the gem
  // counter, and the figure straightens up (local rotation 0 in 0.08 s).
  void KnockTarget();

  [[nodiscard]] bool shattered() const { return _shattered; }

  void Start() override;
  void Update() override;

 private:
  void ApplyLook();
  bool _shattered = false;
  bool _lookImmune = false;  // the look shown: immune or not
};

}  // namespace pitmaw
