#pragma once
// The game's confetti: paper pieces in the palette's colours that burst, spin, drift down and
// fade. Made with the burst a screen celebration uses (a hemisphere of slow pieces in front of
// the lens); callers change the bursts, speeds or shape for their own moment.
namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace pitmaw::scene {

engine::ParticleSystem& AddConfetti(engine::GameObject& go);

}  // namespace pitmaw::scene
