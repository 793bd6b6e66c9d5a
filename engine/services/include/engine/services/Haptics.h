#pragma once
// Haptic feedback: four presets played as short patterns of motor pulses, behind one global
// switch (the player's haptics setting). The backend drives a controller's rumble motors where
// one is present; with no backend every call is a no-op. Plays that pass the switch are recorded
// (last preset, count) so tests can see them. Main thread only.
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

enum class HapticPreset : int32_t { LightImpact, MediumImpact, Success, Failure };

// One motor command of a pattern, `delay` seconds after the pattern starts. Strengths 0 to 1.
struct HapticPulse {
  float delay = 0;
  float lowMotor = 0;   // the heavy, low-frequency motor
  float highMotor = 0;  // the light, high-frequency motor
  float duration = 0;   // seconds
};

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Rumble(float lowMotor, float highMotor, float seconds) = 0;
  virtual void Stop() = 0;
};

namespace detail {
struct HapticsState {
  HapticsBackend* backend = nullptr;
  const std::span<const HapticPulse>* pattern = nullptr;  // running pattern, or null
  size_t nextPulse = 0;
  float elapsed = 0;
  bool enabled = true;
  std::optional<HapticPreset> lastPreset;
  int playCount = 0;
  int stopCount = 0;
};
}  // namespace detail

class Haptics {
 public:
  // Starts the preset's pattern (replacing one that runs). Nothing happens while disabled.
  static void Play(HapticPreset preset);
  static void LightImpact() { Play(HapticPreset::LightImpact); }
  static void MediumImpact() { Play(HapticPreset::MediumImpact); }
  static void Success() { Play(HapticPreset::Success); }
  static void Failure() { Play(HapticPreset::Failure); }

  // Off also ends a running pattern.
  static void SetEnabled(bool enabled);
  [[nodiscard]] static bool enabled() { return s.enabled; }
  // Ends a running pattern and stills the motors.
  static void Stop();
  // Once per frame with the real seconds since the last: sends the pulses that are due.
  static void Update(float realSeconds);
  // A pattern has pulses still to send.
  [[nodiscard]] static bool isPlaying() { return s.pattern != nullptr; }

  // Null: no backend (a no-op). The caller keeps the backend alive while it is set.
  static void SetBackend(HapticsBackend* backend);
  [[nodiscard]] static std::span<const HapticPulse> Pattern(HapticPreset preset);

  // What was played since the last ResetRecord.
  [[nodiscard]] static std::optional<HapticPreset> lastPreset() { return s.lastPreset; }
  [[nodiscard]] static int playCount() { return s.playCount; }
  [[nodiscard]] static int stopCount() { return s.stopCount; }
  // Clears the record, ends a pattern and turns the switch back on (a fresh state for tests).
  static void ResetRecord();

 private:
  static void SendDue();
  static void EndPattern();
  static inline detail::HapticsState s{};
};

}  // namespace engine
