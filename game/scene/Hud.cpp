// The HUD of the hole phase: coin and gem counters (the two wallets), the level and attempt
// labels, the timer (or fuel gauge), the power bar with the best-try marker, the bonus level
// label, the weapons panel, the restart and zoom buttons, the joystick and the layer the coins
// fly across. The texts that follow the hole (power gains, the size-up label and the size ring)
// sit on the world canvas, the floating ones kept apart by a stack. Each swallowed weapon's power
// flies from the hole to the bar; reaching the target makes the bar glow and pops a banner.
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/CurrencyFormat.h"
#include "game/hole/CameraController.h"
#include "game/hole/FloatingTextStack.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/hole/PowerFlight.h"
#include "game/run/WeaponLooks.h"
#include "game/scene/FollowWorldPoint.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/UIManager.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scene::Place;
namespace palette = scene::palette;

constexpr float kTop = 1.0f;
constexpr float kCanvasHeight = 1920;  // reference pixels
// The HUD's band at the top of the screen, down to the power bar's lower edge: the camera keeps
// the hole's ground below it, and the texts over the hole stay below it.
constexpr float kHudBand = 420 + 35;
// The banner of a reached target, under the power bar: its centre and height below the top.
constexpr float kTargetBannerY = 570, kTargetBannerHeight = 150;

// The texts over the hole keep below the top `band` reference pixels of the screen.
void SetTextBand(engine::RectTransform& bounds, float band) {
  bounds.SetSizeDelta({0, -band});
  bounds.SetAnchoredPosition({0, -band / 2});
}

// "collected / required" in whole units (the level passes on the truncated power), short forms
// past a thousand.
std::string PowerOfGoal(float collected, int required) {
  return CurrencyFormat::FormatNumber(std::floor(static_cast<double>(collected))) + " / " +
         CurrencyFormat::FormatNumber(static_cast<double>(required));
}

// A white icon filling most of a square button.
void AddButtonIcon(GameObject& button, std::string_view icon) {
  scene::AddImage(scene::Node(button.transform(), std::string(icon) + "Icon",
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70}}),
                  icon, palette::kWhite);
}

// One pill-shaped counter at the top: icon, balance. Returns the wallet living on it.
CurrencyManager& BuildCounter(GameSceneParts& parts, std::string name, std::string_view icon,
                              Vector2 position, const Color& accent, std::string_view flyTemplate,
                              std::string key) {
  GameObject& root = scene::Node(*parts.hudCanvas, name, {{0, kTop}, {0, 1}, position, {330, 110}});
  scene::AddImage(root, "button", palette::kPanel);
  GameObject& iconObject =
      scene::Node(root.transform(), name + "Icon", {{0, 0.5f}, {0.5f, 0.5f}, {50, 0}, {110, 110}});
  scene::AddImage(iconObject, icon, palette::kWhite);
  engine::Text& text =
      scene::Label(root.transform(), name + "Text", "0", {{0, 0.5f}, {0, 0.5f}, {110, 0}, {210, 100}},
                   {.size = 62, .color = accent, .alignment = engine::TextAnchor::MiddleLeft});

  // Where the flying icons land: over the counter's icon, in the fly layer's space.
  GameObject& target = scene::Node(*parts.flyLayer, name + "Target",
                                   {{0, kTop}, {0.5f, 0.5f}, {position.x + 50, position.y - 55}, {10, 10}});

  auto& wallet = root.AddComponent<CurrencyManager>();
  wallet.KEY_CURRENCY_OWNED = std::move(key);
  wallet._currencyText = &text;
  wallet._currencyIcon = &iconObject.transform();
  wallet._currencyTarget = &target.transform();
  wallet._currency2DPrefab = std::string(flyTemplate);
  wallet._2DObjectParent = parts.flyLayer;
  return wallet;
}

// The countdown: a pill with a fill that runs down and the time text. Also the fuel gauge,
// shown instead in fuel mode.
void BuildTimer(GameSceneParts& parts, UIManager& hud) {
  HudView& view = parts.views.hud;
  GameObject& timer =
      scene::Node(*parts.hudCanvas, "Timer", {{0.5f, kTop}, {0.5f, 0.5f}, {0, -270}, {380, 130}});
  view.timerTransform = timer.rectTransform();
  // Everything the timer draws sits on its first child, which the size-ups shrink.
  GameObject& body = scene::FullNode(timer.transform(), "TimerBody");
  scene::AddImage(body, "button", palette::kPanel);

  GameObject& fillBar =
      scene::Node(body.transform(), "TimerFillBar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 96}});
  view.timerFillBar = &fillBar;
  scene::AddImage(fillBar, "button", Color{0, 0, 0, 0.35f});
  GameObject& fill = scene::FullNode(fillBar.transform(), "TimerFill");
  auto& fillImage = scene::AddImage(fill, "button", Color{0, 1, 0, 1});
  fillImage.type = engine::Image::Type::Filled;
  fillImage.fillMethod = engine::Image::FillMethod::Horizontal;
  hud.levelTimerFillImage = &fillImage;
  view.timerImages.push_back(&fillBar);

  // A little clock: a white dial with two hands.
  GameObject& clock = scene::Node(body.transform(), "Clock", {{0, 0.5f}, {0.5f, 0.5f}, {62, 0}, {84, 84}});
  scene::AddImage(clock, "circle", palette::kWhite);
  scene::AddImage(scene::Node(clock.transform(), "Hand", {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {8, 30}}), "",
                  palette::kInk);
  GameObject& hand2 = scene::Node(clock.transform(), "Hand2", {{0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {24, 8}});
  scene::AddImage(hand2, "", palette::kInk);
  view.timerImages.push_back(&clock);

  hud.levelTimerText = &scene::Label(body.transform(), "TimerText", "0:30",
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {36, 0}, {260, 120}}, {.size = 84});
  view.timerUpgradeText =
      &scene::Label(timer.transform(), "TimerUpgradeText", "+2s", {{1, 0.5f}, {0, 0.5f}, {20, 0}, {200, 100}},
                    {.size = 60, .color = palette::kGreen});
  view.timerUpgradeText->gameObject().SetActive(false);

  // Fuel gauge (fuel mode only): a bar and its value.
  GameObject& fuel =
      scene::Node(body.transform(), "FuelFillBar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 96}});
  view.fuelFillBar = &fuel;
  scene::AddImage(fuel, "button", Color{0, 0, 0, 0.35f});
  GameObject& fuelFill = scene::FullNode(fuel.transform(), "FuelFill");
  scene::AddImage(fuelFill, "button", palette::kOrange);
  auto& slider = fuel.AddComponent<engine::Slider>();
  slider.interactable = false;
  slider.fillRect = fuelFill.rectTransform();
  view.fuelSlider = &slider;
  view.fuelText = &scene::Label(fuel.transform(), "FuelText", "30.0",
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 96}}, {.size = 70});
  fuel.SetActive(false);
  view.fuelImages.push_back(&fuel);
}

// The power bar: how much of the level's required power is collected, with a star marking the
// best earlier try and the current value at its end.
void BuildPowerBar(GameSceneParts& parts) {
  HudView& view = parts.views.hud;
  GameObject& holder =
      scene::Node(*parts.hudCanvas, "ProgressBar", {{0.5f, kTop}, {0.5f, 0.5f}, {0, -420}, {720, 70}});
  view.progressBarHolder = holder.rectTransform();

  GameObject& bar = scene::FullNode(holder.transform(), "AttackPowerSlider");
  scene::AddImage(bar, "button", palette::kPanel);
  GameObject& fillArea = scene::FullNode(bar.transform(), "FillArea");
  fillArea.rectTransform()->SetSizeDelta({-16, -16});
  GameObject& fill = scene::FullNode(fillArea.transform(), "Fill");
  scene::AddImage(fill, "button", palette::kOrange);
  auto& power = bar.AddComponent<engine::Slider>();
  power.interactable = false;
  power.fillRect = fill.rectTransform();
  view.attackPowerSlider = &power;

  // The best try: a slider with only a handle, the star and its value above it.
  GameObject& best = scene::FullNode(holder.transform(), "BestAttackPowerSlider");
  GameObject& handleArea = scene::FullNode(best.transform(), "HandleArea");
  GameObject& handle =
      scene::Node(handleArea.transform(), "BestMarker", {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 96}});
  scene::AddImage(handle, "", palette::kWhite);
  GameObject& star = scene::Node(handle.transform(), "Star", {{0.5f, 1}, {0.5f, 0}, {0, 0}, {56, 56}});
  scene::AddImage(star, "star", palette::kYellow);
  view.bestAttackPowerValue = &scene::Label(handle.transform(), "BestValue", "",
                                            {{0.5f, 0}, {0.5f, 1}, {0, -4}, {260, 50}}, {.size = 38});
  view.bestAttackPowerValue->spriteAsset = scene::SpriteAsset({"Bullet", "star"});
  auto& bestSlider = best.AddComponent<engine::Slider>();
  bestSlider.interactable = false;
  bestSlider.handleRect = handle.rectTransform();
  view.bestAttackPowerSlider = &bestSlider;
  best.SetActive(false);

  // The goal: a flag at the bar's end (on the bar, so that it goes when the bar is put away after
  // the hole phase); the value reads "collected / required".
  GameObject& goal = scene::Node(bar.transform(), "GoalMarker", {{1, 0.5f}, {0.5f, 0.15f}, {0, 0}, {84, 96}});
  scene::AddImage(goal, "flag", palette::kWhite);
  view.attackPowerCurrentValue = &scene::Label(holder.transform(), "PowerValue", "0 / 0",
                                               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 62}}, {.size = 50});
  view.attackPowerCurrentValue->spriteAsset = scene::SpriteAsset({"Bullet", "star"});
  // The camera keeps the ground it shows below the bar on the level's floor: the band above is
  // the HUD's, and a hole at the far border must still show under it.
  if (parts.cam) {
    parts.cam->viewTop = 1 - kHudBand / kCanvasHeight;  // until the interface is laid out
    parts.cam->viewTopEdge = holder.rectTransform();
  }

  view.bonusLevelText = &scene::Label(*parts.hudCanvas, "BonusLevelText", "LEVEL",
                                      {{0.5f, kTop}, {0.5f, 0.5f}, {0, -420}, {900, 110}},
                                      {.size = 80, .color = palette::kYellow});
  view.bonusLevelText->gameObject().SetActive(false);
}

// The weapons collected so far, one tile per kind present in the level.
void BuildWeaponsPanel(GameSceneParts& parts) {
  HudView& view = parts.views.hud;
  // Each kind's default icon; the end phase shows the style the weapon shop has chosen.
  const std::vector<std::string> icons = LoadWeaponIcons(WeaponLook::Default);
  GameObject& panel =
      scene::Node(*parts.hudCanvas, "WeaponsPanel", {{0.5f, 0}, {0.5f, 0}, {0, 40}, {1040, 130}});
  view.weaponsPanel = &panel;
  // The panel shows counts during play; it never takes the finger from the joystick.
  panel.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
  auto& row = panel.AddComponent<engine::HorizontalLayoutGroup>();
  row.spacing = 8;
  row.childAlignment = engine::TextAnchor::MiddleCenter;
  row.childForceExpandWidth = false;
  row.childForceExpandHeight = false;
  for (int i = 0; i < kWeaponTypeCount; ++i) {
    const auto type = WeaponTypeFromIndex(i).value_or(WeaponType::Bullet);
    const std::string name(WeaponTypeName(type));
    scene::ButtonParts tile =
        scene::MakeButton(panel.transform(), "Weapon_" + name,
                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {88, 120}}, palette::kPanel, "", 40, false);
    tile.button->interactable = false;
    // Children in order: icon, count badge, count, name, lock cover (the fifth, hidden when the
    // end phase unlocks the kind).
    GameObject& icon =
        scene::Node(tile.root->transform(), "Icon", {{0.5f, 0.62f}, {0.5f, 0.5f}, {0, 0}, {72, 72}});
    const size_t k = static_cast<size_t>(i);
    engine::Image& iconImage = scene::AddImage(icon, k < icons.size() ? icons[k] : "", palette::kWhite);
    iconImage.preserveAspect = true;
    scene::AddImage(
        scene::Node(tile.root->transform(), "CountBadge", {{0.5f, 0}, {0.5f, 0}, {0, 4}, {70, 40}}), "button",
        palette::kInk);
    engine::Text& count = scene::Label(tile.root->transform(), "Count", "0",
                                       {{0.5f, 0}, {0.5f, 0}, {0, 4}, {80, 40}}, {.size = 34});
    scene::Label(tile.root->transform(), "Name", "", {{0.5f, 1}, {0.5f, 1}, {0, 0}, {80, 20}}, {.size = 16});
    GameObject& lock =
        scene::Node(tile.root->transform(), "Lock", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {88, 120}});
    scene::AddImage(lock, "", Color{0, 0, 0, 0.0f});
    view.weaponButtons.push_back(tile.button);
    view.weaponCount.push_back(&count);
    view.weaponButtonIcons.push_back(&iconImage);
    tile.root->SetActive(false);
  }
}

// The floating texts over the hole and the rectangle they keep inside.
struct HoleTexts {
  FloatingTextStack* stack = nullptr;
  engine::RectTransform* bounds = nullptr;
};

// The texts and the size ring that follow the hole on screen.
HoleTexts BuildHoleFollowers(GameSceneParts& parts) {
  PlayerController* pc = parts.pc;
  if (!pc) return {};
  GameObject& anchor = scene::Node(*parts.worldUi, "HoleFollower", {{0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
  auto& follow = anchor.AddComponent<FollowWorldPoint>();
  follow.target = &pc->transform();
  follow.worldOffset = {0, 1.2f, 0};

  // The floating texts (power gains, the size-up label) rise from above the size ring and are
  // kept apart by the stack: none overlaps another, nor the ring below them.
  GameObject& powerTexts =
      scene::Node(anchor.transform(), "PowerTextParent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {10, 10}});
  pc->powerTextParent = &powerTexts.transform();
  auto& stack = powerTexts.AddComponent<FloatingTextStack>();
  stack.floor = -30;  // the ring's top (70 + 42 on the anchor) and a little air
  // A hole near the top or a side of the screen keeps its texts on screen and off the HUD.
  GameObject& bounds = scene::FullNode(*parts.worldUi, "FloatingTextBounds");
  SetTextBand(*bounds.rectTransform(), kHudBand);
  stack.bounds = bounds.rectTransform();

  // The size-up label pops, holds and fades (the hole animates it) while it rises slowly.
  GameObject& sizeUp =
      scene::Node(powerTexts.transform(), "SizeUpText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 130}});
  sizeUp.AddComponent<engine::CanvasGroup>().alpha = 0;
  auto& floating = sizeUp.AddComponent<FloatingText>();
  floating.riseSpeed = 40;
  floating.lifetime = 1.5f;
  floating.fadeFrom = -1;
  floating.keep = true;
  scene::Label(sizeUp.transform(), "SizeUpLabel", "SIZE UP!",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 130}},
               {.size = 90, .color = palette::kYellow, .outline = 0.3f});
  sizeUp.SetActive(false);
  pc->sizeUpText = &sizeUp;

  // Progress to the next size step, a ring badge above the hole.
  GameObject& ring =
      scene::Node(anchor.transform(), "SizeRing", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {84, 84}});
  scene::AddImage(ring, "circle", Color{0, 0, 0, 0.45f});
  GameObject& ringFill = scene::FullNode(ring.transform(), "SizeRingFill");
  auto& fill = scene::AddImage(ringFill, "circle", palette::kYellow);
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Radial360;
  fill.fillOrigin = 2;
  fill.fillAmount = 0;
  GameObject& core =
      scene::Node(ring.transform(), "SizeRingCore", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {58, 58}});
  scene::AddImage(core, "circle", palette::kInk);
  scene::Label(ring.transform(), "SizeRingIcon", "+", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {64, 64}},
               {.size = 52});
  pc->playerFill = &fill;
  return {&stack, bounds.rectTransform()};
}

// What the HUD shows follows the parts that own it: the level's required power (the game
// manager, once the level manager has counted the weapons), the collected power (the hole), the
// power target and the hole's size steps.
void ShowPowerAndSizeSteps(GameSceneParts& parts, engine::Text& attemptLabel) {
  GameManager& gm = *parts.gm;
  const HudView& view = parts.views.hud;
  engine::Slider* power = view.attackPowerSlider;
  engine::Slider* best = view.bestAttackPowerSlider;
  engine::Text* bestValue = view.bestAttackPowerValue;
  gm.OnLevelPowerKnown.AddListener(
      [power, best, bestValue, value = view.attackPowerCurrentValue](int required) {
        const auto top = static_cast<float>(required);
        power->minValue = 0;
        power->maxValue = top;
        power->SetValue(0);
        value->SetText(PowerOfGoal(0, required));
        const int score = LevelManager::BestScore();
        best->gameObject().SetActive(score != -1);
        if (score == -1) return;
        best->minValue = 0;
        best->maxValue = top;
        best->SetValue(static_cast<float>(score));
        bestValue->SetText("<sprite=1> " + std::to_string(score) + "<sprite=0>");
      });
  gm.OnTargetPowerReached.AddListener([holder = view.progressBarHolder, label = &attemptLabel] {
    engine::Tweens::Sequence()
        .Append(engine::DOScale(*holder, 1.2f, 0.15f))
        .AppendInterval(0.15f)
        .Append(engine::DOScale(*holder, 1.0f, 0.15f));
    label->SetText("COMPLETE");
  });
  PlayerController* pc = parts.pc;
  if (!pc) return;
  pc->OnPowerChanged.AddListener([&gm, power, value = view.attackPowerCurrentValue](float total) {
    if (!gm.state().isBonusLevel) {
      engine::Tweens::Kill(*power);
      engine::DOValue(*power, total, 0.1f).SetEase(engine::Ease::Linear);
    }
    value->SetText(PowerOfGoal(total, static_cast<int>(power->maxValue)));
  });
  // A size-up shows its label again from the bottom of the floating texts.
  if (pc->sizeUpText)
    if (auto* label = pc->sizeUpText->GetComponent<FloatingText>())
      pc->OnSizeUp.AddListener([label](bool, int) { label->Restart(); });
  // From the third step of the scale table on, the timer gives the growing hole room: what it
  // draws shrinks by 1.25 at each step (to 64 % at the table's end).
  pc->OnSizeUp.AddListener([timer = view.timerTransform](bool fromScaleTable, int holeLevel) {
    constexpr float kTimerShrink = 1.25f;
    if (!fromScaleTable || holeLevel <= 3) return;
    engine::Transform& body = *timer->GetChild(0);
    engine::DOScale(body, body.localScale() / kTimerShrink, 0.1f);
  });
}

// Each swallowed weapon's power flies from the hole to the bar's fill, and the bar's number
// kicks as it lands.
void FlyPowerToTheBar(GameSceneParts& parts) {
  const HudView& view = parts.views.hud;
  if (!parts.pc || !parts.flyLayer || !view.attackPowerSlider) return;
  auto& flight = parts.flyLayer->gameObject().AddComponent<PowerFlight>();
  flight.hole = parts.pc;
  flight.layer = parts.flyLayer->gameObject().rectTransform();
  flight.target = view.attackPowerSlider->fillRect.Get();
  flight.arrival = view.attackPowerCurrentValue ? &view.attackPowerCurrentValue->transform() : nullptr;
}

// Reaching the target: the bar glows from then on and a banner pops up under it (the game
// manager bursts the confetti; the bar's jump and the attempt label are ShowPowerAndSizeSteps').
// While the banner shows, the texts over the hole keep below it; when the phase ends they go,
// leaving the screen to the phase's own banner.
void CelebrateTheTarget(GameSceneParts& parts, HoleTexts texts) {
  GameManager& gm = *parts.gm;
  const HudView& view = parts.views.hud;
  engine::RectTransform* holder = view.progressBarHolder;
  if (!holder) return;
  GameObject& glow = scene::Node(*holder, "TargetGlow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {780, 124}});
  glow.transform().SetAsFirstSibling();  // behind the bar
  engine::Image& glowImage = scene::AddImage(glow, "button", palette::kYellow.WithAlpha(0));
  glow.SetActive(false);

  GameObject& banner =
      scene::Node(*parts.hudCanvas, "TargetBanner",
                  {{0.5f, kTop}, {0.5f, 0.5f}, {0, -kTargetBannerY}, {760, kTargetBannerHeight}});
  auto& group = banner.AddComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;  // the finger steering under it keeps the joystick
  scene::AddImage(banner, "button", palette::kGreen);
  scene::Label(banner.transform(), "TargetBannerText", "COMPLETE",
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {720, 140}},
               {.size = 96, .color = palette::kWhite, .outline = 0.3f});
  banner.SetActive(false);

  engine::Image* fill = nullptr;
  if (view.attackPowerSlider && view.attackPowerSlider->fillRect)
    fill = view.attackPowerSlider->fillRect->gameObject().GetComponent<engine::Image>();
  gm.OnTargetPowerReached.AddListener([&glow, &glowImage, &banner, &group, fill, texts] {
    glow.SetActive(true);
    engine::Tweens::Kill(glowImage);
    glowImage.color.a = 0.25f;
    engine::DOFade(glowImage, 0.85f, 0.45f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    if (fill) engine::DOColor(*fill, palette::kYellow, 0.3f);
    banner.SetActive(true);
    engine::Transform& t = banner.transform();
    engine::Tweens::Kill(t);
    engine::Tweens::Kill(group);
    group.alpha = 1;
    engine::DOScale(t, 1.0f, 0.35f).From(engine::Vector3(0)).SetEase(engine::Ease::OutBack);
    if (texts.bounds) SetTextBand(*texts.bounds, kTargetBannerY + kTargetBannerHeight / 2);
    engine::DOFade(group, 0, 0.35f).SetDelay(1.6f).OnComplete([&banner, texts] {
      banner.SetActive(false);
      if (texts.bounds) SetTextBand(*texts.bounds, kHudBand);
    });
  });
  // The glow stays until the hole phase ends.
  gm.OnPhaseEnded.AddListener([&glow, &glowImage, texts](bool) {
    engine::Tweens::Kill(glowImage);
    glow.SetActive(false);
    if (texts.bounds) SetTextBand(*texts.bounds, kHudBand);
    if (texts.stack) texts.stack->PutAwayAll();
  });
}

}  // namespace

void BuildHud(GameSceneParts& parts) {
  HudView& view = parts.views.hud;
  engine::Transform& canvas = *parts.hudCanvas;

  // The joystick's touch area covers the screen and is drawn first, so every control above it
  // takes its own taps.
  GameObject& stick = scene::FullNode(canvas, "Joystick");
  // Small and see-through, so the hole and what lies around it show through under the finger.
  GameObject& base =
      scene::Node(stick.transform(), "Background", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {230, 230}});
  scene::AddImage(base, "joystick_base", Color{1, 1, 1, 0.35f});
  GameObject& knob = scene::Node(base.transform(), "Handle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96}});
  scene::AddImage(knob, "joystick_knob", Color{1, 1, 1, 0.7f});
  auto& joystick = stick.AddComponent<engine::Joystick>();
  joystick.background = base.rectTransform();
  joystick.handle = knob.rectTransform();
  joystick.hideWhenReleased = true;
  parts.managers.floatingJoystick = &joystick;
  if (parts.pc) parts.pc->floatingJoystick = &joystick;

  // Icons fly above everything but the popups.
  parts.flyLayer =
      &scene::FullNode(scene::MakeCanvas(nullptr, "FlyCanvas", kOverlayOrder + 5).transform(), "FlyLayer")
           .transform();

  parts.hud = &canvas.gameObject().AddComponent<UIManager>();
  parts.coins =
      &BuildCounter(parts, "CoinCounter", "coin", {30, -40}, palette::kYellow, "CoinIcon2D", "CoinsOwned");
  parts.gems = &BuildCounter(parts, "GemCounter", "gem", {380, -40}, Color::FromHex(0xE2C6FF), "GemIcon2D",
                             "DiamondsOwned");
  view.coinSpriteAsset = scene::SpriteAsset({"coin"});
  parts.managers.coinManager = parts.coins;
  parts.managers.diamondManager = parts.gems;
  view.coinCounter = &parts.coins->gameObject();
  view.gemCounter = &parts.gems->gameObject();

  // Level and attempt, top right.
  GameObject& levelBox = scene::Node(canvas, "LevelBox", {{1, kTop}, {1, 1}, {-30, -40}, {300, 170}});
  // "LEVEL" and the number on one line and the attempt under them, on a backing so they read
  // over any scenery.
  scene::AddImage(
      scene::Node(levelBox.transform(), "LevelBacking", {{0.5f, 1}, {0.5f, 1}, {0, 4}, {320, 174}}), "button",
      palette::kPanel);
  scene::Label(levelBox.transform(), "LevelCaption", "LEVEL", {{0.5f, 1}, {1, 1}, {14, 0}, {150, 84}},
               {.size = 54, .alignment = engine::TextAnchor::MiddleRight});
  engine::Text& levelNumber =
      scene::Label(levelBox.transform(), "LevelNumber", "1", {{0.5f, 1}, {0, 1}, {26, -2}, {126, 84}},
                   {.size = 74, .color = palette::kYellow, .alignment = engine::TextAnchor::MiddleLeft});
  engine::Text& attempt = scene::Label(levelBox.transform(), "AttemptLabel", "ATTEMPT: 1",
                                       {{0.5f, 0}, {0.5f, 0}, {0, 10}, {300, 60}}, {.size = 36});
  if (parts.levelManager) {
    parts.levelManager->levelLabel = &levelNumber;
    parts.levelManager->levelAttemptLabel = &attempt;
  }

  BuildTimer(parts, *parts.hud);
  BuildPowerBar(parts);
  BuildWeaponsPanel(parts);
  const HoleTexts texts = BuildHoleFollowers(parts);
  ShowPowerAndSizeSteps(parts, attempt);
  FlyPowerToTheBar(parts);
  CelebrateTheTarget(parts, texts);

  // Restart (not on level 0) at the top right beside the timer, zoom at the left under the home
  // screen's LEVELS button and above its powerups: both in the HUD's band, so they never cover
  // the hole, and clear of the home screen's buttons.
  scene::ButtonParts restart = scene::MakeButton(
      canvas, "RestartButton", {{1, kTop}, {1, 1}, {-30, -225}, {112, 112}}, palette::kBlue, "", 42);
  AddButtonIcon(*restart.root, "retry");
  restart.animator->_onClickEvents.AddListener([] {
    if (GameManager::gm) GameManager::gm->RestartGame();
  });
  restart.root->SetActive(false);
  view.restartButton = restart.root;

  scene::ButtonParts zoom = scene::MakeButton(
      canvas, "ZoomButton", {{0, kTop}, {0, 1}, {30, -298}, {100, 100}}, palette::kPurple, "", 42);
  AddButtonIcon(*zoom.root, "zoom");
  CameraController* cam = parts.cam;
  zoom.animator->_onClickEvents.AddListener([cam] {
    if (cam) cam->ZoomOutButton();
  });
  view.zoomButton = zoom.root;
}

}  // namespace pitmaw
