// The powerups offered before play: the side row of the home screen (time, magnet, speed), the
// same three in a popup, the combo offer after a run of failed attempts, and what shows that
// the speed powerup runs (a badge on the HUD and a trail of sparks on the hole). Every control
// and modal here is on the "UpgradeButton" layer, so tapping it never starts play.
#include <fmt/format.h>

#include <array>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hole/PlayerController.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/RVLoadingOverlay.h"
#include "game/session/GameManager.h"
#include "game/session/Powerup.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

// One entry of the table that BuildPowerups fills. The row button, the popup card and the combo
// tile of a powerup all read the same entry, so a changed title, icon or colour shows up in all
// three. `name` is more than a label: BuildRowButton compares it with "Timer", so renaming that
// entry also changes what happens there.
struct PowerupLook {
  std::string name;         // "Timer", "Magnet", "Speed": object names and the video placement
  std::string title;        // on the button
  std::string description;  // in the popup
  // A view and not a copy: the entries are filled from string literals, which live as long as the
  // program. A sprite name put together at run time would need a std::string here.
  std::string_view icon;
  Color color;
};

// The price labels of one button: the video pill, the gem pill and the free pill, in `strip`.
struct PriceLabels {
  GameObject* video = nullptr;
  GameObject* gems = nullptr;
  engine::Text* gemsCost = nullptr;
  GameObject* free = nullptr;
};

// The three pills lie on top of each other in one strip, so only one of them should be active at a
// time. The video pill starts active and the other two are switched off here; the caller hands the
// pointers to a Powerup.
PriceLabels BuildPrice(engine::Transform& parent, const std::string& name, const scene::Place& place,
                       float textSize) {
  PriceLabels labels;
  GameObject& strip = scene::Node(parent, name + "Price", place);
  const engine::Vector2 size = place.size;

  GameObject& video = scene::FullNode(strip.transform(), name + "RvText");
  scene::AddImage(video, "button", palette::kInk);
  // A square icon sized from the pill's height, so it fits both uses: 42 high in the row gives a
  // side of 29.4, 76 high in the popup gives 53.2.
  scene::AddImage(scene::Node(video.transform(), "Play",
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size.y * 0.7f, size.y * 0.7f}}),
                  "play", palette::kGreen);
  labels.video = &video;

  GameObject& gems = scene::FullNode(strip.transform(), name + "GemsText");
  scene::AddImage(gems, "button", palette::kInk);
  // The text object is kept because the cost written here is only a starting value. The font size
  // grows with the pill: a textSize of 28 gives 44.8, and 44 gives 70.4.
  labels.gemsCost = &scene::Label(gems.transform(), "Cost", "<size=35>1</size> <sprite=0>",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size}, {.size = textSize * 1.6f});
  // `<sprite=0>` in the cost text is an index into this list, so the gem has to stay its first
  // entry.
  labels.gemsCost->spriteAsset = scene::SpriteAsset({"gem"});
  gems.SetActive(false);
  labels.gems = &gems;

  GameObject& free = scene::FullNode(strip.transform(), name + "FreeText");
  scene::AddImage(free, "button", palette::kGreen);
  scene::Label(free.transform(), "Free", "FREE", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size},
               {.size = textSize});
  free.SetActive(false);
  labels.free = &free;
  return labels;
}

// The cover shown while no video can be played, inside a holder that the loading overlay
// shows and hides.
RVLoadingOverlay& BuildLoadingOverlay(engine::Transform& button, const std::string& name) {
  GameObject& holder = scene::FullNode(button, name + "RVLoadingOverlay");
  GameObject& cover = scene::FullNode(holder.transform(), "LoadingCover");
  scene::AddImage(cover, "button", Color{0.1f, 0.1f, 0.14f, 0.7f});
  scene::Label(cover.transform(), "LoadingText", "LOADING\xE2\x80\xA6",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 60}}, {.size = 30});
  // The component sits on the holder and the cover is a child of it, so switching the cover off
  // leaves the object that carries the component active.
  auto& overlay = holder.AddComponent<RVLoadingOverlay>();
  overlay._loadingOverlay = &cover;
  // The whole button is what shakes, so the icon, title, price and cover move together as its
  // children.
  overlay._transformToShake = &button;
  return overlay;
}

// The "taken" cover: a dark tint with a tick.
GameObject& BuildTakenCover(engine::Transform& parent, const std::string& name, float tick) {
  GameObject& cover = scene::FullNode(parent, name);
  scene::AddImage(cover, "button", Color{0.08f, 0.1f, 0.16f, 0.72f});
  scene::AddImage(scene::Node(cover.transform(), "Tick", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {tick, tick}}),
                  "check", palette::kGreen);
  // Hidden from the start; the caller stores the returned cover in the Powerup, through which it
  // can be shown.
  cover.SetActive(false);
  return cover;
}

// Builds the button and also creates the Powerup component on it. That component is the only one
// for this powerup: BuildPopupCard later fills in its popup fields instead of making a second one.
// `y` is measured from the top of the row and is zero or negative.
Powerup& BuildRowButton(GameSceneParts& parts, engine::Transform& row, const PowerupLook& look, float y) {
  // The caption is left empty because the title, the icon and the price are added below as
  // children with places of their own.
  scene::ButtonParts button = scene::MakeButton(row, look.name + "PowerupButton",
                                                {{0.5f, 1}, {0.5f, 1}, {0, y}, {150, 150}}, look.color, "");
  engine::Transform& b = button.root->transform();
  scene::AddImage(scene::Node(b, "Icon", {{0.5f, 1}, {0.5f, 1}, {0, -12}, {66, 66}}), look.icon,
                  palette::kWhite);
  engine::Text& title =
      scene::Label(b, "Title", look.title, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -8}, {150, 40}}, {.size = 32});
  // Only the timer's title is handed to the HUD view. The match is by name, so without an entry
  // called "Timer" the pointer would not be set here.
  if (look.name == "Timer") parts.views.hud.timerPowerupText = &title;
  const PriceLabels price = BuildPrice(b, look.name, {{0.5f, 0}, {0.5f, 0}, {0, 8}, {124, 42}}, 28);
  RVLoadingOverlay& loading = BuildLoadingOverlay(b, look.name);

  auto& powerup = button.root->AddComponent<Powerup>();
  powerup.placementID = look.name;
  powerup.rvText = price.video;
  powerup.gemsText = price.gems;
  powerup.gemsCostText = price.gemsCost;
  powerup.freeText = price.free;
  powerup.rvLoadingOverlay = &loading;
  powerup.buttonOverlay = &BuildTakenCover(b, look.name + "TakenCover", 90);
  // The listener holds a Ref and asks it at each click, so when Get() gives null the click does
  // nothing instead of calling through a stale pointer.
  const engine::Ref<Powerup> ref(&powerup);
  button.animator->_onClickEvents.AddListener([ref] {
    if (Powerup* p = ref.Get()) p->PowerupClicked();
  });
  return powerup;
}

// The popup's counterpart of one powerup: a card with a button and its covers.
void BuildPopupCard(engine::Transform& body, Powerup& powerup, const PowerupLook& look, float x) {
  // The cards are 270 wide and stand 300 apart, which leaves gaps of 30. Moved down by 100 in a
  // body 780 high, a card's top is 260 below the body's top edge, just clear of the subtitle,
  // which ends at 235.
  GameObject& card =
      scene::Node(body, look.name + "PopupCard", {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, -100}, {270, 460}});
  scene::ButtonParts button =
      scene::MakeButton(card.transform(), look.name + "PopupButton",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {270, 460}}, look.color, "");
  engine::Transform& b = button.root->transform();
  scene::AddImage(scene::Node(b, "Icon", {{0.5f, 1}, {0.5f, 1}, {0, -30}, {130, 130}}), look.icon,
                  palette::kWhite);
  scene::Label(b, "Title", look.title, {{0.5f, 1}, {0.5f, 1}, {0, -175}, {260, 60}}, {.size = 50});
  scene::Label(b, "Description", look.description, {{0.5f, 1}, {0.5f, 1}, {0, -250}, {250, 90}},
               {.size = 34, .color = Color{1, 1, 1, 0.92f}});
  const PriceLabels price =
      BuildPrice(b, look.name + "Popup", {{0.5f, 0}, {0.5f, 0}, {0, 22}, {210, 76}}, 44);
  // From here on the popup's parts are stored in the Powerup that lives on the row button, so both
  // buttons share one state.
  powerup.popupButton = button.root;
  powerup.popupRvText = price.video;
  powerup.popupGemsText = price.gems;
  powerup.popupGemsCostText = price.gemsCost;
  powerup.popupRvLoadingOverlay = &BuildLoadingOverlay(b, look.name + "Popup");

  // The onboarding's dimming and hand over this card, hidden until it asks for them.
  GameObject& overlay = scene::FullNode(card.transform(), look.name + "PopupOverlay");
  // The image is fully transparent, so activating the object alone dims nothing; its alpha has to
  // be raised as well.
  scene::AddImage(overlay, "button", Color{0, 0, 0, 0});
  overlay.SetActive(false);
  powerup.popupOverlay = &overlay;
  // Anchored to the card's bottom edge but pivoted at its own top: the hand begins 40 above that
  // edge and reaches 80 below it.
  GameObject& hand =
      scene::Node(card.transform(), look.name + "PopupHand", {{0.5f, 0}, {0.5f, 1}, {40, 40}, {120, 120}});
  scene::AddImage(hand, "hand", palette::kWhite);
  hand.SetActive(false);
  powerup.popupHand = &hand;

  // This cover, like the onboarding overlay and the hand, hangs on the card and not on the button,
  // so it is not hidden along with popupButton.
  powerup.popupButtonOverlay = &BuildTakenCover(card.transform(), look.name + "PopupTakenCover", 150);
  const engine::Ref<Powerup> ref(&powerup);
  button.animator->_onClickEvents.AddListener([ref] {
    if (Powerup* p = ref.Get()) p->PowerupClicked();
  });
}

// The shade covers the canvas and takes raycasts, so a tap beside the popup ends on it and does
// not reach what lies beneath. The popup's body is built as its child and is shown and hidden with
// it.
GameObject& BuildModalShade(engine::Transform& canvas, std::string name) {
  GameObject& panel = scene::FullNode(canvas, std::move(name));
  scene::AddImage(panel, "", palette::kShade, /*raycast*/ true);
  return panel;
}

// The button is centred 20 in from the popup's top right corner, so at 110 wide it sticks out by
// 35 on both sides. It starts hidden on its own account: showing the popup does not show it, and
// the callers store its root in the view for that.
scene::ButtonParts BuildCloseButton(engine::Transform& popup, std::string name) {
  scene::ButtonParts close = scene::MakeButton(
      popup, std::move(name), {{1, 1}, {0.5f, 0.5f}, {-20, -20}, {110, 110}}, palette::kRed, "");
  scene::AddImage(scene::Node(close.root->transform(), "X", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60}}),
                  "close", palette::kWhite);
  close.root->SetActive(false);
  return close;
}

// The two arrays are matched by index: powerups[i] must belong to looks[i], or a card would show
// one booster and trigger another. The Powerup components must already exist.
void BuildPopup(GameSceneParts& parts, const std::array<Powerup*, 3>& powerups,
                const std::array<PowerupLook, 3>& looks) {
  HomeScreenView& view = parts.views.home;
  // Copied to a local so that the click listeners capture the manager's pointer and not `parts`,
  // which is only borrowed for this call. The listeners use it unchecked, so the manager must
  // outlive the buttons.
  GameManager* manager = parts.gm;
  GameObject& panel = BuildModalShade(*parts.overlayCanvas, "PowerupPopup");
  GameObject& body =
      scene::Node(panel.transform(), "PowerupPopupBody", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {960, 780}});
  scene::AddImage(body, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::Label(body.transform(), "Title", "Boosters", {{0.5f, 1}, {0.5f, 1}, {0, -40}, {860, 130}},
               {.size = 110, .color = palette::kYellow, .outline = 0.3f});
  scene::Label(body.transform(), "Subtitle", "Take a boost for this level",
               {{0.5f, 1}, {0.5f, 1}, {0, -165}, {860, 70}}, {.size = 50});
  // The card centres come out at -300, 0 and 300. The outer edges are then at 435 either side,
  // within the body's half width of 480.
  for (size_t i = 0; i < powerups.size(); ++i)
    BuildPopupCard(body.transform(), *powerups[i], looks[i], -300.0f + 300.0f * static_cast<float>(i));

  scene::ButtonParts close = BuildCloseButton(body.transform(), "PowerupPopupCloseButton");
  close.animator->_onClickEvents.AddListener([manager] { manager->PowerupPopupClosed(); });
  scene::KeepHome(panel);
  panel.SetActive(false);
  view.powerupPopup = &panel;
  view.powerupPopupCloseButton = close.root;
  view.modals.push_back(&panel);
}

// The combo needs only the looks and no Powerup: its tiles are plain pictures without listeners,
// and the single button below asks the manager for all three at once.
void BuildCombo(GameSceneParts& parts, const std::array<PowerupLook, 3>& looks) {
  HomeScreenView& view = parts.views.home;
  GameManager* manager = parts.gm;
  GameObject& panel = BuildModalShade(*parts.overlayCanvas, "PowerupComboPanel");
  GameObject& popup =
      scene::Node(panel.transform(), "PowerupComboPopup", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 980}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  scene::Label(popup.transform(), "Title", "Need a hand?", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {820, 130}},
               {.size = 104, .color = palette::kYellow, .outline = 0.3f});
  scene::Label(popup.transform(), "Body", "Get all three boosters\nfor one video!",
               {{0.5f, 1}, {0.5f, 1}, {0, -200}, {820, 150}}, {.size = 56});
  for (size_t i = 0; i < looks.size(); ++i) {
    // The centres are -270, 0 and 270. With tiles 220 wide the gaps are 50, and the plus at x +
    // 135 falls in the middle of a gap.
    const float x = -270.0f + 270.0f * static_cast<float>(i);
    GameObject& tile = scene::Node(popup.transform(), looks[i].name + "ComboTile",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, -20}, {220, 260}});
    scene::AddImage(tile, "button", looks[i].color);
    scene::AddImage(scene::Node(tile.transform(), "Icon", {{0.5f, 1}, {0.5f, 1}, {0, -24}, {120, 120}}),
                    looks[i].icon, palette::kWhite);
    scene::Label(tile.transform(), "Title", looks[i].title, {{0.5f, 0}, {0.5f, 0}, {0, 24}, {210, 70}},
                 {.size = 44});
    // The last tile gets no plus, so three tiles have two signs between them.
    if (i + 1 < looks.size())
      scene::Label(popup.transform(), "Plus", "+", {{0.5f, 0.5f}, {0.5f, 0.5f}, {x + 135, -20}, {60, 90}},
                   {.size = 80, .color = palette::kYellow});
  }
  scene::ButtonParts take =
      scene::MakeButton(popup.transform(), "PowerupComboButton", {{0.5f, 0}, {0.5f, 0}, {0, 80}, {620, 170}},
                        palette::kGreen, "GET ALL", 78);
  // The caption moves right to make room for the play icon, which takes up 40 to 140 from the
  // button's left edge.
  take.label->rectTransform().SetAnchoredPosition({50, 0});
  scene::AddImage(scene::Node(take.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {100, 100}}),
                  "play", palette::kWhite);
  take.animator->_onClickEvents.AddListener([manager] { manager->Powerup_Combo(); });

  scene::ButtonParts close = BuildCloseButton(popup.transform(), "PowerupComboCloseButton");
  close.animator->_onClickEvents.AddListener([manager] { manager->PowerupComboClosed(); });
  scene::KeepHome(panel);
  panel.SetActive(false);
  view.powerupComboPanel = &panel;
  // The box is stored apart from the shaded panel, so it can be moved or scaled without touching
  // the shade around it.
  view.powerupComboPopup = popup.rectTransform();
  view.powerupComboCloseButton = close.root;
  view.modals.push_back(&panel);
}

// While the speed powerup runs: a badge under the level menu and sparks trailing the hole.
void BuildSpeedSigns(GameSceneParts& parts, float speedFactor) {
  HomeScreenView& view = parts.views.home;
  GameObject& badge =
      scene::Node(*parts.hudCanvas, "SpeedPowerupText", {{0, 1}, {0, 1}, {30, -310}, {230, 70}});
  scene::AddImage(badge, "button", palette::kOrange);
  scene::AddImage(scene::Node(badge.transform(), "Bolt", {{0, 0.5f}, {0.5f, 0.5f}, {40, 0}, {52, 52}}),
                  "bolt", palette::kWhite);
  // One decimal is shown: a factor of 1.5 reads "x1.5" and 2 reads "x2.0", while finer steps are
  // rounded away. The text is made once, from the factor given at build time.
  scene::Label(badge.transform(), "Factor", fmt::format("x{:.1f}", speedFactor),
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {26, 0}, {160, 64}}, {.size = 46});
  badge.SetActive(false);
  view.speedPowerupText = &badge;

  // Without a player or its visuals there is nothing to attach the sparks to. The badge is already
  // in place by then, but speedPowerupVFX is not set, so its users must allow for that.
  if (!parts.pc || !parts.pc->visuals) return;
  GameObject& fx = engine::CreateGameObject("SpeedPowerupVFX", parts.pc->visuals);
  auto& sparks = fx.AddComponent<engine::ParticleSystem>();
  sparks.looping = true;
  // At 30 sparks a second, each living 0.4 to 0.7 seconds, about 12 to 21 are alive at a time.
  sparks.rateOverTime = 30;
  sparks.startColor = palette::kYellow.WithAlpha(0.9f);
  // The end colour has zero alpha, so a spark fades out over its life instead of vanishing at
  // once.
  sparks.colorOverLifetime = engine::Gradient::Between(palette::kYellow, palette::kOrange.WithAlpha(0));
  sparks.shape = engine::ParticleSystem::Shape::Cone;
  sparks.coneAngle = 10;
  sparks.shapeRadius = 0.5f;
  sparks.startSpeed = {0.6f, 1.2f};
  sparks.startSize = {0.06f, 0.12f};
  sparks.startLifetime = {0.4f, 0.7f};
  fx.SetActive(false);
  view.speedPowerupVFX = &fx;
}

}  // namespace

// The row comes first because it creates the Powerup components that the popup then extends; the
// combo and the speed signs do not depend on them. The home, HUD and overlay canvases are used
// unchecked and must be set before this call.
void BuildPowerups(GameSceneParts& parts) {
  GameManager* manager = parts.gm;
  const GameManagerTuning& tuning = parts.tuning.gameManager;
  // The order is fixed: the indices 0, 1 and 2 further down stand for timer, magnet and speed. The
  // numbers in the texts come from the tuning, so a timer value of 10 gives "+10s" on the button
  // and "10 more seconds" in the popup.
  const std::array<PowerupLook, 3> looks{{
      {"Timer", fmt::format("+{}s", tuning.timerPowerupValue),
       fmt::format("{} more\nseconds", tuning.timerPowerupValue), "stopwatch", palette::kGreen},
      {"Magnet", "MAGNET", "Pulls weapons\ninto the hole", "magnet", palette::kRed},
      {"Speed", "SPEED", fmt::format("The hole moves\nx{:.1f} faster", tuning.speedPowerupValue), "bolt",
       palette::kOrange},
  }};

  // The side row, under the level menu; it stays through the hole phase.
  GameObject& row = scene::Node(*parts.homeCanvas, "PowerupPanel", {{0, 1}, {0, 1}, {22, -400}, {170, 500}});
  std::array<Powerup*, 3> powerups{};
  // The buttons start at 0, -166 and -332 below the row's top. Each is 150 high, so the last ends
  // at 482, inside the row's 500.
  for (size_t i = 0; i < looks.size(); ++i)
    powerups[i] = &BuildRowButton(parts, row.transform(), looks[i], -166.0f * static_cast<float>(i));
  row.SetActive(false);
  parts.views.home.powerupPanel = &row;

  // The effect is attached to the Powerup and not to a button: the row button and the popup card
  // both call PowerupClicked on the same component, so one listener here serves both.
  powerups[0]->callback.AddListener([manager] { manager->Powerup_Timer(); });
  powerups[1]->callback.AddListener([manager] { manager->Powerup_Magnet(); });
  powerups[2]->callback.AddListener([manager] { manager->Powerup_Speed(); });
  parts.managers.timerPowerup = powerups[0];
  parts.managers.magnetPowerup = powerups[1];
  parts.managers.speedPowerup = powerups[2];

  // Must follow the loop above, since it writes into the components that the loop made.
  BuildPopup(parts, powerups, looks);
  BuildCombo(parts, looks);
  BuildSpeedSigns(parts, tuning.speedPowerupValue);
}

}  // namespace pitmaw
