// The tween engine at the game's scale: tens to a few hundred live tweens of the mix the game
// starts (transform moves and scale pulses, interface fades and fills, short sequences), per
// frame and per start, against the bare arithmetic of as many floats stepped by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::array<int, 3> kCounts = {20, 100, 300};

// The objects a mix of `count` tweens animates: a transform and an image for each.
struct Stage {
  explicit Stage(int count) {
    for (int i = 0; i < count; ++i) {
      GameObject& go = CreateGameObject("prop");
      props.push_back(&go.transform());
      GameObject& ui = CreateUIObject("icon");
      images.push_back(&ui.AddComponent<Image>());
      images.back()->type = Image::Type::Filled;
    }
  }
  std::vector<Transform*> props;
  std::vector<Image*> images;
  int completed = 0;
};

// Out of every ten tweens: three moves, two scale pulses, three fades, one fill, one sequence
// (a pop and a move, a pause, a callback). Loops keep them alive, so the count stays put.
void StartMix(Stage& stage, int count) {
  for (int i = 0; i < count; ++i) {
    Transform& t = *stage.props[static_cast<size_t>(i)];
    Image& image = *stage.images[static_cast<size_t>(i)];
    const float phase = 0.05f * static_cast<float>(i % 7);
    switch (i % 10) {
      case 0:
      case 1:
      case 2:
        DOMove(t, {1.0f + phase, 0, 2}, 0.6f + phase).SetLoops(-1, LoopType::Yoyo);
        break;
      case 3:
      case 4:
        DOScale(t, 1.2f, 0.4f + phase).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
        break;
      case 5:
      case 6:
      case 7:
        DOFade(image, 0.0f, 0.3f + phase).SetLoops(-1, LoopType::Yoyo);
        break;
      case 8:
        DOFillAmount(image, 1.0f, 1.0f + phase).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
        break;
      default: {
        Sequence& s = Tweens::Sequence();
        int* completed = &stage.completed;
        s.Append(DOScale(t, 1.1f, 0.15f))
            .Append(DOMove(t, {0, 1, 0}, 0.3f))
            .AppendInterval(0.1f)
            .AppendCallback([completed] { ++*completed; })
            .SetLoops(-1)
            .SetTarget(t);
      }
    }
  }
}

// One engine per measurement: the scene, the tween pools and the lists start empty.
struct Run {
  explicit Run(int count) : stage(count) {
    StartMix(stage, count);
    for (int i = 0; i < 60; ++i) Tweens::Update(kFrame, kFrame);  // a second in: loops turning over
  }
  Engine engine;
  Stage stage;
};

void BM_UpdateMix(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Run run(count);
  for (auto _ : state) Tweens::Update(kFrame, kFrame);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(count),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateMix)->Arg(20)->Arg(100)->Arg(300)->ArgName("tweens");

// Starts the mix, steps it once (the first step reads the start values), then kills it; the
// pools are warm after the first round.
void StartRound(Run& run, int count) {
  StartMix(run.stage, count);
  Tweens::Update(kFrame, kFrame);
  Tweens::KillAll();
  Tweens::Update(0, 0);
}

void BM_StartMix(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Run run(count);
  Tweens::KillAll();
  Tweens::Update(kFrame, kFrame);
  for (auto _ : state) StartRound(run, count);
  state.counters["ns_per_start"] =
      benchmark::Counter(static_cast<double>(count),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartMix)->Arg(20)->Arg(100)->Arg(300)->ArgName("tweens");

// The reference: the bare arithmetic of `count` out-quad floats stepped by hand, written
// through a function pointer as a setter would be.
struct HandTween {
  float from, to, position, duration;
  float* out;
  void (*set)(float*, float);
};

void HandFrame(std::vector<HandTween>& tweens) {
  for (HandTween& p : tweens) {
    p.position += kFrame;
    if (p.position >= p.duration) p.position -= p.duration;
    const float u = p.position / p.duration;
    const float e = u * (2.0f - u);
    p.set(p.out, p.from * (1 - e) + p.to * e);
  }
}

std::vector<HandTween> MakeHand(std::vector<float>& values) {
  std::vector<HandTween> tweens(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    tweens[i] = {0, 1.0f + static_cast<float>(i % 7), 0, 0.5f, &values[i], [](float* o, float x) { *o = x; }};
  return tweens;
}

// Median nanoseconds per call of `fn` over `rounds` rounds of `calls` calls.
template <class Fn>
double MedianNs(Fn&& fn, int rounds, int calls) {
  std::vector<double> ns;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) fn();
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                 calls);
  }
  std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(ns.size() / 2), ns.end());
  return ns[ns.size() / 2];
}

double UpdateNs(int count) {
  Run run(count);
  return MedianNs([] { Tweens::Update(kFrame, kFrame); }, 31, 2000);
}

double StartNs(int count) {
  Run run(count);
  Tweens::KillAll();
  Tweens::Update(kFrame, kFrame);
  return MedianNs([&] { StartRound(run, count); }, 31, 200) / count;
}

double HandNs(int count) {
  std::vector<float> values(static_cast<size_t>(count));
  std::vector<HandTween> tweens = MakeHand(values);
  return MedianNs(
      [&] {
        HandFrame(tweens);
        benchmark::DoNotOptimize(values.data());
      },
      31, 2000);
}

}  // namespace

int main(int argc, char** argv) {
  SetConsoleLogLevel(engine::LogLevel::Off);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Measured here, outside the framework, with the ratio to the hand loop of the same count.
  std::printf("summary (median of 31 rounds; hand = the bare float arithmetic of the same count):\n");
  for (const int count : kCounts) {
    const double hand = HandNs(count);
    const double update = UpdateNs(count);
    const double start = StartNs(count);
    std::printf("  %3d tweens: update %7.0f ns/frame (%4.1f ns/tween, %4.1fx hand); start %4.0f ns/tween\n",
                count, update, update / count, update / hand, start);
  }
  return 0;
}
