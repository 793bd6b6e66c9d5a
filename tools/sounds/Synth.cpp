#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace pitmaw::sounds {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kNyquistUse = 0.45 * kRate;  // harmonics above this are left out (no aliasing)

double EnvelopeAt(const Envelope& e, double t, double duration) {
  double v = 1;
  if (e.attack > 0 && t < e.attack) v *= t / e.attack;
  if (e.decayPower > 0) {
    const double u = std::max(0.0, 1.0 - t / duration);
    double p = 1;
    // Integer and half-integer powers are enough for envelopes; done by multiplication.
    for (int i = 0; i < static_cast<int>(e.decayPower); ++i) p *= u;
    if (e.decayPower - static_cast<int>(e.decayPower) > 0.25) p *= std::sqrt(u);  // sqrt is exact in IEEE
    v *= p;
  }
  if (e.release > 0 && duration - t < e.release) v *= std::max(0.0, (duration - t) / e.release);
  return v;
}

// One sample of a band-limited wave at `phase` turns with `harmonics` partials.
double WaveAt(Wave wave, double phase, int harmonics) {
  switch (wave) {
    case Wave::Sine:
      return SinTurns(phase);
    case Wave::Triangle: {
      double v = 0;
      for (int k = 1, sign = 1; k <= harmonics; k += 2, sign = -sign)
        v += sign * SinTurns(k * phase) / (static_cast<double>(k) * k);
      return v * 0.8105694691387022;  // 8/π²: peak 1
    }
    case Wave::Square: {
      double v = 0;
      for (int k = 1; k <= harmonics; k += 2) v += SinTurns(k * phase) / k;
      return v * 0.7853981633974483 / 1.18;  // π/4, then headroom for the Gibbs overshoot
    }
    case Wave::Saw: {
      double v = 0;
      for (int k = 1; k <= harmonics; ++k) v += SinTurns(k * phase) / k;
      return v * 0.6366197723675814 / 1.18;  // 2/π, with headroom
    }
  }
  return 0;
}

// One-pole coefficient for a cut-off in Hz (the bilinear estimate, no exp needed).
double PoleCoefficient(double cutoff) {
  const double w = kTwoPi * cutoff / kRate;
  return w / (1.0 + w);
}

}  // namespace

double Frac(double x) { return x - std::floor(x); }

double SinTurns(double turns) {
  // Reduce to [-1/4, 1/4] turn, where an odd Taylor polynomial of degree 13 is within 1e-9.
  double x = Frac(turns);
  if (x < 0.25) {
  } else if (x < 0.75) {
    x = 0.5 - x;
  } else {
    x = x - 1.0;
  }
  const double y = x * kTwoPi;
  const double y2 = y * y;
  double r = 1.0 / 6227020800.0;  // 1/13!
  r = r * -y2 + 1.0 / 39916800.0;
  r = r * -y2 + 1.0 / 362880.0;
  r = r * -y2 + 1.0 / 5040.0;
  r = r * -y2 + 1.0 / 120.0;
  r = r * -y2 + 1.0 / 6.0;
  r = r * -y2 + 1.0;
  return r * y;
}

Buffer::Buffer(double seconds, bool wrap)
    : Buffer(static_cast<size_t>(std::llround(seconds * kRate)), wrap) {}
Buffer::Buffer(size_t frames, bool wrap) : _s(frames, 0.0), _wrap(wrap) {}

void Buffer::Put(long long index, double value) {
  const auto n = static_cast<long long>(_s.size());
  if (_wrap) index %= n;
  if (index >= 0 && index < n) _s[static_cast<size_t>(index)] += value;
}

void Buffer::Add(const Tone& t) {
  const auto first = std::llround(t.start * kRate);
  const auto count = std::llround(t.duration * kRate);
  const double top = std::max(t.freq, t.freqEnd) * (1.0 + t.vibratoDepth) * (1.0 + t.detune);
  const int harmonics = std::clamp(static_cast<int>(kNyquistUse / top), 1, t.maxHarmonics);
  double phase = 0;
  double phase2 = 0.25;  // the detuned copy starts a quarter turn on, so the two never cancel
  double vibPhase = 0;
  for (long long i = 0; i < count; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
    double f = t.freqEnd > 0 ? t.freq + (t.freqEnd - t.freq) * u : t.freq;
    if (t.vibratoHz > 0) {
      f *= 1.0 + t.vibratoDepth * SinTurns(vibPhase);
      vibPhase = Frac(vibPhase + t.vibratoHz / kRate);
    }
    double v = WaveAt(t.wave, phase, harmonics);
    if (t.detune > 0) {
      v = 0.5 * (v + WaveAt(t.wave, phase2, harmonics));
      phase2 = Frac(phase2 + f * (1.0 + t.detune) / kRate);
    }
    phase = Frac(phase + f / kRate);
    Put(first + i, v * t.amp * EnvelopeAt(t.env, time, t.duration));
  }
}

void Buffer::Add(const Noise& n) {
  const auto first = std::llround(n.start * kRate);
  const auto count = std::llround(n.duration * kRate);
  uint32_t state = n.seed ? n.seed : 1;
  double low = 0;
  double low2 = 0;
  double slow = 0;  // the low band removed by the high-pass
  const double hp = n.highpass > 0 ? PoleCoefficient(n.highpass) : 0;
  for (long long i = 0; i < count; ++i) {
    // xorshift32: white noise from integers alone.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    double x = static_cast<double>(state) / 2147483648.0 - 1.0;
    if (n.highpass > 0) {
      slow += hp * (x - slow);
      x -= slow;
    }
    if (n.lowpass > 0) {
      const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
      const double cutoff = n.lowpassEnd > 0 ? n.lowpass + (n.lowpassEnd - n.lowpass) * u : n.lowpass;
      // Two poles (12 dB an octave): one is too gentle to make a rumble sound dark.
      const double a = PoleCoefficient(cutoff);
      low += a * (x - low);
      low2 += a * (low - low2);
      x = low2;
    }
    const double time = static_cast<double>(i) / kRate;
    Put(first + i, x * n.amp * EnvelopeAt(n.env, time, n.duration));
  }
}

void Buffer::Add(const Bell& b) {
  for (int p = 0; p < b.partials; ++p) {
    Tone t;
    t.start = b.start;
    // Higher partials die sooner, as in struck metal.
    t.duration = b.duration / (1.0 + 0.35 * p);
    t.freq = b.freq * b.ratios[p];
    if (t.freq > kNyquistUse) continue;
    t.amp = b.amp * b.gains[p];
    t.env = Envelope{0.001, b.decayPower, 0.005};
    Add(t);
  }
}

void Buffer::Normalize(double peak) {
  double top = 0;
  for (double v : _s) top = std::max(top, std::abs(v));
  if (top <= 0) return;
  const double k = peak / top;
  for (double& v : _s) v *= k;
}

std::vector<int16_t> ToPcm16(const std::vector<double>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = std::clamp(samples[i], -1.0, 1.0) * 32767.0;
    out[i] = static_cast<int16_t>(std::floor(v + 0.5));
  }
  return out;
}

}  // namespace pitmaw::sounds
