#pragma once
// What is left of a shattered enemy: its figure broken into six pieces (head, torso, two arms,
// two legs) that take the pose the figure had, fly apart as rigid bodies on kLayerDebris, tumble
// for kScatterSeconds, shrink away over kFadeSeconds and are then destroyed with the effect, with
// a puff of dust where the figure stood. A piece that has come to rest, and every piece once the
// fading starts, leaves the simulation and lies where it is: a crowd in pieces costs the physics
// only while its pieces fly. The effect is built hidden with its figure (an enemy's breakVfx) and
// outlives it once shown.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "game/run/Stickman.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace pitmaw {

class ShatterEffect final : public engine::Component {
 public:
  static constexpr float kScatterSeconds = 0.9f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int kPieceCount = 6;

  // A piece at least this old whose speeds fall below these has come to rest.
  static constexpr float kRestAfter = 0.35f;        // seconds
  static constexpr float kRestSpeed = 0.5f;         // metres per second
  static constexpr float kRestAngularSpeed = 2.0f;  // radians per second

  struct Piece {
    engine::Rigidbody* body = nullptr;
    engine::Collider* shape = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    // The bone that places the piece; the piece carries the part below it too (a forearm, a shin,
    // the pelvis), straightened: a piece tumbling through the air shows no joint's angle.
    StickmanBone bone = StickmanBone::Spine;
  };
  std::array<Piece, kPieceCount> pieces{};
  engine::Ref<Stickman> figure;  // whose pose the pieces take

  // Shows the pieces in the figure's current pose and throws them apart, mostly along `push`
  // (metres per second) and upwards. The effect must be shown (active) already.
  void Scatter(const engine::Vector3& push);
  // The figure's look changed (an enemy made immune): the pieces take the new look's meshes.
  void ApplyLook(const StickmanLook& look);

  [[nodiscard]] bool scattered() const { return _scattered; }
  // Whether the piece still takes part in the simulation.
  [[nodiscard]] static bool Simulated(const Piece& piece);
  [[nodiscard]] float age() const { return _age; }

  void Update() override;

 private:
  static void Settle(Piece& piece);
  bool _scattered = false;
  float _age = 0;
};

// The six pieces' meshes of a look, baked once and shared like the figure's parts.
[[nodiscard]] const std::array<engine::MeshPtr, ShatterEffect::kPieceCount>& ShatterPieceMeshes(
    const StickmanLook& look);

// Builds a hidden shatter effect for `figure` under `parent` (the enemy), sized like the figure.
ShatterEffect& BuildShatterEffect(Stickman& figure, engine::Transform& parent);

}  // namespace pitmaw
