#include "game/scene/GameSceneParts.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/hole/PlayerController.h"
#include "game/hole/Templates.h"
#include "game/run/RunTemplates.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// Plays the hole's sound cues ("audio/<cue>") as one-shots on one source of the scene.
class SoundCues final : public engine::Component {
 public:
  void Awake() override {
    _source = &gameObject().AddComponent<engine::AudioSource>();
    _source->playOnAwake = false;
  }
  void Play(std::string_view cue) {
    auto it = _clips.find(std::string(cue));
    if (it == _clips.end())
      it = _clips.emplace(std::string(cue), engine::AudioClip::Load("audio/" + std::string(cue))).first;
    if (it->second && _source) _source->PlayOneShot(it->second);
  }

 private:
  engine::AudioSource* _source = nullptr;
  std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> _clips;
};

}  // namespace

void BuildManagers(GameSceneParts& parts) {
  // The game manager first: everything created after it finds GameManager::gm when it wakes.
  engine::GameObject& managers = engine::CreateGameObject("GameManager");
  parts.gm = &managers.AddComponent<GameManager>();

  // The resident ad facade; from the second attempt on the copy made here removes itself.
  engine::CreateGameObject("advert").AddComponent<advert>();

  engine::GameObject& cues = engine::CreateGameObject("SoundCues");
  cues.AddComponent<SoundCues>();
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
  parts.gm->Configure(parts.tuning.gameManager, parts.managers, std::move(parts.views));

  // The hole plays its sound cues through the scene's cue player.
  if (parts.pc) {
    if (engine::GameObject* cues = scene.Find("SoundCues")) {
      engine::Ref<SoundCues> ref(cues->GetComponent<SoundCues>());
      parts.pc->links.playAudio = [ref](std::string_view cue, int) {
        if (SoundCues* player = ref.Get()) player->Play(cue);
      };
    }
  }
}

}  // namespace pitmaw
