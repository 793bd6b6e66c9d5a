// The revive offer at a time-up short of the required power: a popup over a dimmed level with
// the seconds it gives, a ring that runs down while it is open, a video button, a gem button
// (when powerups are paid with gems) and "No thanks". It says how much power is missing, and
// the video button says so when no video can be shown.
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/scene/VideoButtonState.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

void BuildRevivePanel(GameSceneParts& parts) {
  ReviveView& view = parts.views.revive;
  GameManager* manager = parts.gm;
  engine::Transform& canvas = *parts.overlayCanvas;

  // The blocker takes every tap while the popup animates.
  GameObject& blocker = scene::FullNode(canvas, "ReviveBlocker");
  scene::AddImage(blocker, "", Color{0, 0, 0, 0}, /*raycast*/ true);
  blocker.SetActive(false);
  view.reviveBlocker = &blocker;

  GameObject& panel = scene::Node(canvas, "RevivePanel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1080}});
  view.revivePanel = &panel.AddComponent<engine::CanvasGroup>();
  // The shade is part of the popup, so it comes and goes with it.
  GameObject& shade =
      scene::Node(panel.transform(), "Shade", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {4000, 4000}});
  scene::AddImage(shade, "", palette::kShade, /*raycast*/ true);
  GameObject& body = scene::FullNode(panel.transform(), "Body");
  scene::AddImage(body, "panel", palette::kPanel.WithAlpha(1));

  scene::Label(body.transform(), "Title", "Keep going?", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {860, 130}},
               {.size = 110, .color = palette::kYellow, .outline = 0.3f});
  view.reviveMissingText =
      &scene::Label(body.transform(), "Missing", "", {{0.5f, 1}, {0.5f, 1}, {0, -180}, {860, 80}},
                    {.size = 60, .color = palette::kOrange});
  scene::Label(body.transform(), "Question", "Watch a video for more time",
               {{0.5f, 1}, {0.5f, 1}, {0, -260}, {860, 70}}, {.size = 46});

  // The ring runs down while the offer is open; the seconds a revive gives sit inside it.
  GameObject& ring =
      scene::Node(body.transform(), "ReviveRing", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {300, 300}});
  scene::AddImage(ring, "circle", Color{1, 1, 1, 0.15f});
  GameObject& fill = scene::FullNode(ring.transform(), "ReviveFill");
  engine::Image& fillImage = scene::AddImage(fill, "circle", palette::kGreen);
  fillImage.type = engine::Image::Type::Filled;
  fillImage.fillMethod = engine::Image::FillMethod::Radial360;
  fillImage.fillOrigin = 2;
  view.reviveFillBar = &fillImage;
  scene::AddImage(scene::Node(ring.transform(), "Core", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {250, 250}}),
                  "circle", palette::kPanel.WithAlpha(1));
  view.reviveValueText =
      &scene::Label(ring.transform(), "ReviveValue", "+5s", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {250, 150}},
                    {.size = 110, .color = palette::kWhite});

  scene::ButtonParts video =
      scene::MakeButton(body.transform(), "ReviveButton", {{0.5f, 0}, {0.5f, 0}, {0, 250}, {620, 170}},
                        palette::kGreen, "REVIVE", 80);
  video.label->rectTransform().SetAnchoredPosition({50, 0});
  scene::AddImage(
      scene::Node(video.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {100, 100}}), "play",
      palette::kWhite);
  video.animator->_onClickEvents.AddListener([manager] { manager->ReviveClicked(); });
  auto& state = video.root->AddComponent<VideoButtonState>();
  state.label = video.label;
  state.background = video.background;
  state.availableText = "REVIVE";
  video.root->SetActive(false);
  view.reviveButton = video.root;

  scene::ButtonParts gems =
      scene::MakeButton(body.transform(), "ReviveGemsButton", {{0.5f, 0}, {0.5f, 0}, {0, 440}, {620, 140}},
                        palette::kPurple, "<size=85>1</size> <sprite=0>", 60);
  gems.label->spriteAsset = scene::SpriteAsset({"gem"});
  gems.animator->_onClickEvents.AddListener([manager] { manager->ReviveGemsClicked(); });
  gems.root->SetActive(false);
  view.reviveButtonGems = gems.button;
  view.reviveGemsText = gems.label;

  scene::ButtonParts decline =
      scene::MakeButton(body.transform(), "ReviveNoThanksButton", {{0.5f, 0}, {0.5f, 0}, {0, 90}, {420, 110}},
                        Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.8f};
  decline.animator->_onClickEvents.AddListener([manager] { manager->ReviveNoThanksClicked(); });

  panel.SetActive(false);
}

}  // namespace pitmaw
