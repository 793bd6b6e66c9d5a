// Cost of the mixer's audio callback: one 1024-frame stereo buffer with 32 voices playing
// (every voice resampled: 22.05 kHz clips at pitch 1.1 on a 44.1 kHz device). Reported against
// the real-time budget of that buffer (23.2 ms) and as a ratio to a reference measured in the
// same run: summing 32 pre-resampled buffers into the output, the least any mixer must do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 1024;
constexpr int kVoices = 32;

std::shared_ptr<const engine::AudioClip> NoiseClip(int seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 22050));
  uint32_t x = 1;
  for (float& v : s) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
  }
  return engine::AudioClip::FromSamples("noise", std::move(s), 1, 22050);
}

double gReferenceNs = 0;

void BM_ReferenceSum(benchmark::State& state) {
  std::vector<std::vector<float>> inputs(kVoices, std::vector<float>(kFrames * 2, 0.25f));
  std::vector<float> out(kFrames * 2);
  const auto start = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& in : inputs)
      for (size_t i = 0; i < out.size(); ++i) out[i] += in[i] * 0.5f;
    benchmark::DoNotOptimize(out.data());
    ++n;
  }
  gReferenceNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
}
BENCHMARK(BM_ReferenceSum);

void BM_Mix32Voices(benchmark::State& state) {
  engine::Mixer mixer(kRate, 2, kVoices);
  const auto clip = NoiseClip(30);
  for (int i = 0; i < kVoices; ++i) (void)mixer.Play(clip, 0.5f, 1.1f, true);
  std::vector<float> out(kFrames * 2);
  const auto start = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    mixer.Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    ++n;
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
  const double budgetNs = 1e9 * kFrames / kRate;
  state.counters["budget_percent"] = 100.0 * ns / budgetNs;
  if (gReferenceNs > 0) state.counters["x_reference"] = ns / gReferenceNs;
}
BENCHMARK(BM_Mix32Voices);

}  // namespace

BENCHMARK_MAIN();
