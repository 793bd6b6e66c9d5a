#include "game/scene/GameSceneParts.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/hole/PlayerController.h"
#include "game/hole/Templates.h"
#include "game/run/RunTemplates.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/Advert.h"
#include "game/services/AudioManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void BuildManagers(GameSceneParts& parts) {
  // The game manager first: everything created after it finds GameManager::gm when it wakes.
  engine::GameObject& managers = engine::CreateGameObject("GameManager");
  parts.gm = &managers.AddComponent<GameManager>();

  // The resident ad facade and audio manager; from the second attempt on the copies made here
  // remove themselves.
  engine::CreateGameObject("advert").AddComponent<advert>();
  engine::CreateGameObject("AudioManager").AddComponent<AudioManager>().bankPath = AudioManager::kBankPath;
}

void BuildGameScene(engine::Scene& scene) {
  // Templates are registered once per process; a reload reuses them.
  if (!engine::Prefabs::Has(kHoleTemplate)) RegisterTemplates();
  RegisterGameScenePrefabs();
  RegisterRunTemplates();

  GameSceneParts parts;
  parts.scene = &scene;
  parts.tuning = LoadSceneTuning();

  BuildManagers(parts);
  parts.worldUi = &scene::MakeCanvas(nullptr, "WorldCanvas", kWorldUiOrder).transform();
  parts.hudCanvas = &scene::MakeCanvas(nullptr, "HudCanvas", kHudOrder).transform();
  parts.homeCanvas = &scene::MakeCanvas(nullptr, "HomeCanvas", kHomeOrder).transform();
  parts.overlayCanvas = &scene::MakeCanvas(nullptr, "OverlayCanvas", kOverlayOrder).transform();
  parts.popupCanvas = &scene::MakeCanvas(nullptr, "PopupCanvas", kPopupOrder).transform();

  BuildLevelWorld(parts);
  BuildHud(parts);
  BuildHomeScreen(parts);
  BuildRevivePanel(parts);
  BuildBanners(parts);
  BuildPowerups(parts);
  // Before the settings and the shops: their panels cover these entries when they open.
  BuildDailyRewards(parts);
  BuildFortuneWheel(parts);
  BuildKeyChest(parts);
  BuildSettings(parts);
  BuildRatingPrompt(parts);
  BuildShops(parts);
  BuildEndScreens(parts);
  BuildStorageBanner(parts);
  BuildBossBattle(parts);
  BuildOnboarding(parts);
  BuildTutorialDemo(parts);
  BuildLevelBanners(parts);
  BuildTrialSkinOffer(parts);
  BuildEndOfLevel(parts);
  parts.gm->Configure(parts.tuning.gameManager, parts.managers, std::move(parts.views));

  // The hole names its cues; the resident audio manager plays them.
  if (parts.pc) {
    parts.pc->links.playAudio = [](std::string_view cue, int weaponIndex) {
      AudioManager* audio = AudioManager::instance;
      if (!audio) return;
      if (const std::optional<AudioType> type = ParseAudioType(cue)) {
        audio->PlayAudio(*type, weaponIndex);
        return;
      }
      static bool reported = false;
      if (!reported)
        engine::LogWarning("The hole asked for the sound cue '{}', which does not exist; silent", cue);
      reported = true;
    };
  }
}

}  // namespace pitmaw
