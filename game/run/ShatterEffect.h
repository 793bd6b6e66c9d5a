#pragma once
// What is left of a shattered enemy: its figure broken into six pieces (head, torso, two arms,
// two legs) that take the pose the figure had, fly apart as rigid bodies on kLayerDebris, tumble
// for kScatterSeconds, shrink away over kFadeSeconds and are then destroyed with the effect, with
// a puff of dust where the figure stood. The effect is built hidden with its figure (an enemy's
// breakVfx) and outlives it once shown.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/run/Stickman.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace pitmaw {

class ShatterEffect final : public engine::Component {
 public:
  static constexpr float kScatterSeconds = 1.1f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int kPieceCount = 6;

  struct Piece {
    engine::Rigidbody* body = nullptr;
    engine::Transform* visual = nullptr;  // the piece's parts, shrunk as it fades
    // The figure's bones the piece is made of: the first places the piece, the second (if any)
    // is a part it carries along (a forearm, a shin, the pelvis), in the pose the figure had.
    StickmanBone bone = StickmanBone::Spine;
    StickmanBone second = StickmanBone::Spine;
    bool hasSecond = false;
    engine::MeshRenderer* part = nullptr;
    engine::MeshRenderer* secondPart = nullptr;
  };
  std::array<Piece, kPieceCount> pieces{};
  engine::Ref<Stickman> figure;  // whose pose the pieces take

  // Shows the pieces in the figure's current pose and throws them apart, mostly along `push`
  // (metres per second) and upwards. The effect must be shown (active) already.
  void Scatter(const engine::Vector3& push);
  // The figure's look changed (an enemy made immune): the pieces take the new look's meshes.
  void ApplyLook(const StickmanLook& look);

  [[nodiscard]] bool scattered() const { return _scattered; }
  [[nodiscard]] float age() const { return _age; }

  void Update() override;

 private:
  bool _scattered = false;
  float _age = 0;
};

// Builds a hidden shatter effect for `figure` under `parent` (the enemy), sized like the figure.
ShatterEffect& BuildShatterEffect(Stickman& figure, engine::Transform& parent);

}  // namespace pitmaw
