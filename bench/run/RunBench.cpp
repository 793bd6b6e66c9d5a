// One frame of the end-of-level run at its heaviest: 300 projectiles of every kind in flight and
// waves of 200 enemies shattering into physics pieces (RunScene.h), the game's runner walking
// down the path with the camera, steering, throwing its own weapons at its rhythm and running its
// reach test. One iteration is one whole engine frame (the throws and the reach test, game logic,
// animation, physics, tweens, frame building and drawing) at 1/60 s.
//   RunFrame/null     headless, on the null renderer             goal: 2 ms or less
//   RunFrame/window   540 x 960 on the display's GL (Mesa's       goal: 16.7 ms or less
//                     software rasteriser under Xvfb)
// The frame that places a new wave (200 enemies built at once, as no run does) is not timed.
// Counters: projectiles in flight and enemies in pieces per frame, the runner's own throws per
// second, physics bodies, and the draw
// calls, instances and triangles of the last frame; max_ms is the slowest timed frame, and
// ms_all_200_in_pieces the mean of the frames in which all 200 enemies of a wave are in pieces.
//
//   source scripts/display.sh; build/ci-release/bench/run/bench_run
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/run/RunScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/run/PlayerStickman.h"

namespace {

using pitmaw::bench::RunFrame;
constexpr double kFrame = 1.0 / 60.0;

void Measure(benchmark::State& state, engine::Engine& engine, engine::PhysicsWorld& physics) {
  RunFrame run;
  run.PrepareWave();
  // Warm-up: the pools fill, every mesh is uploaded, the first wave is in pieces.
  for (int i = 0; i < 120; ++i) {
    run.Tick(static_cast<float>(kFrame));
    engine.Frame(kFrame);
  }
  double projectiles = 0, shattering = 0, bodies = 0, worst = 0, atFull = 0;
  int64_t frames = 0, fullFrames = 0;
  const int thrownBefore = run.runner().thrown();
  for (auto _ : state) {
    if (run.PrepareWave()) engine.Frame(kFrame);  // the new wave's objects wake, untimed
    const auto start = std::chrono::steady_clock::now();
    run.Tick(static_cast<float>(kFrame));
    engine.Frame(kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
    projectiles += run.projectilesInFlight();
    shattering += run.shattering();
    if (run.shattering() >= RunFrame::kEnemies) {
      atFull += seconds;
      ++fullFrames;
    }
    bodies += physics.bodyCount();
    ++frames;
  }
  const auto n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["projectiles"] = projectiles / n;
  state.counters["shattering"] = shattering / n;
  state.counters["bodies"] = bodies / n;
  state.counters["runner_throws_per_s"] = (run.runner().thrown() - thrownBefore) / (n * kFrame);
  state.counters["max_ms"] = worst * 1000;
  state.counters["ms_all_200_in_pieces"] = fullFrames ? atFull * 1000 / static_cast<double>(fullFrames) : 0;
  const engine::RenderStats& s = engine::Renderer::Current().stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
}

void RunFrameNull(benchmark::State& state) {
  engine::Engine engine;
  engine::Random::InitState(7);
  engine::NullRenderer null;
  engine::Renderer::SetCurrent(&null);
  engine::PhysicsWorld physics;
  engine::RenderSystem render;
  engine.AddSystem(physics);
  engine.AddSystem(render);
  pitmaw::bench::RegisterGameTemplates();
  Measure(state, engine, physics);
  engine::SceneManager::Get().Reset();
  engine.RemoveSystem(render);
  engine.RemoveSystem(physics);
  engine::Renderer::SetCurrent(nullptr);
}

void RunFrameWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb (source scripts/display.sh)");
    return;
  }
  engine::Engine engine;
  engine::Random::InitState(7);
  std::string error;
  engine::gl::WindowOptions options;
  options.title = "Pitmaw run bench";
  options.vsync = false;
  auto window = engine::gl::Window::Create(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::PhysicsWorld physics;
  engine::RenderSystem render;
  engine.AddSystem(*window);
  engine.AddSystem(physics);
  engine.AddSystem(render);
  pitmaw::bench::RegisterGameTemplates();
  Measure(state, engine, physics);
  engine::SceneManager::Get().Reset();
  engine.RemoveSystem(render);
  engine.RemoveSystem(physics);
  engine.RemoveSystem(*window);
}

}  // namespace

BENCHMARK(RunFrameNull)->Name("RunFrame/null")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(RunFrameWindow)
    ->Name("RunFrame/window")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

int main(int argc, char** argv) {
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
