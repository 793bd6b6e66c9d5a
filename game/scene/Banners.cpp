// Banners and popups of the game scene: the end-of-phase banner ("Well Done!", "Time's Up!",
// "Out of fuel!"), the level 0 teaching (the welcome card, the marker over the hole and the
// "drag to steer" hint), the level menu, the no-internet popup with its watcher, and the
// transition screen that covers the two frames in which the level is set up.
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelMenuManager.h"
#include "game/hole/PlayerController.h"
#include "game/scene/Confetti.h"
#include "game/scene/FollowWorldPoint.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/session/ConnectivityManager.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

void BuildTutorial(GameSceneParts& parts) {
  HomeScreenView& view = parts.views.home;
  GameManager* manager = parts.gm;

  // The welcome card. The whole card is on the "UpgradeButton" layer, so reading it and
  // pressing OK never starts play.
  GameObject& first = scene::FullNode(*parts.overlayCanvas, "FirstTutorialCanvas");
  view._firstTutorialCanvas = &first.AddComponent<engine::CanvasGroup>();
  scene::AddImage(first, "", palette::kShade, /*raycast*/ true);
  // The demonstration (BuildTutorialDemo) fills the space between the text and the button.
  GameObject& card =
      scene::Node(first.transform(), "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {920, 1290}});
  scene::AddImage(card, "panel", palette::kPanel.WithAlpha(1));
  scene::Label(card.transform(), "Title", "Welcome!", {{0.5f, 1}, {0.5f, 1}, {0, -40}, {860, 140}},
               {.size = 120, .color = palette::kYellow, .outline = 0.3f});
  scene::Label(card.transform(), "Body", "You are the hole.\nSwallow every weapon\non the ground!",
               {{0.5f, 1}, {0.5f, 1}, {0, -180}, {860, 230}}, {.size = 62});
  scene::ButtonParts ok =
      scene::MakeButton(card.transform(), "FirstTutorialOkButton",
                        {{0.5f, 0}, {0.5f, 0}, {0, 60}, {420, 170}}, palette::kGreen, "OK!", 96);
  ok.animator->_onClickEvents.AddListener([manager] { manager->FirstTutorialOkayClicked(); });
  scene::KeepHome(first);
  first.SetActive(false);

  // A marker over the hole while the card is up.
  GameObject& setup =
      scene::Node(*parts.worldUi, "FirstTutorialSetup", {{0, 0}, {0.5f, 0}, {0, 0}, {400, 200}});
  if (parts.pc) {
    auto& follow = setup.AddComponent<FollowWorldPoint>();
    follow.target = &parts.pc->transform();
    follow.worldOffset = {0, 1.5f, 0};
  }
  scene::Label(setup.transform(), "YouText", "YOU", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {400, 110}},
               {.size = 90, .color = palette::kYellow, .outline = 0.3f});
  GameObject& arrow = scene::Node(setup.transform(), "Arrow", {{0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {90, 90}});
  scene::AddImage(arrow, "play", palette::kYellow).rectTransform().SetLocalEulerAngles({0, 0, -90});
  engine::DOLocalMoveY(arrow.transform(), arrow.transform().localPosition().y - 24, 0.45f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  setup.SetActive(false);
  view._firstTutorialSetup = &setup;

  // "Drag to steer": a hand that drags its fingertip from side to side along a faint track. It
  // sits low on the screen, under the hole and its size ring.
  GameObject& hint = scene::Node(*parts.overlayCanvas, "TutorialCanvas",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {900, 300}});
  scene::AddImage(scene::Node(hint.transform(), "Track", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {640, 26}}),
                  "button", Color{1, 1, 1, 0.35f});
  // The hand's pivot is its fingertip (the icon's finger points up from 45 % across).
  GameObject& finger =
      scene::Node(hint.transform(), "Finger", {{0.5f, 0.5f}, {0.45f, 0.92f}, {-300, 60}, {150, 150}});
  scene::AddImage(finger, "hand", palette::kWhite);
  engine::DOLocalMoveX(finger.transform(), 300, 1.1f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  scene::Label(hint.transform(), "HintText", "Drag to steer", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {900, 100}},
               {.size = 72, .color = palette::kWhite});
  hint.SetActive(false);
  view._tutorialCanvas = &hint;
}

// Confetti for a reached power target and the end screen: bursts of tumbling strips that rain
// down in front of the camera from just above the top of the view.
void BuildConfetti(GameSceneParts& parts) {
  if (!parts.cam) return;
  engine::GameObject& fx = engine::CreateGameObject("ConfettiFx", &parts.cam->transform());
  fx.SetActive(false);                            // it plays when the game manager shows it
  fx.transform().SetLocalPosition({0, 2.6f, 6});  // near the top of the view, 6 m in front of the lens
  engine::ParticleSystem& confetti = scene::AddConfetti(fx);
  parts.views.banners.confettiFx = &confetti;
}

void BuildNoInternetPopup(GameSceneParts& parts) {
  GameObject& panel = scene::FullNode(*parts.popupCanvas, "NoInternetPanel");
  scene::AddImage(panel, "", palette::kShade.WithAlpha(0.8f), /*raycast*/ true);
  GameObject& popup =
      scene::Node(panel.transform(), "NoInternetPopup", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {880, 760}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1));
  scene::Label(popup.transform(), "Title", "No Internet", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {820, 130}},
               {.size = 100, .color = palette::kRed, .outline = 0.3f});
  scene::Label(popup.transform(), "Body", "Please check your connection\nand try again.",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {820, 200}}, {.size = 56});
  scene::ButtonParts reconnect =
      scene::MakeButton(popup.transform(), "ReconnectButton", {{0.5f, 0}, {0.5f, 0}, {0, 70}, {520, 160}},
                        palette::kBlue, "RECONNECT", 68);
  scene::KeepHome(panel);
  panel.SetActive(false);

  engine::GameObject& watcher = engine::CreateGameObject("ConnectivityManager");
  auto& connectivity = watcher.AddComponent<ConnectivityManager>();
  connectivity._networkConnectivityPanel = &panel;
  connectivity._networkConnectivityPopup = &popup.transform();
  connectivity._pingInterval = 2;
  engine::Ref<ConnectivityManager> ref(&connectivity);
  reconnect.animator->_onClickEvents.AddListener([ref] {
    if (ConnectivityManager* c = ref.Get()) c->ReconnectClicked();
  });
}

}  // namespace

void BuildBanners(GameSceneParts& parts) {
  HomeScreenView& home = parts.views.home;
  BannersView& view = parts.views.banners;

  // The banner slides in from the left at the end of the hole phase and out to the right.
  engine::Text& banner = scene::Label(*parts.overlayCanvas, "TimeUpText", "Time's Up!",
                                      {{0.5f, 0.62f}, {0.5f, 0.5f}, {-3000, 0}, {1000, 220}},
                                      {.size = 150, .color = palette::kYellow, .outline = 0.32f});
  banner.gameObject().SetActive(false);
  // Under the revive offer, which dims it when it opens.
  banner.transform().SetAsFirstSibling();
  view.timeUpText = &banner;

  BuildTutorial(parts);
  BuildConfetti(parts);

  LevelMenuManager& menu = LevelMenuManager::BuildMenu(*parts.overlayCanvas);
  // The menu's shade covers the screen: a tap on it must not start play behind the menu.
  scene::KeepHome(menu.gameObject());
  parts.managers.levelMenuManager = &menu;

  BuildNoInternetPopup(parts);

  // Covers the level while it is set up; the game manager hides it when the home screen is ready.
  GameObject& transition = scene::FullNode(*parts.popupCanvas, "TransitionScreen");
  scene::AddImage(transition, "", scene::palette::kSky, /*raycast*/ true);
  scene::Label(transition.transform(), "Logo", "PITMAW", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {1000, 240}},
               {.size = 190, .color = palette::kWhite, .outline = 0.32f});
  home._transitionScreen = &transition;
  home._transitionScreenGroup = &transition.AddComponent<engine::CanvasGroup>();
}

}  // namespace pitmaw
