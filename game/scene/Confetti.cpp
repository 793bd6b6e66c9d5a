/*
 * Adds a particle system to the given object, sets it up as a shower of confetti and returns it,
 * so the caller can adjust the values.
 */
#include "game/scene/Confetti.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/scene/SceneWidgets.h"

namespace pitmaw::scene {

engine::ParticleSystem& AddConfetti(engine::GameObject& go) {
  auto& confetti = go.AddComponent<engine::ParticleSystem>();
  confetti.look = engine::ParticleSystem::Look::Confetti;
  confetti.duration = 1.5f;
  // 110 pieces and 70 more 0.3 s later make 180, under the cap of 200; larger bursts need a higher
  // maxParticles.
  confetti.bursts = {{0, 110}, {0.3f, 70}};
  confetti.startLifetime = {2.0f, 3.0f};
  confetti.startSpeed = {2.0f, 5.0f};
  confetti.startSize = {0.22f, 0.36f};
  confetti.angularVelocity = {-360, 360};
  confetti.gravityModifier = 0.25f;
  confetti.drag = 0.8f;
  confetti.shape = engine::ParticleSystem::Shape::Hemisphere;
  confetti.shapeRadius = 2.5f;
  confetti.maxParticles = 200;
  confetti.palette = {palette::kYellow, palette::kRed,    palette::kBlue,
                      palette::kGreen,  palette::kPurple, palette::kOrange};
  return confetti;
}

}  // namespace pitmaw::scene
