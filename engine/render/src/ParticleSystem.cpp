/*
 * Runs one effect on the CPU: Update passes a scaled or unscaled time step to Simulate, which
 * first emits from the bursts and the steady rate, then ages and moves the particles. Spawn picks
 * a start in the local space of the shape and turns it into world space, so living particles do
 * not follow the object afterwards. The random draws made here share one generator state, so their
 * order decides how a given seed plays out. The object sits in the render registry between
 * OnEnable and OnDisable.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;  // m/s^2
}

ParticleSystem::~ParticleSystem() { RenderRegistry<ParticleSystem>::Remove(this, _registrySlot); }

void ParticleSystem::Awake() {
  // A private generator: effects must not move the game's shared random sequence.
  _rng = seed != 0 ? seed : (Id().index * 2654435761u) ^ 0x9E3779B9u;
  // xorshift maps zero to zero, so a zero state would make every later draw 0.
  if (_rng == 0) _rng = 1;
  _particles.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::OnEnable() {
  RenderRegistry<ParticleSystem>::Add(this, _registrySlot);
  // Showing the object again replays the effect from the start, as a fresh one would.
  if (playOnAwake) {
    Stop(true);
    Play();
  }
}
void ParticleSystem::OnDisable() { RenderRegistry<ParticleSystem>::Remove(this, _registrySlot); }

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Play() {
  // Restarting a running effect takes a Stop first, as OnEnable does; Stop(false) followed by Play
  // restarts the cycle but keeps the living particles.
  if (_playing) return;
  _playing = true;
  _emitting = true;
  _time = 0;
  _emitCarry = 0;
  _nextBurst = 0;
  // Simulate walks the bursts with a single forward index, so they must be in ascending time.
  std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
  _playing = false;
  if (clear) Clear();
}

float ParticleSystem::Next01() {
  // xorshift32
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
  if (_rng == 0) _rng = seed != 0 ? seed : 0x2545F491u;  // emitted before Awake (tests, templates)
  // Particles over the cap are dropped, not queued for later.
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  const Transform& t = transform();
  Vector3 offset(0), dir(0, 1, 0);
  // A random unit vector.
  const float z = Next01() * 2 - 1;
  const float a = Next01() * 2 * math::kPi;
  // A uniform z with a uniform angle covers the sphere evenly; the max keeps rounding from putting
  // a negative number under the root.
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  const Vector3 unit(r * std::cos(a), z, r * std::sin(a));
  switch (shape) {
    case Shape::Point:
      dir = unit;
      break;
    case Shape::Sphere:
      dir = unit;
      offset = unit * shapeRadius * Next01();
      break;
    case Shape::Hemisphere:
      dir = Vector3(unit.x, std::abs(unit.y), unit.z);
      offset = dir * shapeRadius * Next01();
      break;
    case Shape::Cone: {
      // The root spreads directions evenly over the opening instead of crowding the axis: with a
      // coneAngle of 30, a draw of 0.25 gives 15 degrees.
      const float spread = coneAngle * math::kDeg2Rad * std::sqrt(Next01());
      const float around = Next01() * 2 * math::kPi;
      dir =
          Vector3(std::sin(spread) * std::cos(around), std::cos(spread), std::sin(spread) * std::sin(around));
      const float rr = shapeRadius * std::sqrt(Next01());
      // The same angle serves offset and direction, so a particle starts on the side it leans
      // towards.
      offset = Vector3(std::cos(around) * rr, 0, std::sin(around) * rr);
      break;
    }
  }
  const Quaternion rot = t.rotation();
  Particle p;
  p.position = t.position() + rot * offset;
  p.velocity = rot * dir * Sample(startSpeed);
  p.age = 0;
  // ColorOf and SizeOf divide by the lifetime, so it must stay above zero.
  p.lifetime = std::max(Sample(startLifetime), 1e-3f);
  p.size = Sample(startSize);
  p.rotation = Sample(startRotation) * math::kDeg2Rad;
  p.angularVelocity = Sample(angularVelocity) * math::kDeg2Rad;
  p.tumblePhase = Next01() * 2 * math::kPi;
  if (!palette.empty()) {
    const auto i =
        std::min(static_cast<size_t>(Next01() * static_cast<float>(palette.size())), palette.size() - 1);
    p.color = palette[i];
  } else {
    p.color = randomBetweenColors ? Color::Lerp(startColor, startColorAlt, Next01()) : startColor;
  }
  _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Emission of this cycle.
  if (_playing && _emitting) {
    const float end = _time + dt;
    while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= end) Emit(bursts[_nextBurst++].count);
    // The fraction is carried over: 10 a second at dt 0.25 makes 2.5, so 2 are emitted and 0.5
    // waits; the next step reaches 3.0 and emits 3.
    _emitCarry += rateOverTime * dt;
    const int due = static_cast<int>(_emitCarry);
    _emitCarry -= static_cast<float>(due);
    Emit(due);
    _time = end;
    if (_time >= duration) {
      if (looping) {
        // The overshoot is kept: with a duration of 2, a time of 2.1 becomes 0.1, and bursts due
        // by 0.1 in the new cycle fire in this same step.
        _time = duration > 0 ? std::fmod(_time, duration) : 0;
        _nextBurst = 0;
        while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= _time)
          Emit(bursts[_nextBurst++].count);
      } else {
        // Only emission ends here; living particles go on moving below until they expire.
        _playing = false;
      }
    }
  }
  // Motion; the dead are swapped out.
  const Vector3 gravity(0, -kGravity * gravityModifier, 0);
  // Clamped so that strong drag stops a particle and does not reverse it: drag 5 at dt 0.25 would
  // give -0.25.
  const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put because the particle moved in from the back has not been aged yet.
      // Particle order is not preserved.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    p.tumblePhase += dt * 6.0f;  // about one turn a second
    ++i;
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const Color over = colorOverLifetime.Evaluate(p.age / p.lifetime);
  return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

}  // namespace engine
