// Cost of timed routines per frame: resuming 10k routines that each wait one frame at a time,
// checking 10k waits that are not due, and starting a routine. Each figure is also given as a
// ratio to calling 10k std::function callbacks, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Engine.h"

// Every heap allocation of the process (AllocationCounter.cpp).
extern size_t gAllocations;

namespace {

constexpr int kRoutines = 10000;
constexpr int kOwners = 1000;  // ten routines per component, as a busy scene might have
constexpr double kFrame = 1.0 / 60.0;

double gReferenceNs = 0;  // one std::function call, from BM_Reference

using Clock = std::chrono::steady_clock;

engine::Routine EveryFrame(int64_t* resumes) {
  for (;;) {
    co_await engine::NextFrame();
    ++*resumes;
  }
}

engine::Routine Sleeps() {
  for (;;) co_await engine::Seconds(1e6f);
}

void Report(benchmark::State& state, double ns, size_t allocations, double perIteration) {
  const double items = static_cast<double>(state.iterations()) * perIteration;
  state.counters["ns_each"] = ns / items;
  state.counters["allocs_each"] = static_cast<double>(allocations) / items;
  if (gReferenceNs > 0) state.counters["x_reference"] = ns / items / gReferenceNs;
}

void BM_Reference(benchmark::State& state) {
  std::vector<std::function<void()>> callbacks;
  int calls = 0;
  for (int i = 0; i < kRoutines; ++i) callbacks.emplace_back([&calls] { ++calls; });
  const size_t allocsBefore = gAllocations;
  const auto start = Clock::now();
  for (auto _ : state) {
    for (auto& cb : callbacks) cb();
    benchmark::DoNotOptimize(calls);
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  gReferenceNs = ns / (static_cast<double>(state.iterations()) * kRoutines);
  Report(state, ns, gAllocations - allocsBefore, kRoutines);
}

// state.range(0): 1 when the routines have live owners (each resume checks the owner is alive);
// state.range(1): how many routines.
void BM_ResumeNextFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(1));
  engine::Time::Reset();
  std::vector<std::unique_ptr<engine::Object>> owners;
  for (int i = 0; i < kOwners; ++i) owners.push_back(std::make_unique<engine::Object>());
  auto scheduler = std::make_unique<engine::RoutineScheduler>();
  int64_t resumes = 0;
  for (int i = 0; i < count; ++i)
    scheduler->Start(EveryFrame(&resumes), state.range(0) ? owners[i % kOwners]->Id() : engine::ObjectId{});
  for (int i = 0; i < 3; ++i) {  // warm-up: the wait lists reach their size
    engine::Time::BeginFrame(kFrame);
    scheduler->ResumeFrame();
  }
  resumes = 0;
  const size_t allocsBefore = gAllocations;
  const auto start = Clock::now();
  for (auto _ : state) {
    engine::Time::BeginFrame(kFrame);
    scheduler->ResumeFrame();
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  const size_t allocs = gAllocations - allocsBefore;
  if (resumes != static_cast<int64_t>(state.iterations()) * count)
    state.SkipWithError("a routine was not resumed");
  Report(state, ns, allocs, count);
}

void BM_CheckWaitsNotDue(benchmark::State& state) {
  engine::Time::Reset();
  auto scheduler = std::make_unique<engine::RoutineScheduler>();
  for (int i = 0; i < kRoutines; ++i) scheduler->Start(Sleeps());
  for (int i = 0; i < 3; ++i) {
    engine::Time::BeginFrame(kFrame);
    scheduler->ResumeFrame();
  }
  const size_t allocsBefore = gAllocations;
  const auto start = Clock::now();
  for (auto _ : state) {
    engine::Time::BeginFrame(kFrame);
    scheduler->ResumeFrame();
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  Report(state, ns, gAllocations - allocsBefore, kRoutines);
}

// Starting a routine (its frame from the warm pool, its first run to the first wait) and,
// untimed, stopping it again.
void BM_Start(benchmark::State& state) {
  engine::Time::Reset();
  auto scheduler = std::make_unique<engine::RoutineScheduler>();
  engine::Object owner;
  int64_t resumes = 0;
  constexpr int kBatch = 1000;
  for (int i = 0; i < kBatch; ++i) scheduler->Start(EveryFrame(&resumes), owner.Id());  // warm-up
  scheduler->StopAll();
  size_t allocs = 0;
  double ns = 0;
  for (auto _ : state) {
    const size_t allocsBefore = gAllocations;
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) scheduler->Start(EveryFrame(&resumes), owner.Id());
    ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    allocs += gAllocations - allocsBefore;
    state.PauseTiming();
    scheduler->StopOwner(owner.Id());
    state.ResumeTiming();
  }
  Report(state, ns, allocs, kBatch);
}

}  // namespace

BENCHMARK(BM_Reference);
BENCHMARK(BM_ResumeNextFrame)->Args({0, kRoutines})->Args({1, kRoutines})->Args({1, 1000});
BENCHMARK(BM_CheckWaitsNotDue);
BENCHMARK(BM_Start);

int main(int argc, char** argv) {
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  engine::Engine engine;  // owns the clock the routines wait on
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
