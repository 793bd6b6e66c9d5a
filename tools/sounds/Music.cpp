#include "tools/sounds/Music.h"

#include <cmath>

namespace pitmaw::sounds {
namespace {

constexpr double kBeat = 60.0 / kMusicBpm;  // seconds
constexpr double kBar = 4 * kBeat;

struct Chord {
  double pad[3];   // the held chord, around middle C
  double bass[2];  // root and the note the bar walks to on its last off-beat
  double arp[4];   // chord tones an octave up, for the arpeggio
};

// C – G – Am – F.
constexpr Chord kChords[kMusicBars] = {
    {{261.63, 329.63, 392.00}, {65.41, 73.42}, {523.25, 659.25, 783.99, 1046.50}},
    {{196.00, 246.94, 293.66}, {98.00, 123.47}, {392.00, 493.88, 587.33, 783.99}},
    {{220.00, 261.63, 329.63}, {110.00, 98.00}, {440.00, 523.25, 659.25, 880.00}},
    {{174.61, 220.00, 261.63}, {87.31, 98.00}, {349.23, 440.00, 523.25, 698.46}},
};

// Which arpeggio tone plays on each eighth of a bar.
constexpr int kArpPattern[8] = {0, 1, 2, 1, 3, 2, 1, 2};

void Pads(Buffer& b, double start, const Chord& c) {
  for (double f : c.pad)
    // A little longer than the bar, so one chord fades out under the next.
    b.Add(Tone{.start = start,
               .duration = kBar + 0.15,
               .freq = f,
               .wave = Wave::Saw,
               .maxHarmonics = 6,
               .amp = 0.07,
               .env = Envelope{0.12, 0, 0.35},
               .detune = 0.004});
}

void Bass(Buffer& b, double start, const Chord& c) {
  for (int eighth = 0; eighth < 8; ++eighth) {
    const double at = start + eighth * kBeat / 2;
    // Root on the beats, its octave on the off-beats, and a walk to the next chord at the end.
    double f = eighth % 2 ? c.bass[0] * 2 : c.bass[0];
    if (eighth == 7) f = c.bass[1];
    const double length = eighth % 2 ? 0.16 : 0.22;
    b.Add(Tone{.start = at,
               .duration = length,
               .freq = f,
               .wave = Wave::Saw,
               .maxHarmonics = 8,
               .amp = 0.16,
               .env = Envelope{0.004, 1.5, 0.02}});
    b.Add(Tone{.start = at, .duration = length, .freq = f, .amp = 0.14, .env = Envelope{0.004, 1, 0.02}});
  }
}

void Arpeggio(Buffer& b, double start, const Chord& c) {
  for (int eighth = 0; eighth < 8; ++eighth) {
    const double at = start + eighth * kBeat / 2;
    b.Add(Tone{.start = at,
               .duration = 0.24,
               .freq = c.arp[kArpPattern[eighth]],
               .wave = Wave::Triangle,
               .amp = eighth % 2 ? 0.06 : 0.085,
               .env = Envelope{0.003, 2, 0.01}});
  }
}

void Kick(Buffer& b, double at) {
  b.Add(Tone{.start = at,
             .duration = 0.22,
             .freq = 150,
             .freqEnd = 42,
             .amp = 0.55,
             .env = Envelope{0.002, 2, 0.01}});
  b.Add(Noise{.start = at,
              .duration = 0.006,
              .amp = 0.12,
              .env = Envelope{0.0005, 1, 0},
              .lowpass = 4000,
              .seed = 7});
}

void Snare(Buffer& b, double at, uint32_t seed) {
  b.Add(Noise{.start = at,
              .duration = 0.16,
              .amp = 0.33,
              .env = Envelope{0.001, 2.5, 0.01},
              .lowpass = 7000,
              .highpass = 900,
              .seed = seed});
  b.Add(Tone{.start = at,
             .duration = 0.08,
             .freq = 210,
             .freqEnd = 160,
             .amp = 0.18,
             .env = Envelope{0.001, 2, 0.01}});
}

void Hat(Buffer& b, double at, double amp, uint32_t seed) {
  b.Add(Noise{.start = at,
              .duration = 0.045,
              .amp = amp,
              .env = Envelope{0.0005, 3, 0.005},
              .highpass = 7000,
              .seed = seed});
}

void Drums(Buffer& b, double start, int bar) {
  const auto seedBase = static_cast<uint32_t>(1000 + 100 * bar);
  Kick(b, start);
  Kick(b, start + 2 * kBeat);
  if (bar == kMusicBars - 1) Kick(b, start + 3.5 * kBeat);  // a push into the loop's return
  Snare(b, start + kBeat, seedBase + 1);
  Snare(b, start + 3 * kBeat, seedBase + 2);
  for (int eighth = 0; eighth < 8; ++eighth)
    Hat(b, start + eighth * kBeat / 2, eighth % 2 ? 0.12 : 0.07,
        seedBase + 10 + static_cast<uint32_t>(eighth));
}

// The loop's events, starting `offset` seconds into `b`.
void AddLoop(Buffer& b, double offset) {
  for (int bar = 0; bar < kMusicBars; ++bar) {
    const Chord& c = kChords[bar];
    const double start = offset + bar * kBar;
    Pads(b, start, c);
    Bass(b, start, c);
    Arpeggio(b, start, c);
    Drums(b, start, bar);
  }
}

// 120 bpm at 22050 Hz: a beat is exactly 11025 frames, so bars fall on whole frames.
const auto kLoopFrames = static_cast<size_t>(std::llround(kMusicBars * kBar * kRate));

}  // namespace

Buffer RenderMusic() {
  Buffer b(kLoopFrames, true);
  AddLoop(b, 0);
  return b;
}

Buffer RenderMusicPlayedThrough(int loops) {
  Buffer b(kLoopFrames * static_cast<size_t>(loops), false);
  for (int i = 0; i < loops; ++i) AddLoop(b, i * kMusicBars * kBar);
  return b;
}

}  // namespace pitmaw::sounds
