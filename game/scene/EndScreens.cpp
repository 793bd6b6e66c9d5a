// The two end screens of a level, on a canvas of their own above the banners (the counters at
// the top stay in view, and the coins fly over it into them):
//   the win-configured screen: the banner, the level bonus, the multiplier (or boss damage) line,
//     the earnings, the skin progress, the reward multiplier, and the claim panel of a skin that
//     reached its threshold, with the shop button it flies into;
//   the lose-configured screen: "TRY AGAIN!" sliding in, the coins earned, the next-try mark.
// The hub opens the first for a won or bonus level and the second for a failed one.
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopManager.h"
#include "game/hole/LevelData.h"
#include "game/hole/Templates.h"
#include "game/rewards/EndScreen.h"
#include "game/rewards/RewardMultiplier.h"
#include "game/scene/EndScreenParts.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace palette = scene::palette;

constexpr int kEndScreenOrder = kOverlayOrder + 2;       // above the banners, under the flying coins
constexpr float kTopBand = 190;                          // the counters' band, left unshaded
const engine::Vector3 kSkinStudioPosition{0, 300, -60};  // far above the level, apart from the shops'

// The screen's root: full screen, faded in by its group, shaded below the counters' band.
GameObject& ScreenRoot(engine::Transform& canvas, const std::string& name, const Color& shade) {
  GameObject& root = scene::FullNode(canvas, name);
  root.AddComponent<engine::CanvasGroup>();
  GameObject& dim = scene::FullNode(root.transform(), "Shade");
  scene::AddImage(dim, "", shade, /*raycast*/ true);
  dim.rectTransform()->SetSizeDelta({0, -kTopBand});
  dim.rectTransform()->SetAnchoredPosition({0, -kTopBand / 2});
  return root;
}

// A line that pops in: a pill with a caption over its value.
struct Line {
  GameObject* root = nullptr;
  GameObject* caption = nullptr;
  engine::Text* value = nullptr;
};
Line MakeLine(engine::Transform& parent, const std::string& name, const std::string& caption, float y,
              const Color& valueColour) {
  Line line;
  line.root = &scene::Node(parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {620, 100}});
  scene::AddImage(*line.root, "button", palette::kPanel);
  line.caption =
      &scene::Label(line.root->transform(), name + "Caption", caption,
                    {{0, 0.5f}, {0, 0.5f}, {40, 0}, {380, 80}},
                    {.size = 42, .color = palette::kGrey, .alignment = engine::TextAnchor::MiddleLeft})
           .gameObject();
  // The value stands in a holder of its own: on a bonus level the holder moves, not the line.
  GameObject& holder =
      scene::Node(line.root->transform(), name + "ValueHolder", {{1, 0.5f}, {1, 0.5f}, {-40, 0}, {520, 100}});
  line.value =
      &scene::AddText(scene::FullNode(holder.transform(), name + "Value"), "",
                      {.size = 72, .color = valueColour, .alignment = engine::TextAnchor::MiddleRight});
  line.root->transform().SetLocalScale(0);  // pops in
  return line;
}

// The earnings box: the coins and, below them once gems were earned, the gems.
void MakeEarnings(EndScreen& screen, engine::Transform& parent, float y) {
  GameObject& earnings = scene::Node(parent, "MoneyEarned", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {620, 120}});
  GameObject& bg = scene::FullNode(earnings.transform(), "EarningsBg");
  bg.rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  bg.rectTransform()->SetSizeDelta({620, 120});
  scene::AddImage(bg, "panel", palette::kPanel.WithAlpha(1));
  screen.earningsBg = bg.rectTransform();
  engine::Text& money = scene::Label(earnings.transform(), "MoneyEarnedText", "+ <sprite=0>0",
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}},
                                     {.size = 84, .color = palette::kYellow, .outline = 0.3f});
  money.spriteAsset = scene::SpriteAsset({"coin"});
  screen.moneyEarnedText = &money;
  engine::Text& gems = scene::Label(earnings.transform(), "GemsEarnedText", "+ <sprite=0>0",
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -45}, {600, 80}},
                                    {.size = 64, .color = Color::FromHex(0xE2C6FF), .outline = 0.3f});
  gems.spriteAsset = scene::SpriteAsset({"gem"});
  gems.gameObject().SetActive(false);
  screen.gemsEarnedText = &gems;
  earnings.transform().SetLocalScale(0);
  screen.moneyEarnedTransform = &earnings.transform();
}

// The skin progress: the skin's picture dimmed, the same picture filling up over it, the
// percentage and the caption.
void MakeSkinPanel(EndScreen& screen, engine::Transform& parent, float y) {
  GameObject& skinPanel =
      scene::Node(parent, "SkinUnlockPanel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {420, 260}});
  scene::AddImage(skinPanel, "panel", palette::kPanel.WithAlpha(1));
  screen.skinUnlockText =
      &scene::Label(skinPanel.transform(), "SkinUnlockText", "NEW SKIN",
                    {{0.5f, 1}, {0.5f, 1}, {0, -10}, {420, 60}}, {.size = 46, .color = palette::kYellow});
  GameObject& icon =
      scene::Node(skinPanel.transform(), "SkinIcon", {{0.5f, 0}, {0.5f, 0}, {0, 10}, {180, 180}});
  GameObject& glow =
      scene::Node(icon.transform(), "SkinUnlockGlow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {250, 250}});
  scene::AddImage(glow, "star", palette::kYellow.WithAlpha(0.8f));
  glow.SetActive(false);
  screen.skinUnlockGlow = &glow;
  engine::Image& image =
      scene::AddImage(scene::FullNode(icon.transform(), "CurrentSkinImage"), "", Color{0.2f, 0.22f, 0.3f, 1});
  image.preserveAspect = true;
  screen.currentSkinImage = &image;
  engine::Image& fill =
      scene::AddImage(scene::FullNode(icon.transform(), "CurrentSkinFill"), "", palette::kWhite);
  fill.preserveAspect = true;
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Vertical;
  fill.fillOrigin = 0;  // fills up from the bottom
  screen.currentSkinFill = &fill;
  screen.currentSkinFillLabel =
      &scene::Label(icon.transform(), "CurrentSkinFillLabel", "0%",
                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {210, 90}}, {.size = 64, .outline = 0.32f});
  screen.skinUnlockPanel = &skinPanel;
  skinPanel.SetActive(false);
}

// The claim panel of a skin that reached its threshold, and the shop button it flies into.
void MakeClaimPanel(EndScreen& screen, GameObject& root) {
  GameObject& claim = scene::FullNode(root.transform(), "ClaimPanel");
  screen.claimPanelCanvasGroup = &claim.AddComponent<engine::CanvasGroup>();
  scene::AddImage(scene::FullNode(claim.transform(), "Shade"), "", palette::kShade.WithAlpha(0.75f), true);
  GameObject& popup =
      scene::Node(claim.transform(), "ClaimPopup", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 1040}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1));
  scene::Label(popup.transform(), "Title", "NEW SKIN!", {{0.5f, 1}, {0.5f, 1}, {0, -50}, {800, 140}},
               {.size = 120, .color = palette::kYellow, .outline = 0.3f});
  scene::Label(popup.transform(), "Question", "Watch a video to keep it",
               {{0.5f, 1}, {0.5f, 1}, {0, -190}, {800, 80}}, {.size = 52});
  GameObject& container =
      scene::Node(popup.transform(), "SkinContainer", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {420, 420}});
  scene::AddImage(
      scene::Node(container.transform(), "Glow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 520}}), "star",
      palette::kYellow.WithAlpha(0.55f));
  engine::Image& icon =
      scene::AddImage(scene::FullNode(container.transform(), "ClaimSkinIcon"), "", palette::kWhite);
  icon.preserveAspect = true;
  screen.claimSkinIcon = &icon;
  screen.skinContainer = &container.transform();

  engine::Ref<EndScreen> ref(&screen);
  scene::ButtonParts button =
      scene::MakeButton(popup.transform(), "SkinClaimButton", {{0.5f, 0}, {0.5f, 0}, {0, 200}, {600, 170}},
                        palette::kGreen, "CLAIM", 80);
  button.label->rectTransform().SetAnchoredPosition({45, 0});
  scene::AddImage(scene::Node(button.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {95, 95}}),
                  "play", palette::kWhite);
  button.animator->_onClickEvents.AddListener([ref] {
    if (EndScreen* s = ref.Get()) s->Skin_ClaimClicked();
  });
  button.root->SetActive(false);
  screen.skinClaimButton = button.root;
  scene::ButtonParts decline =
      scene::MakeButton(popup.transform(), "SkinNoThanksButton", {{0.5f, 0}, {0.5f, 0}, {0, 70}, {420, 100}},
                        Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.85f};
  decline.animator->_onClickEvents.AddListener([ref] {
    if (EndScreen* s = ref.Get()) s->Skin_NoThanksClicked();
  });
  decline.root->SetActive(false);
  screen.skinNoThanksButton = decline.root;
  claim.SetActive(false);
  screen.claimPanel = &claim;

  // Over the claim panel's shade: the skin is seen landing in it.
  GameObject& shop =
      scene::Node(root.transform(), "EndShopButton", {{1, 1}, {0.5f, 0.5f}, {-110, -300}, {150, 150}});
  scene::AddImage(shop, "circle", palette::kPurple);
  scene::Label(shop.transform(), "Label", "SKINS", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 60}},
               {.size = 40});
  shop.SetActive(false);
  screen.shopButton = &shop;
  screen.skinContainerTarget = &shop.transform();
}

// A picture of a hole skin for the end screen: the shop's cards have theirs only while the shop
// is open, so the screen keeps a studio of its own and photographs the one skin it offers.
void LinkSkinPicture(EndScreen& screen, ShopManager* shop) {
  if (!shop) return;
  GameObject& studioObject = engine::CreateGameObject("EndScreenSkinStudio");
  studioObject.transform().SetPosition(kSkinStudioPosition);
  PictureStudio* studio = &studioObject.AddComponent<PictureStudio>();
  screen.links.skinPicture = [studio, shop](const ShopItem& card) -> engine::Sprite {
    const int index = shop->IndexOf(card);
    if (index < 0 || index >= static_cast<int>(shop->skinNames.size())) return {};
    const auto i = static_cast<size_t>(index);
    PictureStudio::Layout layout;
    layout.cellMetres = {1.25f, 1.25f};  // a closer crop than the shop's cards: the rim fills the icon
    layout.cellPixels = {256, 256};
    studio->Setup(layout);
    engine::Transform* cell = studio->Cell(0);
    // The skin's rim around its dark opening, seen from above, as the shop's cards show it.
    engine::GameObject& opening = engine::CreateGameObject("Opening", cell);
    ModelPart disc;
    disc.mesh = PrimitiveKind::Disc;
    disc.color =
        i < shop->skins.size() && shop->skins[i].holeMat ? shop->skins[i].holeMat->color : Color{0, 0, 0, 1};
    opening.AddComponent<engine::MeshRenderer>(BakeParts({disc}, "ShopPicture/Opening"),
                                               LevelObjectMaterial());
    (void)BuildHoleSkin(LoadHoleSkin(shop->skinNames[i]), cell, 1.0f);
    studio->Finish();
    return studio->SpriteOf(0);
  };
}

EndScreen& BuildWinScreen(GameSceneParts& parts, engine::Transform& canvas) {
  GameObject& root = ScreenRoot(canvas, "WinScreen", palette::kShade.WithAlpha(0.72f));
  auto& screen = root.AddComponent<EndScreen>();
  screen.isWinScreen = true;
  screen.rootCanvasGroup = root.GetComponent<engine::CanvasGroup>();

  GameObject& panel = scene::FullNode(root.transform(), "Panel");
  screen.panel = &panel.transform();
  engine::Transform& p = panel.transform();

  GameObject& banner = scene::Node(p, "Banner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 680}, {1000, 240}});
  screen.banner = banner.rectTransform();
  screen.bannerCanvasGroup = &banner.AddComponent<engine::CanvasGroup>();
  screen.bannerText = &scene::Label(banner.transform(), "BannerText", "LEVEL 1\nCOMPLETE!",
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 240}},
                                    {.size = 110, .color = palette::kYellow, .outline = 0.32f});

  Line bonus = MakeLine(p, "LevelBonus", "LEVEL BONUS", 505, palette::kYellow);
  bonus.value->spriteAsset = scene::SpriteAsset({"coin"});
  screen.levelBonusTransform = &bonus.root->transform();
  screen.levelBonusText = bonus.value;
  screen.levelBonusCaption = bonus.caption;
  // On a bonus level "BONUS LEVEL" stands alone, about the middle of its line.
  screen.bonusLevelLinePosition = {-80, 0};

  Line multiplier = MakeLine(p, "Multiplier", "", 395, palette::kGreen);
  // The caption sits on the value, so the two go together on a bonus level.
  multiplier.caption->transform().SetParent(&multiplier.value->transform(), false);
  multiplier.caption->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
  multiplier.caption->rectTransform()->SetAnchoredPosition({-20, 0});
  multiplier.caption->GetComponent<engine::Text>()->SetText("MULTIPLIER");
  screen.multiplierParent = &multiplier.root->transform();
  screen.multiplierText = multiplier.value;
  Line boss = MakeLine(p, "BossDamage", "BOSS DAMAGE", 395, palette::kRed);
  screen.bossDamageParent = &boss.root->transform();
  screen.bossDamageText = boss.value;

  MakeEarnings(screen, p, 255);
  MakeSkinPanel(screen, p, 45);
  screen.rewardMultiplier = &endscreen::BuildRewardMultiplier(p, root.transform(), -500);
  MakeClaimPanel(screen, root);
  LinkSkinPicture(screen, parts.managers.shopManager);
  return screen;
}

EndScreen& BuildLoseScreen(engine::Transform& canvas) {
  GameObject& root = ScreenRoot(canvas, "LoseScreen", Color::FromHex(0x2A0E16, 0.75f));
  auto& screen = root.AddComponent<EndScreen>();
  screen.isWinScreen = false;
  screen.rootCanvasGroup = root.GetComponent<engine::CanvasGroup>();
  GameObject& panel = scene::FullNode(root.transform(), "Panel");
  screen.panel = &panel.transform();
  engine::Transform& p = panel.transform();

  GameObject& scale = scene::Node(p, "ScaleContainer", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 320}, {1080, 300}});
  screen.scaleContainer = &scale.transform();
  // The banner slides in from the left and fades in as it settles.
  GameObject& banner =
      scene::Node(scale.transform(), "Banner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-1600, 0}, {1080, 260}});
  scene::AddImage(banner, "", palette::kRed.WithAlpha(0.9f));
  screen.banner = banner.rectTransform();
  screen.bannerCanvasGroup = &banner.AddComponent<engine::CanvasGroup>();
  screen.bannerCanvasGroup->alpha = 0.4f;
  screen.bannerText = &scene::Label(banner.transform(), "BannerText", "TRY AGAIN!",
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 240}},
                                    {.size = 150, .color = palette::kWhite, .outline = 0.3f});

  // Below the middle of the screen, where the coins set off from: they fly away from the line, not over it.
  MakeEarnings(screen, p, -170);
  GameObject& next = scene::Node(p, "InteractionButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -440}, {180, 180}});
  scene::AddImage(next, "circle", palette::kBlue);
  scene::AddImage(scene::Node(next.transform(), "Play", {{0.5f, 0.5f}, {0.5f, 0.5f}, {8, 0}, {100, 100}}),
                  "play", palette::kWhite);
  next.transform().SetLocalScale(0);
  screen.interactionButton = &next.transform();
  return screen;
}

}  // namespace

void BuildEndScreens(GameSceneParts& parts) {
  engine::Canvas& canvas = scene::MakeCanvas(nullptr, "WinCanvas", kEndScreenOrder);
  parts.views.banners.winCanvas = &canvas;
  EndScreen& win = BuildWinScreen(parts, canvas.transform());
  EndScreen& lose = BuildLoseScreen(canvas.transform());
  win.gameObject().SetActive(false);
  lose.gameObject().SetActive(false);
  parts.managers.winPanel = &win;
  parts.managers.losePanel = &lose;
}

}  // namespace pitmaw
