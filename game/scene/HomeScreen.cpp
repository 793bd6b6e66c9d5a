// The home screen of an attempt: the "Tap to play" prompt, the three upgrade tracks (size, time,
// power) with their price and gain, and the level menu button. Every control here is on the
// "UpgradeButton" layer, so tapping it never starts play; a tap anywhere else does.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/economy/UpgradeSO.h"
#include "game/hole/LevelManager.h"
#include "game/hole/LevelMenuManager.h"
#include "game/hole/PlayerController.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/RVLoadingOverlay.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/ModalQueue.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using scene::Place;
namespace palette = scene::palette;

struct TrackLook {
  std::string name;       // "Size", "Time", "Power": analytics, placement, save key
  std::string title;      // shown on the button
  std::string_view icon;  // atlas sprite
  Color color;
  float fallback;  // value of a track whose table is missing
  float x;         // centre offset on the row
};

IncrementalUpgrade& BuildTrack(GameSceneParts& parts, GameObject& row, const TrackLook& look) {
  scene::ButtonParts button =
      scene::MakeButton(row.transform(), look.name + "Upgrade",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {look.x, 0}, {320, 420}}, look.color, "");
  engine::Transform& b = button.root->transform();
  scene::Label(b, "Title", look.title, {{0.5f, 1}, {0.5f, 1}, {0, -18}, {300, 70}}, {.size = 60});
  engine::Text& header = scene::Label(b, "Header", "LV 1", {{0.5f, 1}, {0.5f, 1}, {0, -84}, {300, 46}},
                                      {.size = 38, .color = Color{1, 1, 1, 0.9f}});

  // The track's picture: the hole (a dark disc with a white rim), a clock, or a rocket.
  GameObject& icon = scene::Node(b, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 18}, {130, 130}});
  if (look.name == "Size") {
    scene::AddImage(icon, "circle", palette::kWhite);
    scene::AddImage(scene::Node(icon.transform(), "Pit", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {104, 104}}),
                    "circle", palette::kInk);
  } else if (look.name == "Time") {
    scene::AddImage(icon, "circle", palette::kWhite);
    scene::AddImage(scene::Node(icon.transform(), "Hand", {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {12, 50}}), "",
                    palette::kInk);
    scene::AddImage(scene::Node(icon.transform(), "Hand2", {{0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {40, 12}}), "",
                    palette::kInk);
  } else {
    scene::AddImage(icon, look.icon, palette::kWhite);
  }
  engine::Text& value = scene::Label(b, "Value", "+0", {{0.5f, 0}, {0.5f, 0}, {0, 118}, {300, 70}},
                                     {.size = 62, .color = palette::kWhite});

  // The price strip, or the video label in its place.
  GameObject& strip = scene::Node(b, "PriceStrip", {{0.5f, 0}, {0.5f, 0}, {0, 16}, {288, 96}});
  scene::AddImage(strip, "button", palette::kInk);
  engine::Text& cost =
      scene::Label(strip.transform(), "Cost", "<sprite=0>0", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 90}},
                   {.size = 58, .color = palette::kYellow});
  cost.spriteAsset = scene::SpriteAsset({"coin"});
  GameObject& ad = scene::Node(strip.transform(), "AdText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 90}});
  scene::AddImage(scene::Node(ad.transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {52, 0}, {64, 64}}), "play",
                  palette::kGreen);
  scene::Label(ad.transform(), "Free", "FREE", {{0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {190, 90}},
               {.size = 56});
  ad.SetActive(false);

  // Grey cover while the button cannot be clicked; its first child carries the tint.
  GameObject& grey = scene::FullNode(b, "GreyOverlay");
  scene::AddImage(scene::FullNode(grey.transform(), "Tint"), "button", Color{0.15f, 0.17f, 0.22f, 0.39f});
  grey.SetActive(false);

  // The video state's overlay (shown with it) and, inside, the cover shown while no video can
  // be played.
  GameObject& holder = scene::FullNode(b, "RVLoadingOverlay");
  GameObject& loading = scene::FullNode(holder.transform(), "LoadingCover");
  scene::AddImage(loading, "button", Color{0.1f, 0.1f, 0.14f, 0.7f});
  scene::Label(loading.transform(), "LoadingText", "LOADING\xE2\x80\xA6",
               {{0.5f, 0}, {0.5f, 0}, {0, 30}, {300, 70}}, {.size = 40});
  auto& overlay = holder.AddComponent<RVLoadingOverlay>();
  overlay._loadingOverlay = &loading;
  overlay._transformToShake = &b;
  holder.SetActive(false);

  auto& track = button.root->AddComponent<IncrementalUpgrade>();
  track.upgradeName = look.name;
  track.KEY_UPGRADE_LEVEL = look.name + "UpgradeLevel";
  track.data = UpgradeSO::Load(look.name, look.fallback);
  track.isSizeUpgrade = look.name == "Size";
  track.isPowerUpgrade = look.name == "Power";
  track.headerTextPrefix = "LV ";
  track.alternateHeaderTextPrefix = "LV ";
  track.headerText = &header;
  track.upgradeCostText = &cost;
  track.upgradeValueText = &value;
  track.adText = &ad;
  track.buttonAnimator = button.animator;
  track._greyOverlay = &grey;
  track.rvLoadingOverlay = &overlay;
  engine::Ref<IncrementalUpgrade> ref(&track);
  button.animator->_onClickEvents.AddListener([ref] {
    if (IncrementalUpgrade* t = ref.Get()) t->UpgradeClicked();
  });
  (void)parts;
  return track;
}

}  // namespace

void BuildHomeScreen(GameSceneParts& parts) {
  GameManager* manager = parts.gm;
  HomeScreenView& view = parts.views.home;
  GameManager::Managers& managers = parts.managers;
  engine::Transform& canvas = *parts.homeCanvas;

  // The prompt: nothing here takes taps, so a tap on it reaches the joystick and starts play.
  GameObject& start = scene::FullNode(canvas, "StartPanel");
  view.startPanel = &start;
  GameObject& prompt =
      scene::Node(start.transform(), "TapToPlay", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 260}});
  scene::Label(prompt.transform(), "TapText", "Tap to play",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 150}},
               {.size = 120, .color = palette::kWhite, .outline = 0.3f});
  scene::Label(prompt.transform(), "DragText", "then drag to steer the hole",
               {{0.5f, 0}, {0.5f, 0}, {0, 0}, {900, 70}}, {.size = 48, .color = Color{1, 1, 1, 0.92f}});
  engine::DOScale(prompt.transform(), 1.07f, 0.6f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);

  // The three tracks on a row above the weapons strip.
  GameObject& row = scene::Node(canvas, "UpgradePanel", {{0.5f, 0}, {0.5f, 0}, {0, 210}, {1040, 430}});
  view.upgradePanel = &row;
  managers.sizeUpgrade = &BuildTrack(parts, row, {"Size", "SIZE", "circle", palette::kBlue, 0.10f, -345});
  managers.timerUpgrade = &BuildTrack(parts, row, {"Time", "TIME", "circle", palette::kGreen, 30.0f, 0});
  managers.powerUpgrade = &BuildTrack(parts, row, {"Power", "POWER", "Rocket", palette::kOrange, 0.0f, 345});

  // What each purchase does: the hole grows, the countdown gains the bought seconds, the power
  // modifier rises (and the hole shows it with its effect and sound).
  PlayerController* pc = parts.pc;
  managers.sizeUpgrade->upgradeCallback.AddListener([pc] {
    if (pc) pc->UpgradeScale();
  });
  managers.timerUpgrade->upgradeCallback.AddListener([manager] { manager->UpgradeTimer(); });
  managers.powerUpgrade->upgradeCallback.AddListener([manager, pc] {
    manager->UpgradePower();
    if (pc) pc->PowerUpgrade();
  });
  // Every balance change re-checks which upgrades are affordable.
  for (CurrencyManager* wallet : {managers.coinManager, managers.diamondManager}) {
    if (wallet) wallet->OnBalanceChanged.AddListener([manager](int64_t) { manager->updateUpgradeVisuals(); });
  }

  // The level menu, top left under the counters.
  scene::ButtonParts levels = scene::MakeButton(
      canvas, "LevelMenuButton", {{0, 1}, {0, 1}, {30, -180}, {300, 110}}, palette::kPurple, "LEVELS", 52);
  levels.label->rectTransform().SetAnchoredPosition({36, 0});
  scene::AddImage(scene::Node(levels.root->transform(), "Star", {{0, 0.5f}, {0.5f, 0.5f}, {56, 0}, {72, 72}}),
                  "star", palette::kYellow);
  levels.animator->_onClickEvents.AddListener([manager] {
    if (LevelMenuManager* menu = manager->managers().levelMenuManager) menu->gameObject().SetActive(true);
  });
  view.levelMenuButton = levels.root;
  // Nothing to replay before level 2.
  levels.root->SetActive(LevelManager::GetMaxUnlockedLevel() > 1);
}

void QueueHomeModals(GameSceneParts& parts) {
  // In the order they win when several open in the same frame: the welcome card first.
  static constexpr std::string_view kModals[] = {
      "FirstTutorialCanvas", "NoInternetPanel",   "BossLevelClaimPanel", "RatingPanel", "PowerupComboPanel",
      "PowerupPopup",        "DailyRewardsPanel", "WheelPanel",          "ChestPanel"};
  auto& queue = engine::CreateGameObject("ModalQueue").AddComponent<ModalQueue>();
  for (std::string_view name : kModals) {
    if (engine::GameObject* modal = parts.scene->Find(name)) {
      queue.Add(*modal);
    } else {
      engine::LogWarning("QueueHomeModals: the game scene has no modal '{}'; it opens outside the queue",
                         name);
    }
  }
}

}  // namespace pitmaw
