// The game in a browser page: the page owns the loop, so the game's frames run from the
// browser's frame callback (once per display refresh) and main returns after the first setup.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/core/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/hole/PlayerController.h"
#include "game/session/GameManager.h"

namespace pitmaw::app {
namespace {

// The running game; it lives until its run ends (the page may stay open after that).
Runner* gRunner = nullptr;

// The page's files live in memory; the glue copies the save folder to the browser's database.
void FlushSaves() {
  EM_ASM({
    if (Module.pitmawFlushSaves) Module.pitmawFlushSaves();
  });
}

void Tick() {
  if (gRunner->running()) {
    const double start = emscripten_get_now();
    gRunner->Frame();
    // The page keeps the first frame's time and each frame's milliseconds of work (tests read them).
    EM_ASM(
        {
          if (Module.pitmawOnFrame) Module.pitmawOnFrame($0);
        },
        emscripten_get_now() - start);
    return;
  }
  emscripten_cancel_main_loop();
  const int code = gRunner->Finish();
  delete gRunner;
  gRunner = nullptr;
  std::fflush(stdout);
  EM_ASM(
      {
        if (Module.pitmawEnded) Module.pitmawEnded($0);
      },
      code);
}

EM_BOOL OnVisibilityChange(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event, void* /*data*/) {
  if (gRunner) gRunner->SetHidden(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

// What the page's tests ask the running game (the page itself never needs it): where the object
// `name` of the active scene is, as JSON. A shown interface object gives its rectangle in 0..1 of
// the canvas from the top left ("rect": [left, top, right, bottom]); every found object its world
// position, a text its text; and the hole, the attempt's power, whether play has begun and
// whether the game is paused come along.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pitmaw_probe(const char* name) {
  static std::string json;
  json = "{";
  engine::GameObject* object = engine::SceneManager::Get().activeScene().Find(name ? name : "");
  json += fmt::format("\"found\":{},\"shown\":{}", object != nullptr, object && object->activeInHierarchy());
  if (object) {
    if (const engine::RectTransform* rect = object->rectTransform()) {
      engine::Vector2 min, max;
      engine::ScreenRectOf(*rect, min, max);
      const engine::Vector2 screen = engine::Input::screenSize();
      json += fmt::format(",\"rect\":[{:.4f},{:.4f},{:.4f},{:.4f}]", min.x / screen.x, 1 - max.y / screen.y,
                          max.x / screen.x, 1 - min.y / screen.y);
    }
    const engine::Vector3 p = object->transform().position();
    json += fmt::format(",\"position\":[{:.3f},{:.3f},{:.3f}]", p.x, p.y, p.z);
    if (const auto* text = object->GetComponent<engine::Text>()) {
      std::string quoted;
      for (const char c : text->text()) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) quoted += c;
      }
      json += fmt::format(",\"text\":\"{}\"", quoted);
    }
  }
  if (const PlayerController* hole = PlayerController::Instance) {
    const engine::Vector3 p = hole->transform().position();
    json += fmt::format(",\"hole\":[{:.3f},{:.3f},{:.3f}]", p.x, p.y, p.z);
  }
  if (const GameManager* gm = GameManager::gm) {
    json += fmt::format(",\"power\":{:.2f},\"started\":{},\"over\":{}", gm->TotalPower(), gm->state().started,
                        gm->state().gameOver);
  }
  if (const engine::Engine* engine = engine::Engine::Current())
    json += fmt::format(",\"paused\":{}", engine->applicationPaused());
  json += "}";
  return json.c_str();
}

int RunInBrowser(const Options& options) {
  if (options.headless) return Run(options);
  engine::Storage::SetFlushHook(&FlushSaves);
  auto runner = std::make_unique<Runner>(options);
  if (!runner->Start()) return runner->exitCode();
  if (!runner->windowed()) {
    // No canvas to draw on (node, or a browser without WebGL2): the game runs headless, which
    // needs no frames from the browser.
    while (runner->running()) runner->Frame();
    return runner->Finish();
  }
  gRunner = runner.release();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
  emscripten_set_main_loop(&Tick, 0, EM_FALSE);
  return 0;
}

}  // namespace pitmaw::app
