// The fortune wheel: its button in the home screen's right column (with a badge while the free
// spin is ready) and the panel it opens: the wheel of data/rewards/FortuneWheel.json under its
// pointer, the free spin button or, while the free spin waits, its countdown and the video spin
// button, and a close button that stays away while a spin runs. Everything is on the
// "UpgradeButton" layer, so no tap here starts play.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/rewards/FortuneWheel.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

constexpr const char* kPieceTemplate = "WheelPiece";
constexpr const char* kWedgeTemplate = "WheelWedge";
constexpr const char* kLineTemplate = "WheelLine";
constexpr float kDisc = 640;         // reference pixels across the turning disc at wheelSize 1
constexpr float kBodyRadius = 110;   // a piece's body starts this far out from the centre
constexpr float kWheelSize = 1.15f;  // the wheel as the panel shows it
constexpr float kWheelY = 120;       // its centre above the screen's middle
const Color kLine = Color::FromHex(0xFFFFFF, 0.85f);
const Color kRim = Color::FromHex(0x1B2333);

// A UI object with anchors spanning `min` to `max` of its parent.
GameObject& Span(engine::Transform& parent, std::string name, engine::Vector2 min, engine::Vector2 max) {
  GameObject& go = engine::CreateUIObject(std::move(name), &parent);
  go.rectTransform()->SetAnchors(min, max);
  go.rectTransform()->SetSizeDelta({0, 0});
  go.rectTransform()->SetAnchoredPosition({0, 0});
  return go;
}

void RegisterWheelTemplates() {
  if (engine::Prefabs::Has(kPieceTemplate)) return;
  // A piece: a root at the wheel's centre; its body stands on the radius pointing up, with the
  // icon (and a skin's inner disc), the caption and the amount.
  engine::Prefabs::RegisterUI(kPieceTemplate, [](GameObject& root) {
    root.rectTransform()->SetSizeDelta({0, 0});
    GameObject& body =
        scene::Node(root.transform(), "Body", {{0.5f, 0.5f}, {0.5f, 0}, {0, kBodyRadius}, {120, 180}});
    GameObject& icon = scene::Node(body.transform(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 8}, {84, 84}});
    scene::AddImage(icon, "coin", palette::kWhite).preserveAspect = true;
    GameObject& fill = Span(icon.transform(), "SkinFill", {0.2f, 0.2f}, {0.8f, 0.8f});
    scene::AddImage(fill, "circle", palette::kInk);
    fill.SetActive(false);
    scene::Label(body.transform(), "Label", "", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {150, 36}}, {.size = 26});
    scene::Label(body.transform(), "Amount", "", {{0.5f, 1}, {0.5f, 1}, {0, 6}, {170, 56}},
                 {.size = 50, .color = palette::kWhite, .outline = 0.3f});
  });
  engine::Prefabs::RegisterUI(kWedgeTemplate, [](GameObject& root) {
    root.rectTransform()->SetSizeDelta({kDisc, kDisc});
    scene::AddImage(root, "circle", palette::kWhite).preserveAspect = false;
  });
  engine::Prefabs::RegisterUI(kLineTemplate, [](GameObject& root) {
    root.rectTransform()->SetSizeDelta({0, 0});
    GameObject& bar = scene::Node(root.transform(), "Bar", {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {8, kDisc / 2}});
    scene::AddImage(bar, "", kLine);
  });
}

}  // namespace

void BuildFortuneWheel(GameSceneParts& parts) {
  RegisterWheelTemplates();
  HomeScreenView& view = parts.views.home;

  // The entry, in the right column under the daily rewards.
  scene::ButtonParts entry =
      scene::MakeColumnEntry(*parts.homeCanvas, "FortuneWheelButton", 1015, palette::kBlue, "wheel", "WHEEL");
  GameObject& alert = scene::MakeAlertBadge(entry.root->transform());
  view.fortuneWheelButton = entry.root;

  // The holder keeps the wheel running (its countdown, a payout) while the panel is closed.
  GameObject& holder = scene::FullNode(*parts.overlayCanvas, "FortuneWheel");
  GameObject& panel = scene::FullNode(holder.transform(), "WheelPanel");
  scene::AddImage(panel, "", palette::kShade, /*raycast*/ true);
  // A card holds the title, the wheel and its buttons, so nothing of the screen behind shows
  // through between them; all of it is placed from the screen's middle.
  scene::AddImage(
      scene::Node(panel.transform(), "WheelCard", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {980, 1530}}),
      "panel", palette::kPanel.WithAlpha(1));
  scene::Label(panel.transform(), "Title", "FORTUNE WHEEL",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 700}, {760, 130}},
               {.size = 100, .color = palette::kYellow, .outline = 0.3f});

  GameObject& wheel =
      scene::Node(panel.transform(), "Wheel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, kWheelY}, {kDisc, kDisc}});
  scene::AddImage(
      scene::Node(wheel.transform(), "Rim", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kDisc + 56, kDisc + 56}}),
      "circle", kRim);
  scene::AddImage(scene::Node(wheel.transform(), "RimLight",
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kDisc + 24, kDisc + 24}}),
                  "circle", palette::kYellow);
  GameObject& disc = scene::FullNode(wheel.transform(), "WheelCircle");
  GameObject& wedges = scene::FullNode(disc.transform(), "Wedges");
  GameObject& lines = scene::FullNode(disc.transform(), "Lines");
  GameObject& pieces = scene::FullNode(disc.transform(), "Pieces");
  GameObject& hub = scene::Node(wheel.transform(), "Hub", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120}});
  scene::AddImage(hub, "circle", kRim);
  scene::AddImage(scene::Node(hub.transform(), "Star", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {92, 92}}),
                  "star", palette::kWhite);
  // The pointer hangs over the top of the disc and swings about its round head.
  GameObject& pointer =
      scene::Node(wheel.transform(), "Pointer", {{0.5f, 1}, {0.5f, 0.66f}, {0, 34}, {104, 104}});
  scene::AddImage(pointer, "pointer", palette::kWhite);

  engine::Text& timer = scene::Label(panel.transform(), "WheelTimer", "",
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -430}, {900, 150}}, {.size = 56});
  scene::ButtonParts spin = scene::MakeButton(panel.transform(), "WheelSpinButton",
                                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {520, 160}},
                                              palette::kGreen, "FREE SPIN", 76);
  scene::ButtonParts video =
      scene::MakeButton(panel.transform(), "WheelVideoSpinButton",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {520, 160}}, palette::kOrange, "SPIN", 76);
  video.label->rectTransform().SetAnchoredPosition({46, 0});
  scene::AddImage(scene::Node(video.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {110, 0}, {90, 90}}),
                  "play", palette::kWhite);
  spin.root->SetActive(false);
  video.root->SetActive(false);

  scene::ButtonParts close =
      scene::MakeButton(panel.transform(), "WheelCloseButton",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {450, 765}, {120, 120}}, palette::kRed, "");
  scene::AddImage(scene::Node(close.root->transform(), "X", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70}}),
                  "close", palette::kWhite);

  GameObject& blocker = scene::FullNode(panel.transform(), "WheelTouchBlocker");
  scene::AddImage(blocker, "", Color{0, 0, 0, 0}, /*raycast*/ true);
  blocker.SetActive(false);

  auto& source = holder.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  auto& picker = holder.AddComponent<PickerWheel>();
  picker.alertIcon = &alert;
  picker.touchBlocker = &blocker;
  picker.lineTemplate = kLineTemplate;
  picker.linesParent = &lines.transform();
  picker.indicator = &pointer.transform();
  picker.timerLabel = &timer;
  picker.spinButton = spin.root;
  picker.rv_spinButton = video.root;
  picker.PickerWheelTransform = &wheel.transform();
  picker.wheelCircle = &disc.transform();
  picker.wheelPieceTemplate = kPieceTemplate;
  picker.wheelPiecesParent = &pieces.transform();
  picker.wedgeTemplate = kWedgeTemplate;
  picker.wedgesParent = &wedges.transform();
  picker.wedgeColors = {Color::FromHex(0xFF5E5B), Color::FromHex(0xFFB627), Color::FromHex(0x3FA7FF),
                        Color::FromHex(0x47D16C)};
  picker.audioSource = &source;
  picker.tickAudioClip = engine::AudioClip::Load("audio/WheelTick");
  picker.wheelSize = kWheelSize;
  picker.wheelPieces = PickerWheel::LoadPieces();

  const engine::Ref<PickerWheel> ref(&picker);
  GameObject* panelObject = &panel;
  entry.animator->_onClickEvents.AddListener([ref, panelObject] {
    panelObject->SetActive(true);
    if (PickerWheel* w = ref.Get()) w->FortuneWheelClicked();
  });
  close.animator->_onClickEvents.AddListener([panelObject] { panelObject->SetActive(false); });
  spin.animator->_onClickEvents.AddListener([ref] {
    if (PickerWheel* w = ref.Get()) w->Spin();
  });
  video.animator->_onClickEvents.AddListener([ref] {
    if (PickerWheel* w = ref.Get()) w->FreeSpinClicked();
  });
  // No closing while the disc turns or its reward is paid.
  GameObject* closeObject = close.root;
  picker.OnSpinningChanged.AddListener([closeObject](bool spinning) { closeObject->SetActive(!spinning); });

  holder.SetLayerRecursively(scene::UpgradeButtonLayer());
  scene::AddHomeModal(view, panel, *entry.root);
}

}  // namespace pitmaw
