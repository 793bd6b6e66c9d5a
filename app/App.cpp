#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "app/Script.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/NetworkReachability.h"
#include "engine/services/PrivacyService.h"
#include "engine/services/Publisher.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiSystem.h"
#include "game/foundation/DevKeys.h"
#include "game/hole/LevelEditor.h"
#include "game/scene/Scenes.h"

namespace pitmaw::app {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

uint32_t SeedFromClock() {
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The window, or null for a headless run (asked for, or no display to open one on).
std::unique_ptr<engine::gl::Window> OpenWindow(const Options& options) {
  if (options.headless) return nullptr;
  std::string error;
  auto window = engine::gl::Window::Create({}, error);
  if (!window) engine::LogWarning("No window could be opened ({}); running headless", error);
  return window;
}

}  // namespace

int Run(const Options& options) {
  const uint32_t seed = options.seed.value_or(SeedFromClock());
  engine::Random::InitState(seed);
  DevKeys::Enable(options.devKeys);

  std::optional<Script> script;
  if (!options.script.empty()) {
    std::string error;
    script = Script::Load(options.script, error);
    if (!script) {
      engine::LogError("{}", error);
      return kExitBadInput;
    }
  }
  // The engine first: it owns the clock, input, scenes, the save folder, the remote values and
  // the video service that everything below opens or configures.
  engine::Engine engine;
  auto& videos = engine::RewardedVideoService::Instance();
  if (!options.ads.empty()) {
    const auto settings = engine::ParseRewardedVideoSettings(options.ads);
    if (!settings) {
      engine::LogError("--ads {}: expected always, never, delay:SECONDS or highvalue (comma-separated)",
                       options.ads);
      return kExitBadInput;
    }
    videos.Configure(*settings);
  }
  if (options.offline) engine::NetworkReachability::Override(engine::Reachability::NotReachable);
  engine::PrivacyService::Instance().Configure({.consentRegion = !options.noConsentRegion});

  const auto saveDir = options.saveDir.empty() ? engine::Storage::DefaultSaveDir() : options.saveDir;
  if (!engine::Storage::TryOpen(saveDir)) {
    std::fprintf(stderr, "pitmaw: another game is running on the save folder %s; close it first\n",
                 saveDir.c_str());
    return kExitSaveInUse;
  }
  engine::Publisher::Initialize(saveDir);

  // A remote configuration that cannot be read is what a device offline sees: the defaults
  // apply (LoadFile says so), and the game goes on.
  auto& remote = engine::RemoteValues::Instance();
  if (options.remoteConfig.empty())
    remote.DeliverNothing();
  else
    remote.LoadFile(options.remoteConfig);

  // The window installs the GL renderer; textures (sprites, fonts) are made on it afterwards.
  std::unique_ptr<engine::gl::Window> window = OpenWindow(options);
  const bool headless = window == nullptr;
  if (!options.screenshot.empty() && headless)
    engine::LogError("--screenshot needs a window; nothing will be written to {}",
                     options.screenshot.string());

  int64_t frames = 0;
  int exitCode = 0;
  {
    engine::PhysicsWorld physics;
    engine::UiSystem ui;
    engine::RenderSystem render;
    auto audio = engine::AudioSystem::Create(headless);
    if (window) engine.AddSystem(*window);
    engine.AddSystem(physics);
    engine.AddSystem(ui);
    engine.AddSystem(render);
    engine.AddSystem(*audio);
    engine.AddSystem(videos);
    std::optional<Bot> bot;
    if (options.bot) {
      bot.emplace(seed, options.attempts, options.botStyle, options.offline);
      engine.AddSystem(*bot);
    }
    if (script) engine.AddSystem(*script);
    engine::Sprites::LoadDefault();

    RegisterScenes();
    if (options.levelEditor)
      RunLevelEditor(*options.levelEditor);
    else
      engine::SceneManager::Get().LoadScene(0);

    bool screenshotTaken = options.screenshot.empty() || headless;
    // A picture shows the same moment of the same run on every machine: its run steps game time by
    // a fixed frame, as headless runs do, and ends once the picture is written (unless --frames
    // asks for more).
    const bool fixedStep = !options.screenshot.empty();
    const bool endAfterShot = fixedStep && !options.frames;
    auto running = [&] {
      if (engine.quitRequested() || (options.frames && frames >= *options.frames)) return false;
      if (endAfterShot && screenshotTaken && !engine::Screenshot::Pending()) return false;
      if (bot && bot->done()) return false;
      return !(script && script->quitRequested());
    };
    while (running()) {
      if (window) {
        window->SetTargetFrameRate(engine::Application::targetFrameRate);
        window->SetScreenSaver(!engine::Application::screenNeverSleeps);
      }
      // Headless runs use a fixed frame so a run never depends on the wall clock.
      const double delta = window && !fixedStep ? window->PaceFrame() : kHeadlessFrame;
      if (!screenshotTaken && engine::Time::unscaledTime() + delta >= options.screenshotAt) {
        engine::Screenshot::Capture(options.screenshot);
        screenshotTaken = true;
      }
      engine.Frame(delta);
      ++frames;
    }
    engine.Quit();
    if (bot) {
      if (bot->failed()) {
        std::fprintf(stderr, "pitmaw: bot failed: %s\n", bot->error().c_str());
        exitCode = kExitBotFailed;
      } else if (options.attempts && static_cast<int>(bot->results().size()) < *options.attempts &&
                 !bot->reachedLastLevel()) {
        std::fprintf(stderr, "pitmaw: bot played %zu of %d attempts before the run ended\n",
                     bot->results().size(), *options.attempts);
        exitCode = kExitBotFailed;
      }
    }

    const auto& scene = engine::SceneManager::Get().activeScene();
    std::printf(
        "pitmaw: %lld frames, %.2f s of game time, %s, scene '%s' with %zu objects, "
        "%zu warnings, %zu errors, saves in %s\n",
        static_cast<long long>(frames), engine::Time::time(), headless ? "headless" : "window",
        scene.name().c_str(), scene.objectCount(), engine::LoggedCount(engine::LogLevel::Warning),
        engine::LoggedCount(engine::LogLevel::Error), engine::Storage::SaveDir().c_str());
    for (engine::FrameSystem* s :
         std::initializer_list<engine::FrameSystem*>{&physics, &ui, &render, audio.get(), &videos})
      engine.RemoveSystem(*s);
    if (bot) engine.RemoveSystem(*bot);
    if (script) engine.RemoveSystem(*script);
    if (window) engine.RemoveSystem(*window);
  }
  // The scenes go while the window (and the renderer that holds their textures) and the save
  // folder their last saves go to are still open.
  engine::SceneManager::Get().Reset();
  engine::Publisher::Shutdown();
  engine::Storage::Close();
  return exitCode;
}

}  // namespace pitmaw::app
