#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

Random::State& Current() {
  static Random::State state = [] {
    Random::State s;
    s.s = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
    return s;
  }();
  return state;
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// splitmix32 spreads a small seed over the whole state so nearby seeds give unrelated streams.
uint32_t SplitMix(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

}  // namespace

void Random::InitState(uint32_t seed) {
  State& st = Current();
  for (auto& word : st.s) word = SplitMix(seed);
  if (st.s == std::array<uint32_t, 4>{}) st.s[0] = 1;  // the all-zero state never leaves zero
}

Random::State Random::GetState() { return Current(); }

void Random::SetState(const State& state) { Current() = state; }

uint32_t Random::NextU32() {
  auto& s = Current().s;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift; the bias for spans this small is far below anything a game sees.
  const uint64_t draw = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vector2 Random::InsideUnitCircle() {
  const float angle = Range(0.0f, 6.2831853f);
  const float radius = std::sqrt(Value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 Random::OnUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float angle = Range(0.0f, 6.2831853f);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::InsideUnitSphere() {
  // Two statements: the operands of one expression are drawn in whichever order the compiler picks.
  const Vector3 direction = OnUnitSphere();
  return direction * std::cbrt(Value());
}

}  // namespace engine
