#pragma once
// A tiny additive synthesiser for the game's sound effects and music loop. Everything is plain
// double arithmetic (no libm calls: sine is a polynomial, noise an integer generator), so the
// same source gives the same samples, bit for bit, on every machine that builds it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pitmaw::sounds {

constexpr int kRate = 22050;  // Hz: plenty for short effects, half the size of 44.1 kHz

// sin(2π·turns).
[[nodiscard]] double SinTurns(double turns);
[[nodiscard]] double Frac(double x);

enum class Wave { Sine, Triangle, Square, Saw };

// Amplitude over a note of `duration` seconds: a linear attack, an optional percussive decay
// (1 − t/duration)^decayPower (0 for none), and a linear release at the end.
struct Envelope {
  double attack = 0.002;
  double decayPower = 0;
  double release = 0.01;
};

struct Tone {
  double start = 0;  // seconds
  double duration = 0.1;
  double freq = 440;   // Hz at the start
  double freqEnd = 0;  // Hz at the end (0: no glide); the glide is linear in frequency
  Wave wave = Wave::Sine;
  int maxHarmonics = 40;  // fewer gives a softer, darker tone
  double amp = 0.5;
  Envelope env;
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the frequency
  double detune = 0;        // a second copy this fraction sharper, for width (0: none)
};

struct Noise {
  double start = 0;
  double duration = 0.1;
  double amp = 0.5;
  Envelope env;
  double lowpass = 0;     // Hz at the start (0: none)
  double lowpassEnd = 0;  // Hz at the end (0: same as the start)
  double highpass = 0;    // Hz (0: none)
  uint32_t seed = 1;
};

// Partials of an inharmonic bell or metal strike: frequency ratios and relative amplitudes.
struct Bell {
  double start = 0;
  double duration = 0.5;
  double freq = 1000;
  double amp = 0.5;
  const double* ratios = nullptr;
  const double* gains = nullptr;
  int partials = 0;
  double decayPower = 2;
};

// A mono buffer of `seconds`. With `wrap`, sound past the end continues at the start: a loop
// rendered that way joins seamlessly.
class Buffer {
 public:
  explicit Buffer(double seconds, bool wrap = false);
  explicit Buffer(size_t frames, bool wrap);
  void Add(const Tone& tone);
  void Add(const Noise& noise);
  void Add(const Bell& bell);
  // Scales the whole buffer so its largest magnitude is `peak`.
  void Normalize(double peak);
  [[nodiscard]] const std::vector<double>& samples() const { return _s; }
  [[nodiscard]] size_t size() const { return _s.size(); }

 private:
  void Put(long long index, double value);
  std::vector<double> _s;
  bool _wrap;
};

// Quantised to 16 bits with rounding; values beyond ±1 are clamped.
[[nodiscard]] std::vector<int16_t> ToPcm16(const std::vector<double>& samples);

}  // namespace pitmaw::sounds
