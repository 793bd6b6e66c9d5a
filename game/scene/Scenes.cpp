/*
 * Tells the scene manager which function builds which scene, and fills the boot scene with its
 * holder objects. Registration only stores the builders under their names, in an order that sets
 * the build indices. When the boot scene is built, the remote values' holder comes first and takes
 * its switches from a data file before the other objects are added.
 */
#include "game/scene/Scenes.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/foundation/ABTest.h"
#include "game/scene/GameScene.h"
#include "game/services/AdImpressionHook.h"
#include "game/session/BootGame.h"

namespace pitmaw {

namespace {

constexpr std::string_view kHolderSettings = "scene/ABTest";

}  // namespace

void ReadHolderSettings(ABTestValues& values) {
  const auto doc = engine::Resources::LoadJson(kHolderSettings);
  if (!doc) {
    engine::LogWarning("\"{}\" is unavailable; the remote values' holder keeps its built-in switches",
                       kHolderSettings);
    return;
  }
  const engine::JsonReader r(*doc, std::string(kHolderSettings) + ".json");
  // The current value is passed as the fallback, so a field the file lacks leaves the switch as it
  // was.
  values.weapon_unlock_rv = r.Bool("weapon_unlock_rv", values.weapon_unlock_rv);
  values.boss_battle_needs_rv = r.Bool("boss_battle_needs_rv", values.boss_battle_needs_rv);
  values.super_coin_multiplier = r.Bool("super_coin_multiplier", values.super_coin_multiplier);
  values.super_coin_multiplier_frequency =
      r.Int("super_coin_multiplier_frequency", values.super_coin_multiplier_frequency, 1);
}

namespace {

// The boot scene carries the resident holders that must exist before the game scene's first
// frame, and turns on the publisher's ad-impression analytics once per run.
void BuildBoot(engine::Scene& scene) {
  // The values are read before BootGame is added, so it never starts beside a holder that still
  // has its built-in switches.
  ReadHolderSettings(scene.CreateObject("ABTest").AddComponent<ABTest>());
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
