// Frame cost of the render test scene (floor, hole, pit, N objects, confetti, a trail) at
// 540 x 960 on whatever GL the display offers (Mesa's software rasteriser under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1), with the window's multisample anti-aliasing off (0) or at the
// game's 4 samples. One iteration is one whole engine frame: scene update, frame building,
// drawing, the resolve and the swap. The empty-scene frame is the reference the others are read
// against; the game's budget is 16.7 ms (60 frames a second) at 1000 objects with 4 samples.
// Counters: draw calls, instances and triangles of the frame, and the samples in use.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/render/RenderTestScene.h"

using namespace engine;
using pitmaw::testing::RenderTestScene;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void Counters(benchmark::State& state) {
  const RenderStats& s = Renderer::Current().stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
}

void GlFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb (scripts/bench.sh starts one)");
    return;
  }
  Engine engine;
  std::string error;
  gl::WindowOptions options;
  options.title = "Pitmaw render bench";
  options.vsync = false;
  options.samples = static_cast<int>(state.range(1));
  auto window = gl::Window::Create(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  RenderSystem render;
  engine.AddSystem(*window);
  engine.AddSystem(render);
  const int objects = static_cast<int>(state.range(0));
  std::unique_ptr<RenderTestScene> scene;
  if (objects > 0) {
    scene = std::make_unique<RenderTestScene>(objects);
  } else {
    CreateGameObject("Camera").AddComponent<Camera>();
  }
  float t = 0;
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);  // uploads and pools warm up
  for (auto _ : state) {
    if (scene) scene->Animate(t);
    t += static_cast<float>(kFrame);
    engine.Frame(kFrame);
  }
  Counters(state);
  state.counters["samples"] = window->samples();
  engine.RemoveSystem(render);
  engine.RemoveSystem(*window);
  SceneManager::Get().Reset();
}

// The CPU side alone (scene to batches) on the null renderer.
void BuildOnly(benchmark::State& state) {
  Engine engine;
  NullRenderer null;
  Renderer::SetCurrent(&null);
  RenderSystem render;
  engine.AddSystem(render);
  RenderTestScene scene(static_cast<int>(state.range(0)));
  float t = 0;
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
  for (auto _ : state) {
    scene.Animate(t);
    t += static_cast<float>(kFrame);
    engine.Frame(kFrame);
  }
  Counters(state);
  engine.RemoveSystem(render);
  SceneManager::Get().Reset();
  Renderer::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(GlFrame)
    ->Name("GlFrame/objects/samples")
    ->ArgsProduct({{0, 1000, 4000}, {0, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BuildOnly)->Name("BuildFrame/objects")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::SetConsoleLogLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
