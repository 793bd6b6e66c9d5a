#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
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
  auto window = engine::gl::Window::Create({.width = options.width, .height = options.height}, error);
  if (!window) engine::LogWarning("No window could be opened ({}); running headless", error);
  return window;
}

}  // namespace

// Everything one run owns, in the order it is made; what is made last goes first.
struct Runner::Parts {
  uint32_t seed = 0;
  std::optional<Script> script;
  // The engine first: it owns the clock, input, scenes, the save folder, the remote values and
  // the video service that everything below opens or configures.
  engine::Engine engine;
  std::unique_ptr<engine::gl::Window> window;
  bool headless = true;
  std::optional<engine::PhysicsWorld> physics;
  std::optional<engine::UiSystem> ui;
  std::optional<engine::RenderSystem> render;
  std::unique_ptr<engine::AudioSystem> audio;
  std::optional<Bot> bot;
  int64_t frames = 0;
  bool screenshotTaken = true;
  bool fixedStep = false;
  bool endAfterShot = false;
};

Runner::Runner(const Options& options) : _options(options) {}

Runner::~Runner() = default;

bool Runner::windowed() const { return _parts && _parts->window != nullptr; }

void Runner::SetHidden(bool hidden) {
  if (!_parts || !_parts->audio) return;
  _parts->engine.SetApplicationPaused(hidden);
  _parts->audio->SetSuspended(hidden);
  if (!hidden && _parts->window) _parts->window->RestartFrameClock();
}

bool Runner::Start() {
  const Options& options = _options;
  const uint32_t seed = options.seed.value_or(SeedFromClock());
  engine::Random::InitState(seed);
  DevKeys::Enable(options.devKeys);

  std::optional<Script> script;
  if (!options.script.empty()) {
    std::string error;
    script = Script::Load(options.script, error);
    if (!script) {
      engine::LogError("{}", error);
      _exitCode = kExitBadInput;
      return false;
    }
  }
  _parts = std::make_unique<Parts>();
  Parts& p = *_parts;
  p.seed = seed;
  p.script = std::move(script);
  auto& videos = engine::RewardedVideoService::Instance();
  if (!options.ads.empty()) {
    const auto settings = engine::ParseRewardedVideoSettings(options.ads);
    if (!settings) {
      engine::LogError("--ads {}: expected always, never, delay:SECONDS or highvalue (comma-separated)",
                       options.ads);
      _exitCode = kExitBadInput;
      return false;
    }
    videos.Configure(*settings);
  }
  if (options.offline) engine::NetworkReachability::Override(engine::Reachability::NotReachable);
  engine::PrivacyService::Instance().Configure({.consentRegion = !options.noConsentRegion});

  const auto saveDir = options.saveDir.empty() ? engine::Storage::DefaultSaveDir() : options.saveDir;
  if (!engine::Storage::TryOpen(saveDir)) {
    std::fprintf(stderr, "pitmaw: another game is running on the save folder %s; close it first\n",
                 saveDir.c_str());
    _exitCode = kExitSaveInUse;
    return false;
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
  p.window = OpenWindow(options);
  p.headless = p.window == nullptr;
  if (!options.screenshot.empty() && p.headless)
    engine::LogError("--screenshot needs a window; nothing will be written to {}",
                     options.screenshot.string());

  p.physics.emplace();
  p.ui.emplace();
  p.render.emplace();
  p.audio = engine::AudioSystem::Create(p.headless);
  if (p.window) p.engine.AddSystem(*p.window);
  p.engine.AddSystem(*p.physics);
  p.engine.AddSystem(*p.ui);
  p.engine.AddSystem(*p.render);
  p.engine.AddSystem(*p.audio);
  p.engine.AddSystem(videos);
  if (options.bot) {
    p.bot.emplace(seed, options.attempts, options.botStyle, options.offline);
    p.engine.AddSystem(*p.bot);
  }
  if (p.script) p.engine.AddSystem(*p.script);
  engine::Sprites::LoadDefault();

  RegisterScenes();
  if (options.levelEditor)
    RunLevelEditor(*options.levelEditor);
  else
    engine::SceneManager::Get().LoadScene(0);

  p.screenshotTaken = options.screenshot.empty() || p.headless;
  // A picture shows the same moment of the same run on every machine: its run steps game time by
  // a fixed frame, as headless runs do, and ends once the picture is written (unless --frames
  // asks for more).
  p.fixedStep = !options.screenshot.empty();
  p.endAfterShot = p.fixedStep && !options.frames;
  return true;
}

bool Runner::running() const {
  const Parts& p = *_parts;
  if (p.engine.quitRequested() || (_options.frames && p.frames >= *_options.frames)) return false;
  if (p.endAfterShot && p.screenshotTaken && !engine::Screenshot::Pending()) return false;
  if (p.bot && p.bot->done()) return false;
  return !(p.script && p.script->quitRequested());
}

void Runner::Frame() {
  Parts& p = *_parts;
  if (p.window) {
    p.window->SetTargetFrameRate(engine::Application::targetFrameRate);
    p.window->SetScreenSaver(!engine::Application::screenNeverSleeps);
  }
  // Headless runs use a fixed frame so a run never depends on the wall clock.
  const double delta = p.window && !p.fixedStep ? p.window->PaceFrame() : kHeadlessFrame;
  // A fixed-step picture run draws only its last second: render textures and trails are
  // current by the picture, and the seconds before it run at the speed of the game's logic.
  if (p.render && p.fixedStep)
    p.render->SetDrawing(p.screenshotTaken || engine::Time::unscaledTime() + 1.0 >= _options.screenshotAt);
  if (!p.screenshotTaken && engine::Time::unscaledTime() + delta >= _options.screenshotAt) {
    engine::Screenshot::Capture(_options.screenshot);
    p.screenshotTaken = true;
  }
  p.engine.Frame(delta);
  ++p.frames;
}

int Runner::Finish() {
  Parts& p = *_parts;
  p.engine.Quit();
  if (p.bot) {
    if (p.bot->failed()) {
      std::fprintf(stderr, "pitmaw: bot failed: %s\n", p.bot->error().c_str());
      _exitCode = kExitBotFailed;
    } else if (_options.attempts && static_cast<int>(p.bot->results().size()) < *_options.attempts &&
               !p.bot->reachedLastLevel()) {
      std::fprintf(stderr, "pitmaw: bot played %zu of %d attempts before the run ended\n",
                   p.bot->results().size(), *_options.attempts);
      _exitCode = kExitBotFailed;
    }
  }

  const auto& scene = engine::SceneManager::Get().activeScene();
  std::printf(
      "pitmaw: %lld frames, %.2f s of game time, %s, scene '%s' with %zu objects, "
      "%zu warnings, %zu errors, saves in %s\n",
      static_cast<long long>(p.frames), engine::Time::time(), p.headless ? "headless" : "window",
      scene.name().c_str(), scene.objectCount(), engine::LoggedCount(engine::LogLevel::Warning),
      engine::LoggedCount(engine::LogLevel::Error), engine::Storage::SaveDir().c_str());
  auto& videos = engine::RewardedVideoService::Instance();
  for (engine::FrameSystem* s :
       std::initializer_list<engine::FrameSystem*>{&*p.physics, &*p.ui, &*p.render, p.audio.get(), &videos})
    p.engine.RemoveSystem(*s);
  if (p.bot) p.engine.RemoveSystem(*p.bot);
  if (p.script) p.engine.RemoveSystem(*p.script);
  if (p.window) p.engine.RemoveSystem(*p.window);
  p.bot.reset();
  p.audio.reset();
  p.render.reset();
  p.ui.reset();
  p.physics.reset();
  // The scenes go while the window (and the renderer that holds their textures) and the save
  // folder their last saves go to are still open.
  engine::SceneManager::Get().Reset();
  engine::Publisher::Shutdown();
  engine::Storage::Close();
  return _exitCode;
}

int Run(const Options& options) {
  Runner runner(options);
  if (!runner.Start()) return runner.exitCode();
  while (runner.running()) runner.Frame();
  return runner.Finish();
}

}  // namespace pitmaw::app
