// Cost of the tween step per active tween and per frame, and heap allocations per tween start
// once the pools are warm. Every operator new of the program is counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"

namespace {
// The count only rises and is never reset. Readers load it before and after the code they measure
// and use the difference, so allocations outside that window do not matter. Relaxed order is
// enough because no other data is published through it.
std::atomic<uint64_t> gAllocations{0};

// Every replaced operator new below ends here, so this is the one place that counts. A request
// counts even when it then fails.
void* Allocate(size_t size, size_t alignment) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the check below would take for exhausted memory and throw on.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else {
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new[](size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
// This form reports failure as null. It is noexcept, so a bad_alloc leaving it would end the
// program.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
// free takes memory from both malloc and aligned_alloc, so all the delete forms can share it. They
// have to stay paired with Allocate: changing the allocator there means changing every one of
// these.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Bound : Object {
  float value = 0;
};

// n endless float tweens, each writing its own float (a loop of 2 s keeps them alive).
void StartFloatTweens(std::vector<float>& values, bool bound, std::vector<std::unique_ptr<Bound>>& targets) {
  Tweens::Clear();
  for (size_t i = 0; i < values.size(); ++i) {
    // The getter and setter keep this raw pointer, so values must not be resized or destroyed
    // while the tweens live. Callers clear the tweens before their vector goes out of scope.
    float* v = &values[i];
    Tween& t =
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7), 2.0f)
            .SetLoops(-1, LoopType::Yoyo);
    if (bound) {
      // Each target has its own heap object, so its address stays put when the vector of pointers
      // grows.
      targets.push_back(std::make_unique<Bound>());
      t.SetTarget(*targets.back());
    }
  }
  Tweens::Update(kFrame, kFrame);  // past the start of every tween
}

void BM_UpdateFloatTweens(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const bool bound = state.range(1) != 0;
  std::vector<float> values(n);
  std::vector<std::unique_ptr<Bound>> targets;
  StartFloatTweens(values, bound, targets);
  for (auto _ : state) {
    Tweens::Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  // The counter is n times the iterations over the elapsed time, then inverted, which gives
  // seconds per tween and frame. With 10,000 tweens, a frame of 100 microseconds shows as 10 ns.
  state.counters["tween_frame"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Tweens::Clear();
}
// Four runs: both tween counts, each without and with a target object.
BENCHMARK(BM_UpdateFloatTweens)->ArgsProduct({{10'000, 100'000}, {0, 1}})->ArgNames({"tweens", "bound"});

// The same work written by hand: out-quad between two values, stored through a function pointer.
struct Plain {
  float from, to, position, duration;
  float* out;
  void (*set)(float*, float);
};
void BM_ReferenceHandLoop(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<float> values(n);
  std::vector<Plain> plain(n);
  for (size_t i = 0; i < n; ++i)
    plain[i] = {0, 1.0f + static_cast<float>(i % 7), 0, 2.0f, &values[i], [](float* o, float x) { *o = x; }};
  for (auto _ : state) {
    for (Plain& p : plain) {
      p.position += kFrame;
      // One subtraction is enough because a frame is far shorter than the 2 s duration. The
      // remainder is kept, so the loop does not drift.
      if (p.position >= p.duration) p.position -= p.duration;
      const float t = p.position / p.duration;
      // Out-quad: halfway through, t = 0.5 gives 0.5 * 1.5 = 0.75.
      const float e = t * (2.0f - t);
      p.set(p.out, p.from * (1 - e) + p.to * e);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tween_frame"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceHandLoop)->Arg(10'000)->Arg(100'000)->ArgName("tweens");

// Starts `count` tweens and a sequence of three steps per 10 tweens, then plays them out.
void StartAndFinish(int count, float* sink) {
  for (int i = 0; i < count; ++i) {
    Tween& t = Tweens::To([sink] { return *sink; }, [sink](float x) { *sink = x; }, 1.0f, 0.5f)
                   .SetEase(Ease::OutBack)
                   .SetDelay(0.1f)
                   .OnComplete([sink] { *sink += 1; });
    // 1000 tweens make 100 sequences, at i = 0, 10, 20 and so on. The appended tween is the one
    // just created, not an extra one.
    if (i % 10 == 0) {
      Sequence& s = Tweens::Sequence();
      s.Append(t).AppendInterval(0.1f).AppendCallback([sink] { *sink = 0; });
    }
  }
  // One step of a second outlasts everything started above: delay 0.1 plus duration 0.5 is 0.6 s,
  // and the pause brings a sequence to 0.7 s.
  Tweens::Update(1.0f, 1.0f);
}

void BM_StartAfterWarmUp(benchmark::State& state) {
  constexpr int kCount = 1000;
  float sink = 0;
  Tweens::Clear();
  StartAndFinish(kCount, &sink);  // warm-up: pools and lists grow here
  Tweens::Update(kFrame, kFrame);
  uint64_t allocations = 0, starts = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocations.load();
    // The window covers playing the tweens out as well as creating them, so allocations made by
    // the update or the callbacks are counted too.
    StartAndFinish(kCount, &sink);
    allocations += gAllocations.load() - before;
    // Only tweens are counted as starts. Whatever the 100 sequences of a round allocate is spread
    // over its 1000 tweens.
    starts += kCount;
  }
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
  state.counters["start"] =
      benchmark::Counter(static_cast<double>(kCount),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Tweens::Clear();
}
BENCHMARK(BM_StartAfterWarmUp);

// A one-line summary measured here, outside the framework, with the ratio to the hand loop.
double NsPerTween(size_t n, bool bound, int frames) {
  std::vector<float> values(n);
  std::vector<std::unique_ptr<Bound>> targets;
  StartFloatTweens(values, bound, targets);
  // These frames run before the clock starts, so first-touch costs stay out of the figure.
  for (int i = 0; i < 20; ++i) Tweens::Update(kFrame, kFrame);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) Tweens::Update(kFrame, kFrame);
  const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  Tweens::Clear();
  // Total time over frames, then over tweens: 60 ms for 2000 frames of 10,000 tweens is 3 ns.
  return ns / static_cast<double>(frames) / static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
  SetConsoleLogLevel(engine::LogLevel::Off);
  Engine engine;  // owns the tween engine
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  float sink = 0;
  Tweens::Clear();
  StartAndFinish(1000, &sink);
  Tweens::Update(kFrame, kFrame);
  const uint64_t before = gAllocations.load();
  for (int i = 0; i < 10; ++i) StartAndFinish(1000, &sink);
  // Ten rounds of 1000 starts give the divisor 10000. The count is read before the timing runs in
  // the printf below, which allocate vectors and targets of their own.
  const double allocsPerStart = static_cast<double>(gAllocations.load() - before) / 10000.0;
  std::printf(
      "summary: update %.2f ns/tween/frame at 10k, %.2f at 100k, %.2f at 100k bound to objects "
      "(goal <= 5); heap allocations per start after warm-up %.4f (goal 0)\n",
      NsPerTween(10'000, false, 2000), NsPerTween(100'000, false, 300), NsPerTween(100'000, true, 300),
      allocsPerStart);
  return 0;
}
