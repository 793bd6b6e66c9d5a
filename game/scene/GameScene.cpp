#include "game/scene/GameScene.h"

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
#include "game/scene/SceneWidgets.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

void ApplyTuning(GameManager& gm, const GameManagerTuning& t) {
  for (size_t i = 0; i < GameManager::upgradeScales.size() && i < t.upgradeScales.size(); ++i)
    GameManager::upgradeScales[i] = t.upgradeScales[i];
  GameManager::sizeUpScale = t.sizeUpScale;
  GameManager::holeForceMultiplier = t.holeForceMultiplier;
  gm.gravity = t.gravity;
  gm.upgradeRequirement = t.upgradeRequirement;
  gm.playerHoleSizeUpThreshold = t.playerHoleSizeUpThreshold;
  gm.sizeTestLevel = t.sizeTestLevel;
  gm.isFuelBased = t.isFuelBased;
  gm.time = t.time;
  gm.timerPowerupValue = t.timerPowerupValue;
  gm.speedPowerupValue = t.speedPowerupValue;
  gm.level0_reward = t.level0_reward;
  gm.level0_multiplier = t.level0_multiplier;
  gm.rewardsList_v11 = t.rewardsList_v11;
  gm.rewardsList_v12 = t.rewardsList_v12;
  gm.rewardsList = t.rewardsList.empty() ? t.rewardsList_v12 : t.rewardsList;
  gm.powerRequiredList = t.powerRequiredList;
  gm.bonusLevelHoleSizeLevels = t.bonusLevelHoleSizeLevels;
  gm.combo_minAttemptsRequired = t.combo_minAttemptsRequired;
  gm.combo_minLevelRequired = t.combo_minLevelRequired;
  gm.weaponWiseDamage.assign(static_cast<size_t>(std::max(t.weaponWiseDamageSize, kWeaponTypeCount)), 0.0f);
  gm.weaponData.clear();
  for (const WeaponDataEntry& entry : t.weaponData) gm.weaponData.push_back({entry.type, entry.weaponPrefab});
}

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
  ApplyTuning(*parts.gm, parts.tuning.gameManager);

  // The resident ad facade; from the second attempt on the copy made here removes itself.
  engine::CreateGameObject("advert").AddComponent<advert>();

  engine::GameObject& cues = engine::CreateGameObject("SoundCues");
  cues.AddComponent<SoundCues>();
}

void BuildGameScene(engine::Scene& scene) {
  // Templates are registered once per process; a reload reuses them.
  if (!engine::Prefabs::Has(kHoleTemplate)) RegisterTemplates();
  RegisterGameScenePrefabs();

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
