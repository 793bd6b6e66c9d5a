#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Publisher.h"
#include "engine/services/RemoteValues.h"
#include "engine/storage/Storage.h"
#include "game/scene/Scenes.h"

namespace pitmaw::app {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

uint32_t SeedFromClock() {
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int Run(const Options& options) {
  engine::Random::InitState(options.seed.value_or(SeedFromClock()));

  const auto saveDir = options.saveDir.empty() ? engine::Storage::DefaultSaveDir() : options.saveDir;
  engine::Storage::Open(saveDir);
  engine::Publisher::Initialize(saveDir);

  auto& remote = engine::RemoteValues::Instance();
  if (options.remoteConfig.empty())
    remote.DeliverNothing();
  else
    remote.LoadFile(options.remoteConfig);

  int64_t frames = 0;
  {
    engine::Engine engine;
    auto audio = engine::AudioSystem::Create(/*headless=*/true);
    engine.AddSystem(*audio);
    RegisterScenes();
    engine::SceneManager::Get().LoadScene(0);

    // Until the window backend lands every run is headless: a fixed frame, no wall clock.
    const double frame = kHeadlessFrame;
    while (!engine.quitRequested() && (!options.frames || frames < *options.frames)) {
      remote.Update(static_cast<float>(frame));
      engine.Frame(frame);
      ++frames;
    }
    engine.Quit();
    engine.RemoveSystem(*audio);

    const auto& scene = engine::SceneManager::Get().activeScene();
    std::printf("pitmaw: %lld frames, %.2f s of game time, headless, scene '%s' with %zu objects, "
                "%zu warnings, %zu errors, saves in %s\n",
                static_cast<long long>(frames), engine::Time::time(), scene.name().c_str(), scene.objectCount(),
                engine::LoggedCount(spdlog::level::warn), engine::LoggedCount(spdlog::level::err),
                engine::Storage::SaveDir().c_str());
  }
  engine::Publisher::Shutdown();
  engine::Storage::Close();
  return 0;
}

}  // namespace pitmaw::app
