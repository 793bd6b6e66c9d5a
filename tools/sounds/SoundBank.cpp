#include "tools/sounds/SoundBank.h"

#include <cstdio>
#include <fstream>
#include <functional>

#include "tools/sounds/Music.h"
#include "tools/sounds/Synth.h"

namespace pitmaw::sounds {
namespace {

// Equal-tempered notes used below (Hz).
constexpr double C4 = 261.63, D4 = 293.66, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00;
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, B5 = 987.77;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98, B6 = 1975.53, C7 = 2093.00;

// Struck metal: ratios of a thin bar's modes, softened so it reads as a clink, not a gong.
constexpr double kMetalRatios[] = {1.0, 2.76, 5.40, 8.93};
constexpr double kMetalGains[] = {1.0, 0.55, 0.30, 0.15};
// Glass: close to harmonic, with a bright second partial.
constexpr double kGlassRatios[] = {1.0, 2.0, 3.01, 4.2};
constexpr double kGlassGains[] = {1.0, 0.5, 0.25, 0.12};

Envelope Pluck(double power) { return Envelope{0.002, power, 0.005}; }

// The hole swallowing a small object: a round pop falling in pitch, with a soft click on top.
Buffer ItemCollect() {
  Buffer b(0.14);
  b.Add(Tone{.duration = 0.13, .freq = 560, .freqEnd = 150, .amp = 0.8, .env = Pluck(2)});
  b.Add(Tone{.duration = 0.06, .freq = 1120, .freqEnd = 400, .amp = 0.15, .env = Pluck(2)});
  b.Add(Noise{.duration = 0.012, .amp = 0.25, .env = Pluck(1), .lowpass = 3000, .seed = 11});
  return b;
}

// A bonus object: the pop, then a two-note sparkle.
Buffer BonusItemCollect() {
  Buffer b(0.36);
  b.Add(Tone{.duration = 0.10, .freq = 620, .freqEnd = 200, .amp = 0.7, .env = Pluck(2)});
  b.Add(Tone{
      .start = 0.06, .duration = 0.16, .freq = E6, .wave = Wave::Triangle, .amp = 0.35, .env = Pluck(2)});
  b.Add(Tone{
      .start = 0.13, .duration = 0.22, .freq = B6, .wave = Wave::Triangle, .amp = 0.30, .env = Pluck(2)});
  return b;
}

// A coin landing in the counter: the classic two-step square chirp.
Buffer Coin() {
  Buffer b(0.34);
  b.Add(Tone{.duration = 0.07,
             .freq = B5,
             .wave = Wave::Square,
             .maxHarmonics = 7,
             .amp = 0.5,
             .env = Envelope{0.002, 0, 0.004}});
  b.Add(Tone{.start = 0.07,
             .duration = 0.27,
             .freq = E6,
             .wave = Wave::Square,
             .maxHarmonics = 5,
             .amp = 0.5,
             .env = Pluck(1.5)});
  return b;
}

// A gem: a glassy chime of two notes a fifth apart.
Buffer Gem() {
  Buffer b(0.6);
  b.Add(Bell{
      .duration = 0.5, .freq = G6, .amp = 0.45, .ratios = kGlassRatios, .gains = kGlassGains, .partials = 4});
  b.Add(Bell{.start = 0.08,
             .duration = 0.52,
             .freq = C7,
             .amp = 0.4,
             .ratios = kGlassRatios,
             .gains = kGlassGains,
             .partials = 4});
  return b;
}

// A button press: a short tick with a little body.
Buffer ButtonClick() {
  Buffer b(0.05);
  b.Add(Noise{.duration = 0.006, .amp = 0.6, .env = Pluck(1), .lowpass = 6000, .highpass = 800, .seed = 5});
  b.Add(Tone{.duration = 0.035, .freq = 1700, .freqEnd = 1200, .amp = 0.5, .env = Pluck(3)});
  return b;
}

// A wooden tick-tock, as of a clock.
void TickTock(Buffer& b, double at, double gap) {
  b.Add(Tone{.start = at, .duration = 0.05, .freq = 1250, .amp = 0.55, .env = Pluck(4)});
  b.Add(Noise{.start = at, .duration = 0.01, .amp = 0.3, .env = Pluck(1), .lowpass = 5000, .seed = 21});
  b.Add(Tone{.start = at + gap, .duration = 0.05, .freq = 880, .amp = 0.55, .env = Pluck(4)});
  b.Add(Noise{.start = at + gap, .duration = 0.01, .amp = 0.3, .env = Pluck(1), .lowpass = 4000, .seed = 22});
}

// A quick rising major arpeggio of plucked triangle notes.
void Arpeggio(Buffer& b, double at, std::initializer_list<double> notes, double gap, double length,
              double amp) {
  double t = at;
  for (double f : notes) {
    b.Add(
        Tone{.start = t, .duration = length, .freq = f, .wave = Wave::Triangle, .amp = amp, .env = Pluck(2)});
    t += gap;
  }
}

// More time bought: tick-tock, then a bright chime.
Buffer UpgradeTimer() {
  Buffer b(0.62);
  TickTock(b, 0.0, 0.12);
  Arpeggio(b, 0.25, {C6, E6, G6}, 0.05, 0.26, 0.3);
  return b;
}

// More power: a rising buzz that opens up, capped with a sparkle.
Buffer UpgradePower() {
  Buffer b(0.55);
  b.Add(Tone{.duration = 0.36,
             .freq = 170,
             .freqEnd = 700,
             .wave = Wave::Saw,
             .maxHarmonics = 12,
             .amp = 0.45,
             .env = Envelope{0.01, 0, 0.05},
             .vibratoHz = 18,
             .vibratoDepth = 0.03});
  b.Add(Tone{.duration = 0.36, .freq = 340, .freqEnd = 1400, .amp = 0.2, .env = Envelope{0.01, 0, 0.05}});
  Arpeggio(b, 0.33, {G6, C7}, 0.05, 0.17, 0.25);
  return b;
}

// A bigger hole: a swelling whoosh over a rising tone, landing on a soft thump.
Buffer UpgradeSize() {
  Buffer b(0.62);
  b.Add(Noise{.duration = 0.42,
              .amp = 0.5,
              .env = Envelope{0.3, 0, 0.1},
              .lowpass = 400,
              .lowpassEnd = 3500,
              .seed = 31});
  b.Add(Tone{.duration = 0.42,
             .freq = 110,
             .freqEnd = 330,
             .wave = Wave::Triangle,
             .amp = 0.4,
             .env = Envelope{0.25, 0, 0.08}});
  b.Add(Tone{.start = 0.40, .duration = 0.2, .freq = 140, .freqEnd = 50, .amp = 0.7, .env = Pluck(2)});
  b.Add(
      Tone{.start = 0.40, .duration = 0.2, .freq = E5, .wave = Wave::Triangle, .amp = 0.2, .env = Pluck(2)});
  return b;
}

// The timer powerup: quickening ticks and a bell.
Buffer PowerupTimer() {
  Buffer b(0.75);
  const double ticks[] = {0.0, 0.11, 0.20, 0.27, 0.32};
  for (int i = 0; i < 5; ++i)
    b.Add(Tone{
        .start = ticks[i], .duration = 0.04, .freq = i % 2 ? 900.0 : 1250.0, .amp = 0.5, .env = Pluck(4)});
  b.Add(Bell{.start = 0.37,
             .duration = 0.38,
             .freq = C6,
             .amp = 0.4,
             .ratios = kGlassRatios,
             .gains = kGlassGains,
             .partials = 4});
  return b;
}

// The magnet: a warbling electric hum that rises and fades.
Buffer PowerupMagnet() {
  Buffer b(0.7);
  b.Add(Tone{.duration = 0.68,
             .freq = 200,
             .freqEnd = 420,
             .wave = Wave::Square,
             .maxHarmonics = 9,
             .amp = 0.35,
             .env = Envelope{0.04, 0, 0.25},
             .vibratoHz = 11,
             .vibratoDepth = 0.06});
  b.Add(Tone{.duration = 0.68,
             .freq = 400,
             .freqEnd = 840,
             .amp = 0.25,
             .env = Envelope{0.04, 0, 0.25},
             .vibratoHz = 11,
             .vibratoDepth = 0.06});
  return b;
}

// Something unlocked: a sparkling four-note arpeggio with a shimmer.
Buffer Unlock() {
  Buffer b(0.72);
  Arpeggio(b, 0.0, {C6, E6, G6, C7}, 0.07, 0.45, 0.3);
  b.Add(Noise{.start = 0.05,
              .duration = 0.5,
              .amp = 0.08,
              .env = Envelope{0.1, 2, 0.05},
              .highpass = 6000,
              .seed = 41});
  return b;
}

// A brassy note: band-limited saw with a gentle swell and a little vibrato.
void Brass(Buffer& b, double at, double length, double f, double amp) {
  b.Add(Tone{.start = at,
             .duration = length,
             .freq = f,
             .wave = Wave::Saw,
             .maxHarmonics = 9,
             .amp = amp,
             .env = Envelope{0.02, 0, 0.06},
             .vibratoHz = 5.5,
             .vibratoDepth = 0.006,
             .detune = 0.003});
}

// Level won: a short fanfare rising to a held major chord.
Buffer Success() {
  Buffer b(1.5);
  Brass(b, 0.00, 0.12, G4, 0.4);
  Brass(b, 0.13, 0.12, C5, 0.4);
  Brass(b, 0.26, 0.12, E5, 0.4);
  for (double f : {C5, E5, G5}) Brass(b, 0.40, 1.05, f, 0.3);
  b.Add(Tone{.start = 0.40,
             .duration = 1.05,
             .freq = C4,
             .wave = Wave::Triangle,
             .amp = 0.35,
             .env = Envelope{0.02, 0, 0.3}});
  b.Add(Noise{.start = 0.40, .duration = 0.6, .amp = 0.12, .env = Pluck(2), .highpass = 5000, .seed = 51});
  return b;
}

// Level lost: a falling "wah-wah" of three notes, the last one long and wavering.
Buffer Fail() {
  Buffer b(1.3);
  const double notes[] = {G4, F4, E4};
  for (int i = 0; i < 3; ++i)
    b.Add(Tone{.start = 0.3 * i,
               .duration = 0.28,
               .freq = notes[i],
               .freqEnd = notes[i] * 0.97,
               .wave = Wave::Saw,
               .maxHarmonics = 6,
               .amp = 0.45,
               .env = Envelope{0.03, 0, 0.08}});
  b.Add(Tone{.start = 0.9,
             .duration = 0.4,
             .freq = D4 * 0.94,
             .freqEnd = C4 * 0.92,
             .wave = Wave::Saw,
             .maxHarmonics = 6,
             .amp = 0.45,
             .env = Envelope{0.03, 0, 0.15},
             .vibratoHz = 6,
             .vibratoDepth = 0.02});
  return b;
}

// The hole grows a size step: an upward bloop over a sub thump.
Buffer SizeUp() {
  Buffer b(0.3);
  b.Add(Tone{.duration = 0.18,
             .freq = 280,
             .freqEnd = 900,
             .wave = Wave::Triangle,
             .amp = 0.55,
             .env = Envelope{0.005, 0, 0.06}});
  b.Add(Tone{.duration = 0.25, .freq = 90, .freqEnd = 45, .amp = 0.5, .env = Pluck(2)});
  b.Add(Tone{
      .start = 0.12, .duration = 0.16, .freq = A4 * 2, .wave = Wave::Triangle, .amp = 0.2, .env = Pluck(2)});
  return b;
}

// A weapon thrown: air rushing past, rising then falling.
Buffer WeaponThrow() {
  Buffer b(0.28);
  b.Add(Noise{.duration = 0.14,
              .amp = 0.6,
              .env = Envelope{0.1, 0, 0.02},
              .lowpass = 600,
              .lowpassEnd = 2600,
              .seed = 61});
  b.Add(Noise{.start = 0.14,
              .duration = 0.14,
              .amp = 0.6,
              .env = Pluck(1.5),
              .lowpass = 2600,
              .lowpassEnd = 500,
              .seed = 62});
  return b;
}

// A weapon hitting: a dull thud and a short crack.
Buffer WeaponImpact() {
  Buffer b(0.26);
  b.Add(Tone{.duration = 0.18, .freq = 160, .freqEnd = 55, .amp = 0.8, .env = Pluck(2)});
  b.Add(Noise{.duration = 0.08, .amp = 0.5, .env = Pluck(2), .lowpass = 4000, .seed = 71});
  return b;
}

// An explosive landing: a low boom with a rumbling tail.
Buffer Explosion() {
  Buffer b(0.9);
  b.Add(Noise{.duration = 0.88,
              .amp = 0.9,
              .env = Envelope{0.003, 2.5, 0.05},
              .lowpass = 2500,
              .lowpassEnd = 300,
              .seed = 81});
  b.Add(Tone{.duration = 0.45, .freq = 90, .freqEnd = 30, .amp = 0.7, .env = Pluck(2)});
  return b;
}

// Swallowed weapons, light to heavy: a metal clink falling in pitch as the weapon grows.
Buffer WeaponCollect(double freq, double length, double thud) {
  Buffer b(length + 0.02);
  b.Add(Bell{.duration = length,
             .freq = freq,
             .amp = 0.5,
             .ratios = kMetalRatios,
             .gains = kMetalGains,
             .partials = 4,
             .decayPower = 3});
  if (thud > 0) b.Add(Tone{.duration = 0.14, .freq = 150, .freqEnd = 60, .amp = thud, .env = Pluck(2)});
  return b;
}

// The fortune wheel's peg: a tiny plastic tick.
Buffer WheelTick() {
  Buffer b(0.03);
  b.Add(Noise{.duration = 0.004, .amp = 0.5, .env = Pluck(1), .highpass = 2000, .seed = 91});
  b.Add(Tone{.duration = 0.025, .freq = 2600, .amp = 0.4, .env = Pluck(4)});
  return b;
}

struct Entry {
  SoundInfo info;
  double peak;  // loudness after normalising
  std::function<Buffer()> make;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {{"ItemCollect", "swallow pop"}, 0.8, ItemCollect},
      {{"BonusItemCollect", "pop with a sparkle"}, 0.8, BonusItemCollect},
      {{"Coin", "coin chirp"}, 0.6, Coin},
      {{"Upgrade_Timer", "tick-tock and chime"}, 0.75, UpgradeTimer},
      {{"Upgrade_Power", "rising power-up"}, 0.75, UpgradePower},
      {{"Upgrade_Size", "whoosh and thump"}, 0.8, UpgradeSize},
      {{"Powerup_Timer", "quickening ticks and bell"}, 0.75, PowerupTimer},
      {{"Powerup_Magnet", "warbling magnet hum"}, 0.7, PowerupMagnet},
      {{"Unlock", "sparkling arpeggio"}, 0.75, Unlock},
      {{"Success", "level-win fanfare"}, 0.85, Success},
      {{"SizeUp", "upward bloop"}, 0.8, SizeUp},
      {{"Gem", "glass chime"}, 0.7, Gem},
      {{"ButtonClick", "button tick"}, 0.6, ButtonClick},
      {{"Fail", "falling wah-wah"}, 0.8, Fail},
      {{"WeaponThrow", "whoosh"}, 0.7, WeaponThrow},
      {{"WeaponImpact", "thud and crack"}, 0.85, WeaponImpact},
      {{"Explosion", "boom"}, 0.9, Explosion},
      {{"WeaponCollect_Light", "small metal clink"}, 0.6, [] { return WeaponCollect(2400, 0.16, 0); }},
      {{"WeaponCollect_Medium", "metal clank"}, 0.7, [] { return WeaponCollect(1250, 0.22, 0.35); }},
      {{"WeaponCollect_Heavy", "heavy metal clunk"}, 0.8, [] { return WeaponCollect(520, 0.32, 0.6); }},
      {{"WheelTick", "wheel peg tick"}, 0.6, WheelTick},
      {{"Music", "four-bar loop: chords, bass, arpeggio, drums", true}, 0.7, RenderMusic},
  };
  return entries;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

const std::vector<SoundInfo>& AllSounds() {
  static const std::vector<SoundInfo> infos = [] {
    std::vector<SoundInfo> v;
    for (const Entry& e : Entries()) v.push_back(e.info);
    return v;
  }();
  return infos;
}

std::vector<int16_t> Render(std::string_view name) {
  for (const Entry& e : Entries())
    if (e.info.name == name) {
      Buffer b = e.make();
      b.Normalize(e.peak);
      return ToPcm16(b.samples());
    }
  return {};
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<uint32_t>(rate));
  PutU32(out, static_cast<uint32_t>(rate) * 2);  // bytes per second
  PutU16(out, 2);                                // bytes per frame
  PutU16(out, 16);                               // bits per sample
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteAll(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const SoundInfo& info : AllSounds()) {
    const auto bytes = EncodeWav(Render(info.name), kRate);
    const auto file = folder / (std::string(info.name) + ".wav");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "pitmaw_sounds: cannot write %s\n", file.string().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace pitmaw::sounds
