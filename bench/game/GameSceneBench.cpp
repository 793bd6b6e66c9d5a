// The game scene, headless as the app runs it (game logic, physics, interface, null renderer):
//   BM_HolePhaseFrame    one frame of the hole phase on a level with 1000 extra objects while
//                        the hole drives in circles through them (goal: 2 ms or less)
//   BM_SceneReload       a reload of the game scene as RestartGame does it (through "Empty"),
//                        until the new level is generated and its weapons counted (goal: 50 ms)
//   BM_ReloadMemory      200 reloads in a row; resident memory after the 20th and the 200th
//                        (goal: at most 1 MB of growth between them)
//
//   bench_game --benchmark_filter=HolePhase
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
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

void BM_HolePhaseFrame(benchmark::State& state) {
  Game game;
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
  double t = 0;
  for (int i = 0; i < 120; ++i) game.engine.Frame(kFrame);  // warm-up: pools, buffers, sleeping bodies
  for (auto _ : state) {
    t += kFrame;
    engine::Input::PointerMoved(engine::Vector2(270, 450) +
                                engine::Vector2(std::cos(t * 0.7), std::sin(t * 0.7)) * 70.0f);
    game.engine.Frame(kFrame);
  }
  state.counters["objects"] = static_cast<double>(engine::SceneManager::Get().activeScene().objectCount());
  engine::Input::Reset();
}
BENCHMARK(BM_HolePhaseFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
