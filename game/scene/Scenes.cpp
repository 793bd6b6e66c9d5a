#include "game/scene/Scenes.h"

#include "engine/scene/SceneManager.h"
#include "game/foundation/ABTest.h"
#include "game/scene/GameScene.h"
#include "game/services/AdImpressionHook.h"
#include "game/session/BootGame.h"

namespace pitmaw {

namespace {

// The boot scene carries the resident holders that must exist before the game scene's first
// frame, and turns on the publisher's ad-impression analytics once per run.
void BuildBoot(engine::Scene& scene) {
  scene.CreateObject("ABTest").AddComponent<ABTest>();
  scene.CreateObject("AdImpressionHook").AddComponent<AdImpressionHook>();
  scene.CreateObject("BootGame").AddComponent<BootGame>();
}

void BuildEmpty(engine::Scene&) {}

}  // namespace

void RegisterScenes() {
  auto& scenes = engine::SceneManager::Get();
  scenes.Register("BootGame", BuildBoot);
  scenes.Register(std::string(kGameSceneName), BuildGameScene);
  scenes.Register("Empty", BuildEmpty);
}

}  // namespace pitmaw
