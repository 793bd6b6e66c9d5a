// The game scene, headless as the app runs it (game logic, physics, interface, null renderer):
//   BM_HolePhaseFrame    one frame of the hole phase on a level with 1000 extra objects while
//                        the hole drives in circles through them (goal: 2 ms or less)
//   BM_WindowHolePhaseFrame  the same frame in a 540 x 960 window with 4-sample anti-aliasing,
//                        drawn by whatever GL the display offers (Mesa's software rasteriser
//                        under Xvfb): the whole frame a player's machine runs, HUD included
//                        (goal: 16.7 ms, 60 frames a second). Counters: draw calls, instances,
//                        samples in use, and the frame as a share of the 16.7 ms budget.
//   BM_SceneReload       a reload of the game scene as RestartGame does it (through "Empty"),
//                        until the new level is generated and its weapons counted (goal: 50 ms)
//   BM_ReloadMemory      200 reloads in a row; resident memory after the 20th and the 200th
//                        (goal: at most 1 MB of growth between them)
//
//   bench_game --benchmark_filter=HolePhase
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Publisher.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiSystem.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/Scenes.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoadingController.h"

namespace {

using namespace pitmaw;
constexpr double kFrame = 1.0 / 60.0;

// Resident memory of the process in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// One headless game: the systems the app adds, a fresh save folder, the registered scenes.
class Game {
 public:
  Game() : _dir(std::filesystem::temp_directory_path() / ("pitmaw-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(_dir);
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    engine::Storage::Open(_dir);
    engine::Publisher::Initialize({});
    for (engine::FrameSystem* s : Systems()) engine.AddSystem(*s);
    engine::Sprites::LoadDefault();
    RegisterScenes();
    SaveManager::SaveInt("Level0", 1);  // a timed level, past the first-play level
  }
  ~Game() {
    for (engine::FrameSystem* s : Systems()) engine.RemoveSystem(*s);
    engine::Publisher::Shutdown();
    engine::Storage::Close();
    std::filesystem::remove_all(_dir);
  }
  std::vector<engine::FrameSystem*> Systems() {
    return {&physics, &ui, &render, &engine::RewardedVideoService::Instance()};
  }

  // Runs frames until the attempt's level is generated and its weapons counted.
  // `old` is the attempt before (a new one may live at the old one's address: the ref tells).
  void UntilLevelReady(const engine::Ref<GameManager>& old) {
    for (int i = 0; i < 600; ++i) {
      engine.Frame(kFrame);
      GameManager* gm = GameManager::gm;
      const LevelManager* levels = gm ? gm->managers().levelManager : nullptr;
      if (gm && !old && levels && levels->areWeaponsCollected) return;
    }
    std::fprintf(stderr, "bench_game: the level did not get ready\n");
    std::abort();
  }
  void UntilHome() {
    for (int i = 0; i < 600 && !(GameManager::gm && GameManager::gm->state().canStartGameplay); ++i)
      engine.Frame(kFrame);
  }

  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::UiSystem ui;
  engine::RenderSystem render;

 private:
  std::filesystem::path _dir;
};

// The game scene at play with 1000 more props on a grid over the floor, the finger down.
void StartCrowdedHolePhase(Game& game) {
  engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
  game.UntilHome();
  GameManager& gm = *GameManager::gm;
  // 1000 more props on a grid over the floor, among the pattern's own.
  const char* kinds[] = {"TrafficCone", "Tire", "Hydrant", "CrateSmall", "Mushroom"};
  engine::Transform* parent = gm.managers().levelManager->spawnedLevelPattern.Get();
  int placed = 0;
  for (int row = 0; row < 40 && placed < 1000; ++row)
    for (int col = 0; col < 25 && placed < 1000; ++col, ++placed)
      engine::Instantiate(kinds[placed % 5], {-9.6f + 0.8f * col, 0, -17.5f + 0.9f * row},
                          engine::Quaternion(1, 0, 0, 0), parent);
  gm.Play();
  gm.CancelInvoke("UpdateTimer");  // no countdown: the benchmark outlasts any level
  engine::Input::PointerPressed(0, {270, 450});
  for (int i = 0; i < 120; ++i) game.engine.Frame(kFrame);  // warm-up: pools, buffers, sleeping bodies
}

// One frame with the finger circling, so the hole drives in circles through the props.
void CircleFrame(Game& game, double& t) {
  t += kFrame;
  engine::Input::PointerMoved(engine::Vector2(270, 450) +
                              engine::Vector2(std::cos(t * 0.7), std::sin(t * 0.7)) * 70.0f);
  game.engine.Frame(kFrame);
}

void BM_HolePhaseFrame(benchmark::State& state) {
  Game game;
  StartCrowdedHolePhase(game);
  double t = 0;
  for (auto _ : state) CircleFrame(game, t);
  state.counters["objects"] = static_cast<double>(engine::SceneManager::Get().activeScene().objectCount());
  engine::Input::Reset();
}
BENCHMARK(BM_HolePhaseFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_WindowHolePhaseFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb (scripts/bench.sh starts one)");
    return;
  }
  Game game;
  std::string error;
  engine::gl::WindowOptions options;
  options.title = "Pitmaw game frame bench";
  options.vsync = false;
  options.samples = 4;
  auto window = engine::gl::Window::Create(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  game.engine.AddSystem(*window);
  StartCrowdedHolePhase(game);
  double t = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) CircleFrame(game, t);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const engine::RenderStats& stats = engine::Renderer::Current().stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["samples"] = window->samples();
  state.counters["objects"] = static_cast<double>(engine::SceneManager::Get().activeScene().objectCount());
  constexpr double kBudgetSeconds = 1.0 / 60.0;
  state.counters["of_budget"] = wall.count() / static_cast<double>(state.iterations()) / kBudgetSeconds;
  engine::Input::Reset();
  engine::SceneManager::Get().Reset();
  game.engine.RemoveSystem(*window);
}
BENCHMARK(BM_WindowHolePhaseFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_SceneReload(benchmark::State& state) {
  Game game;
  engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
  game.UntilLevelReady({});
  for (auto _ : state) {
    const engine::Ref<GameManager> old(GameManager::gm);
    SceneLoadingController::LoadScene(std::string(kGameSceneName));
    game.UntilLevelReady(old);
  }
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ReloadMemory(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
    game.UntilLevelReady({});
    double after20 = 0;
    for (int i = 1; i <= 200; ++i) {
      const engine::Ref<GameManager> old(GameManager::gm);
      SceneLoadingController::LoadScene(std::string(kGameSceneName));
      game.UntilLevelReady(old);
      if (i == 20) after20 = ResidentBytes();
    }
    const double after200 = ResidentBytes();
    state.counters["rss_after_20_MB"] = after20 / 1e6;
    state.counters["rss_after_200_MB"] = after200 / 1e6;
    state.counters["growth_MB"] = (after200 - after20) / 1e6;
  }
}
BENCHMARK(BM_ReloadMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
