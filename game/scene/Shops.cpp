// The two skin shops and their entry buttons on the home screen: each shop fades the home
// screen's controls out while it is open and brings back only what was shown.
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopCard.h"
#include "game/economy/ShopManager.h"
#include "game/economy/WeaponsShop.h"
#include "game/scene/ShopsParts.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace shops {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

namespace {
// The body's height is the canvas height less this band.
constexpr float kCountersBand = 220;  // reference units at the top left to the counters
}  // namespace

// Plays the burst whenever the object is activated: it pops from 0.2 to 1.3 in 0.25 s, holds for
// 0.3 s, shrinks away in 0.2 s and then deactivates itself, 0.75 s in all. Switching itself off is
// what lets the next SetActive(true) play it again.
void Burst::OnEnable() {
  engine::Transform& t = transform();
  // Ends a run still in progress, so two sequences do not fight over the scale when the burst is
  // started again early.
  engine::DOKill(t);
  t.SetLocalScale(engine::Vector3(0.2f));
  engine::GameObject* go = &gameObject();
  engine::Ref<engine::GameObject> ref(go);
  engine::Tweens::Sequence()
      .Append(engine::DOScale(t, 1.3f, 0.25f).SetEase(engine::Ease::OutBack))
      .AppendInterval(0.3f)
      .Append(engine::DOScale(t, 0.0f, 0.2f).SetEase(engine::Ease::InQuad))
      .AppendCallback([ref] {
        // The callback runs later, when the object may be gone, so it goes through the handle.
        if (engine::GameObject* g = ref.Get()) g->SetActive(false);
      })
      .SetTarget(t, *go);
}

// Builds the frame of a shop: body, confetti and touch blocker, in that order, since later
// siblings draw over earlier ones and get taps first. The root is left active; the caller fills
// the body, sets the layer and then hides it.
Panel MakePanel(engine::Transform& canvas, const std::string& name, std::string_view title,
                const Color& color) {
  Panel panel;
  GameObject& root = scene::FullNode(canvas, name);
  panel.root = &root;
  panel.group = &root.AddComponent<engine::CanvasGroup>();
  // From the bottom edge up to the coin and gem counters, so the balance stays in sight while
  // shopping: 1700 units on a 9:16 screen, taller on a taller one (its contents hang from the top).
  GameObject& body =
      scene::Node(root.transform(), name + "Body", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 1700}});
  // Replaces the fixed placing with one that stretches from bottom to top. With stretched anchors
  // the size delta is added to the parent's height, so 1920 gives 1700 and 2400 gives 2180. The
  // pivot stays at the bottom, so the whole gap is at the top.
  body.rectTransform()->SetAnchors({0.5f, 0}, {0.5f, 1});
  body.rectTransform()->SetSizeDelta({1080, -kCountersBand});
  scene::AddImage(body, "panel", color, /*raycast*/ true);
  panel.body = &body;
  scene::Label(body.transform(), "Title", title, {{0.5f, 1}, {0.5f, 1}, {0, -24}, {800, 110}},
               {.size = 88, .color = palette::kYellow, .outline = 0.3f});
  scene::ButtonParts close = scene::MakeButton(body.transform(), name + "CloseButton",
                                               {{1, 1}, {1, 1}, {-24, -24}, {120, 120}}, palette::kRed, "");
  scene::AddImage(scene::Node(close.root->transform(), "X", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70}}),
                  "close", palette::kWhite);
  panel.closeButton = close.root;

  GameObject& burst =
      scene::Node(root.transform(), name + "Confetti", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 320}});
  scene::AddImage(burst, "star", palette::kYellow);
  burst.AddComponent<Burst>();
  burst.SetActive(false);
  panel.burst = &burst;

  GameObject& blocker = scene::FullNode(root.transform(), name + "TouchBlocker");
  // Fully transparent yet a target for taps: while active it keeps them from everything below it
  // in the panel.
  scene::AddImage(blocker, "", Color{0, 0, 0, 0}, /*raycast*/ true);
  blocker.SetActive(false);
  panel.blocker = &blocker;
  return panel;
}

// Returns the label so the shop can change its text, and hands the animator out through the
// reference, because binding the click is left to the caller.
engine::Text& MakeGemVideoButton(Panel& panel, const std::string& name, ButtonAnimator*& animator) {
  scene::ButtonParts gems =
      scene::MakeButton(panel.body->transform(), name, {{0.5f, 0}, {0.5f, 0}, {0, 30}, {520, 120}},
                        palette::kGreen, "+ <sprite=0>2", 60);
  // The label's "<sprite=0>" refers to the first name in this list.
  gems.label->spriteAsset = scene::SpriteAsset({"gem"});
  gems.label->rectTransform().SetAnchoredPosition({40, 0});
  scene::AddImage(scene::Node(gems.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {70, 0}, {80, 80}}),
                  "play", palette::kWhite);
  animator = gems.animator;
  return *gems.label;
}

// Makes the three banners a card can carry, on the same spot and all hidden, and stores each
// object and its text in the matching member of the item. Sizes follow the banner's height: at 54
// the text is about 33.5 and the icon 37.8, centred 29.7 from the left edge.
void MakeBanners(engine::Transform& card, ShopCard& item, engine::Vector2 size) {
  struct Look {
    ShopItemBanner* banner;
    const char* name;
    Color color;
    const char* icon;
  };
  const Look looks[] = {{&item._banner_levelUnlockable, "LevelBanner", palette::kBlue, "lock"},
                        {&item._banner_currencyUnlockable, "GemBanner", palette::kPurple, ""},
                        {&item._banner_rvUnlockable, "VideoBanner", palette::kOrange, "play"}};
  for (const Look& look : looks) {
    GameObject& banner = scene::Node(card, look.name, {{0.5f, 0}, {0.5f, 0}, {0, 6}, size});
    scene::AddImage(banner, "button", look.color);
    // The gem banner has an empty icon name, so it gets no picture and its text stays centred.
    // With an icon, the text moves 18 to the right.
    const bool icon = *look.icon != 0;
    engine::Text& text =
        scene::Label(banner.transform(), "Text", "",
                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {icon ? 18.0f : 0.0f, 0}, size}, {.size = size.y * 0.62f});
    text.spriteAsset = scene::SpriteAsset({"gem"});
    if (icon)
      scene::AddImage(
          scene::Node(banner.transform(), "Icon",
                      {{0, 0.5f}, {0.5f, 0.5f}, {size.y * 0.55f, 0}, {size.y * 0.7f, size.y * 0.7f}}),
          look.icon, palette::kWhite);
    banner.SetActive(false);
    look.banner->bannerGameObject = &banner;
    look.banner->bannerText = &text;
  }
}

GameObject& MakeOutline(engine::Transform& card, engine::Vector2 size) {
  // The frame is 8 larger than the card on all four sides, and the bars are 8 thick, so they lie
  // just outside the card and cover none of it. A card of 240 x 330 gets a frame of 256 x 346.
  GameObject& outline =
      scene::Node(card, "ActiveOutline", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size + 16.0f});
  const float w = 8;
  const scene::Place bars[] = {{{0.5f, 1}, {0.5f, 1}, {0, 0}, {size.x + 16, w}},
                               {{0.5f, 0}, {0.5f, 0}, {0, 0}, {size.x + 16, w}},
                               {{0, 0.5f}, {0, 0.5f}, {0, 0}, {w, size.y + 16}},
                               {{1, 0.5f}, {1, 0.5f}, {0, 0}, {w, size.y + 16}}};
  for (const scene::Place& bar : bars)
    scene::AddImage(scene::Node(outline.transform(), "Bar", bar), "", palette::kYellow);
  scene::AddImage(scene::Node(outline.transform(), "Check", {{1, 1}, {0.5f, 0.5f}, {-12, -12}, {56, 56}}),
                  "circle", palette::kGreen);
  // Made after the green circle so that it draws on top of it.
  scene::AddImage(scene::Node(outline.transform(), "Tick", {{1, 1}, {0.5f, 0.5f}, {-12, -12}, {40, 40}}),
                  "check", palette::kWhite);
  outline.SetActive(false);
  return outline;
}

// The label must not be empty: the shift to the right, which makes room for the icon, goes through
// the label pointer, and MakeButton leaves that null for an empty text.
scene::ButtonParts MakeEntryButton(engine::Transform& canvas, const std::string& name, std::string_view label,
                                   const Color& color, float y, std::string_view icon) {
  scene::ButtonParts button =
      scene::MakeButton(canvas, name, {{1, 1}, {1, 1}, {-30, y}, {300, 110}}, color, label, 50);
  button.label->rectTransform().SetAnchoredPosition({36, 0});
  scene::AddImage(scene::Node(button.root->transform(), "Icon", {{0, 0.5f}, {0.5f, 0.5f}, {56, 0}, {72, 72}}),
                  icon, palette::kWhite);
  // BuildShops fetches this group from the entry so that the other shop can fade it.
  button.root->AddComponent<engine::CanvasGroup>();
  button.root->SetActive(false);
  return button;
}

}  // namespace shops

// Runs in three steps: keep the preview layer out of the screen cameras, build both shops, then
// link them. The builders leave their managers in parts.managers, so the links can be made only
// afterwards. Cameras that draw into a texture keep their masks.
void BuildShops(GameSceneParts& parts) {
  // The shops' models stand on a layer of their own that only their cameras draw.
  for (engine::Camera* camera : engine::Camera::All())
    if (!camera->targetTexture) camera->cullingMask &= ~(1u << kShopPreviewLayer);
  // The home screen's controls a shop fades out while it is open.
  std::vector<engine::CanvasGroup*> overlays;
  for (engine::GameObject* go :
       {parts.views.home.startPanel, parts.views.home.upgradePanel, parts.views.home.levelMenuButton}) {
    // A control that was not built is skipped.
    if (!go) continue;
    auto* group = go->GetComponent<engine::CanvasGroup>();
    // An existing group is reused, so the object does not end up with two groups and two alpha
    // values.
    overlays.push_back(group ? group : &go->AddComponent<engine::CanvasGroup>());
  }
  shops::BuildHoleSkinShop(parts);
  shops::BuildWeaponShop(parts);
  ShopManager* holeShop = parts.managers.shopManager;
  WeaponsShop* weaponShop = parts.managers.weaponShopManager;
  // Both shops get the same groups, so they act on the same alpha values.
  if (holeShop) holeShop->overlayCanvas = overlays;
  if (weaponShop) weaponShop->overlayCanvas = overlays;
  // Each shop fades the other's entry while it is open.
  if (holeShop && weaponShop) {
    // An entry button may be missing; the link is then left unset.
    if (weaponShop->_shopButton)
      holeShop->weaponShopCanvas = weaponShop->_shopButton->GetComponent<engine::CanvasGroup>();
    if (holeShop->_shopButton)
      weaponShop->holeShopCanvas = holeShop->_shopButton->GetComponent<engine::CanvasGroup>();
  }
}

}  // namespace pitmaw
