/*
 * Plays short rumble patterns by sending timed pulses to a backend. Play starts a pattern and
 * sends its first pulse at once; Update adds real time and sends the pulses that have come due,
 * until the pattern ends. One shared state holds the position, so a new Play replaces the running
 * pattern. Without a backend the timing and counts still run.
 */
#include "engine/services/Haptics.h"

#include <array>
#include <cassert>

namespace engine {
namespace {

// The presets, modelled on phone feedback: an impact is a single tap (light is short and soft,
// medium firmer); success is two rising taps; failure three heavy buzzes.
constexpr HapticPulse kLight[] = {{0.0f, 0.10f, 0.35f, 0.025f}};
constexpr HapticPulse kMedium[] = {{0.0f, 0.35f, 0.60f, 0.040f}};
constexpr HapticPulse kSuccess[] = {{0.0f, 0.20f, 0.50f, 0.040f}, {0.11f, 0.40f, 0.80f, 0.060f}};
constexpr HapticPulse kFailure[] = {
    {0.0f, 0.60f, 0.30f, 0.060f}, {0.12f, 0.60f, 0.30f, 0.060f}, {0.24f, 0.85f, 0.25f, 0.120f}};

// The preset's number is the index, so the order here must match HapticPreset.
constexpr std::array<std::span<const HapticPulse>, 4> kPatterns = {
    std::span<const HapticPulse>(kLight), std::span<const HapticPulse>(kMedium),
    std::span<const HapticPulse>(kSuccess), std::span<const HapticPulse>(kFailure)};

}  // namespace

std::span<const HapticPulse> Haptics::Pattern(HapticPreset preset) {
  const auto i = static_cast<size_t>(preset);
  assert(i < kPatterns.size() && "unknown haptic preset");
  return kPatterns[i];
}

void Haptics::Play(HapticPreset preset) {
  if (!s.enabled) return;
  const auto i = static_cast<size_t>(preset);
  if (i >= kPatterns.size()) return;
  s.lastPreset = preset;
  ++s.playCount;
  s.pattern = &kPatterns[i];
  s.nextPulse = 0;
  s.elapsed = 0;
  SendDue();
}

void Haptics::SetEnabled(bool enabled) {
  s.enabled = enabled;
  if (!enabled && s.pattern) {
    EndPattern();
    if (s.backend) s.backend->Stop();
  }
}

void Haptics::Stop() {
  ++s.stopCount;
  EndPattern();
  if (s.backend) s.backend->Stop();
}

void Haptics::Update(float realSeconds) {
  if (!s.pattern) return;
  if (realSeconds > 0) s.elapsed += realSeconds;
  SendDue();
}

void Haptics::SendDue() {
  const auto& pulses = *s.pattern;
  // Delays count from the pattern's start, not from the previous pulse. With kSuccess and 0.05 s
  // updates, the second pulse (0.11) goes out at the third update, at 0.15; a long frame can send
  // several at once.
  while (s.nextPulse < pulses.size() && pulses[s.nextPulse].delay <= s.elapsed) {
    const HapticPulse& p = pulses[s.nextPulse++];
    if (s.backend) s.backend->Rumble(p.lowMotor, p.highMotor, p.duration);
  }
  if (s.nextPulse >= pulses.size()) EndPattern();
}

void Haptics::EndPattern() {
  s.pattern = nullptr;
  s.nextPulse = 0;
  s.elapsed = 0;
}

void Haptics::SetBackend(HapticsBackend* backend) {
  // The outgoing backend is stopped while still reachable; setting the same one again does not
  // interrupt it.
  if (s.backend && s.backend != backend) s.backend->Stop();
  s.backend = backend;
}

void Haptics::ResetRecord() {
  HapticsBackend* backend = s.backend;
  s = detail::HapticsState{};
  s.backend = backend;
}

}  // namespace engine
