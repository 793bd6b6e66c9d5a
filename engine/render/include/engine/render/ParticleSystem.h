#pragma once
// A small particle system: bursts and a steady rate, emitted from a point, sphere, hemisphere or
// cone, moved by a start speed and a gravity factor, coloured and sized over their lifetime, and
// drawn as camera-facing quads (round sparks, or tumbling confetti strips) in one instanced draw.
// Particles live in world space. Simulated in Update with scaled time (or unscaled).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Curves.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Component.h"

namespace engine {

struct FloatRange {
  float min = 0, max = 0;
};

class ParticleSystem final : public Component {
 public:
  enum class Shape : uint8_t { Point, Sphere, Hemisphere, Cone };
  enum class Look : uint8_t { Spark, Confetti };  // round soft dot, or a spinning, tumbling strip

  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 10;
  };

  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;         // radians
    float angularVelocity;  // radians per second
    float tumblePhase;      // confetti: the strip turns over with this phase
    Color color;            // start colour; colour over lifetime multiplies it
  };

  // Main settings (defaults give a short burst of sparks).
  float duration = 1.0f;  // seconds of one cycle
  bool looping = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  FloatRange startLifetime{0.8f, 1.2f};
  FloatRange startSpeed{2, 4};       // metres per second
  FloatRange startSize{0.1f, 0.2f};  // metres
  FloatRange startRotation{0, 360};  // degrees
  FloatRange angularVelocity{0, 0};  // degrees per second
  Color startColor;
  Color startColorAlt;  // each particle picks between startColor and this
  bool randomBetweenColors = false;
  // Confetti: each particle picks one of these when the list is not empty.
  std::vector<Color> palette;
  float gravityModifier = 0;  // times 9.81 m/s^2 downwards
  float drag = 0;             // fraction of speed lost per second
  int maxParticles = 200;

  // Emission.
  float rateOverTime = 0;  // particles per second while emitting
  std::vector<Burst> bursts;

  // Shape.
  Shape shape = Shape::Sphere;
  float shapeRadius = 0.1f;  // metres
  float coneAngle = 25;      // degrees from the cone's axis (the transform's up)

  // Over lifetime (0 at birth, 1 at death).
  Gradient colorOverLifetime;  // empty: unchanged
  Curve sizeOverLifetime;      // empty: unchanged

  // Drawing.
  Look look = Look::Spark;
  TextureId texture = 0;  // 0: the built-in soft dot or plain strip
  uint32_t seed = 0;      // 0: from the object's id

  ~ParticleSystem() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  // Stops emitting; particles in flight finish their life unless `clear`.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  void Emit(int count);
  // Emission on or off without touching the particles already alive.
  void SetEmission(bool on) { _emitting = on; }
  // Advances the simulation by `dt` seconds (Update calls this with the frame's delta).
  void Simulate(float dt);

  [[nodiscard]] bool isPlaying() const { return _playing; }
  [[nodiscard]] bool isEmitting() const { return _playing && _emitting; }
  [[nodiscard]] int particleCount() const { return static_cast<int>(_particles.size()); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return _particles; }
  [[nodiscard]] Color ColorOf(const Particle& p) const;
  [[nodiscard]] float SizeOf(const Particle& p) const;

  [[nodiscard]] static const std::vector<ParticleSystem*>& All() {
    return RenderRegistry<ParticleSystem>::All();
  }

 private:
  friend class RenderRegistry<ParticleSystem>;
  float Next01();
  float Sample(const FloatRange& r) { return r.min + (r.max - r.min) * Next01(); }
  void Spawn();

  std::vector<Particle> _particles;
  float _time = 0;       // seconds into the current cycle
  float _emitCarry = 0;  // fractional particles owed by the rate
  size_t _nextBurst = 0;
  bool _playing = false;
  bool _emitting = true;
  uint32_t _rng = 0;
  size_t _registrySlot = RenderRegistry<ParticleSystem>::kNone;
};

}  // namespace engine
