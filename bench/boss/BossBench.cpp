// One frame of the boss fight at its heaviest, in the game scene as the app runs it headless
// (game logic, physics, interface, null renderer). The fight is set up as a boss level hands it
// over; then a weapon button is held with a kind large enough for the whole run, bursting every
// frame (7 shuriken a frame, 420 a second: about 300 always in their 0.8 s flight), and:
//   BossFrame/walking   the giant walks toward the hole, its ragdoll's bodies following the
//                       animation, struck by the projectiles               goal: 2 ms or less
//   BossFrame/falling   the giant has gone limp and falls through the floor: the ragdoll's
//                       jointed bodies simulated; the projectiles chase its falling aim points
//                       and miss, so more of them are out at once            goal: 2 ms or less
// One iteration is one whole engine frame at 1/60 s. Counters: in_the_air, projectiles that have
// struck nothing yet (flying, or shrinking after a miss); in_use, every projectile out of the
// pool (impacts included); the physics bodies; max_ms, the slowest frame.
//
//   build/ci-release/bench/boss/bench_boss
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Publisher.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiSystem.h"
#include "game/boss/BossBattle.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/OnboardingManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/StickmanRagdoll.h"
#include "game/run/WeaponTrail.h"
#include "game/scene/GameScene.h"
#include "game/scene/Scenes.h"
#include "game/session/GameManager.h"
#include "tests/support/GameManagerAccess.h"

namespace {

using namespace pitmaw;
constexpr double kFrame = 1.0 / 60.0;
// The held kind: shuriken burst 7 at a time while 101 or more are left.
constexpr int kHeldKind = static_cast<int>(WeaponType::Shuriken);

class Game {
 public:
  Game() : _dir(std::filesystem::temp_directory_path() / ("pitmaw-boss-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(_dir);
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    engine::Storage::Open(_dir);
    engine::Publisher::Initialize({});
    for (engine::FrameSystem* s : Systems()) engine.AddSystem(*s);
    engine::Sprites::LoadDefault();
    RegisterScenes();
    // Level 1, past the teaching: a boss level with the default remote values.
    SaveManager::SaveInt("Level0", 1);
    SaveManager::SaveInt(OnboardingManager::KEY_ONBOARDING, 3);
    SaveManager::SaveInt("level", 1);
  }
  ~Game() {
    engine::SceneManager::Get().Reset();
    for (engine::FrameSystem* s : Systems()) engine.RemoveSystem(*s);
    engine::Publisher::Shutdown();
    engine::Storage::Close();
    std::filesystem::remove_all(_dir);
  }
  std::vector<engine::FrameSystem*> Systems() {
    return {&physics, &ui, &render, &engine::RewardedVideoService::Instance()};
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) engine.Frame(kFrame);
  }

  // The hole phase ended short of power, with a kind for the whole benchmark; the fight set up,
  // its button held. The giant never gets to kick: its walk outlasts the benchmark, and the
  // damage per weapon is too small to matter.
  BossBattle& HoldFire() {
    engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
    for (int i = 0; i < 600 && !(GameManager::gm && GameManager::gm->state().canStartGameplay); ++i)
      engine.Frame(kFrame);
    GameManager& gm = *GameManager::gm;
    gm.Play();
    gm.CancelInvoke("UpdateTimer");
    BossBattle& battle = *gm.managers().bossBattleManager;
    battle._walkDuration = 3600;
    battle._fireRates[kHeldKind] = 0;  // a burst every frame
    GameManager::State& state = testing::GameManagerAccess::State(gm);
    state.weaponsCount = {};
    state.weaponsCount[kHeldKind] = 10'000'000;
    state.weaponWiseDamage.assign(kWeaponTypeCount, 0);
    state.weaponWiseDamage[kHeldKind] = 1;
    state.powerRequiredForThisLevel = 1'000'000;
    gm.GameOver(false);
    Run(4.2);
    if (!battle.canInteract()) {
      std::fprintf(stderr, "bench_boss: the fight did not take presses\n");
      std::abort();
    }
    battle.FireWeapon(kHeldKind);
    Run(3);  // the air fills, the pools hold enough projectiles
    return battle;
  }

  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::UiSystem ui;
  engine::RenderSystem render;

 private:
  std::filesystem::path _dir;
};

// Projectiles at the scene's root (where the fight puts them): in the air, and in use at all.
void CountProjectiles(int& flying, int& used) {
  flying = used = 0;
  for (const engine::GameObject* go : engine::SceneManager::Get().activeScene().rootObjects()) {
    if (!go->activeSelf()) continue;
    const auto* trail = go->GetComponent<WeaponTrail>();
    if (!trail || trail->despawned()) continue;
    ++used;
    if (trail->flying() && !trail->hit()) ++flying;
  }
}

void Measure(benchmark::State& state, Game& game) {
  double flying = 0, used = 0, bodies = 0, worst = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.engine.Frame(kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
    int f = 0, u = 0;
    CountProjectiles(f, u);
    flying += f;
    used += u;
    bodies += static_cast<double>(game.physics.bodyCount());
    ++frames;
  }
  const auto n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["in_the_air"] = flying / n;
  state.counters["in_use"] = used / n;
  state.counters["bodies"] = bodies / n;
  state.counters["max_ms"] = worst * 1000;
}

void BossFrameWalking(benchmark::State& state) {
  Game game;
  game.HoldFire();
  Measure(state, game);
}

void BossFrameFalling(benchmark::State& state) {
  Game game;
  BossBattle& battle = game.HoldFire();
  // The giant as a won fight leaves it: limp, the arena floor gone under it. It falls through
  // the benchmark (a real fight ends 3 s after the fall).
  if (battle._floorCollider) battle._floorCollider->SetEnabled(false);
  battle._bossRagdoll->SetLimp(true);
  game.Run(0.2);
  Measure(state, game);
}

}  // namespace

BENCHMARK(BossFrameWalking)
    ->Name("BossFrame/walking")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BossFrameFalling)
    ->Name("BossFrame/falling")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK_MAIN();
