// The hole skin shop: a turning 3D preview of the skin on show with its name, perk and the button
// that selects, buys or unlocks it (swipe over the preview, or the arrows, to browse), the tabs,
// one card per skin on its tab, and the gems-for-a-video button. Its entry is the "SKINS" button
// on the home screen.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopCatalog.h"
#include "game/economy/ShopManager.h"
#include "game/hole/Templates.h"
#include "game/scene/ShopsParts.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/SwipeDetector.h"

namespace pitmaw::shops {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace palette = scene::palette;

// A full turn takes 9 seconds.
constexpr float kTurnDegreesPerSecond = 40;
constexpr int kPreviewPixels = 512;
// Four cards with gaps of 14 take 4 * 240 + 3 * 14 = 1002 units, which fits the page of 1040. A
// wider card needs the column step and the page checked again.
const Vector2 kCardSize{240, 330};
const Color kPreviewBackground = Color::FromHex(0x16203A);
const Color kPreviewGround = Color::FromHex(0x55688A);

// Turns the preview model, and keeps the preview image on the live texture (the hub frees the
// texture when play starts; the camera makes it again the next time the preview is shown).
class Turntable final : public engine::Component {
 public:
  engine::RawImage* image = nullptr;
  // Shared ownership: it keeps the render texture alive for as long as the turntable exists, while
  // the home view holds a plain pointer to it.
  engine::RenderTexturePtr texture;
  void Update() override {
    // Unscaled time keeps the model turning when the game's time is slowed or stopped. The angle
    // is wrapped below 360 so it does not grow and lose precision: 350 plus a step of 20 becomes
    // 10.
    _angle = std::fmod(_angle + kTurnDegreesPerSecond * engine::Time::unscaledDeltaTime(), 360.0f);
    transform().SetLocalRotation(engine::math::Euler({0, _angle, 0}));
    // Fetched again each frame, since the texture behind it can be replaced while this component
    // lives.
    if (image && texture) image->texture = texture->texture();
  }

 private:
  float _angle = 0;
};

// Links a button to a member function of the shop. The listener holds a handle, not the reference,
// so a click after the shop is destroyed does nothing.
void Bind(ButtonAnimator* animator, ShopManager& shop, void (ShopManager::*action)()) {
  engine::Ref<ShopManager> ref(&shop);
  animator->_onClickEvents.AddListener([ref, action] {
    if (ShopManager* s = ref.Get()) (s->*action)();
  });
}

// The y offset is what separates discs lying on one another. The preview puts the ground at 0, the
// fill at 0.003 and the ring at 0.004; at equal heights they would flicker through each other.
engine::MeshRenderer& Disc(GameObject& parent, std::string name, float diameter, float y,
                           engine::MaterialPtr material) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition({0, y, 0});
  go.transform().SetLocalScale(diameter);
  return go.AddComponent<engine::MeshRenderer>(PrimitiveMesh(PrimitiveKind::Disc), std::move(material));
}

// The preview set-up: a camera drawing into a texture, a patch of ground, and the turning hole
// (its fill, the plain ring of skin 0 and one spawn point per skin).
GameObject& BuildPreview(ShopManager& shop, engine::RawImage& image, GameSceneParts& parts,
                         const std::vector<HoleSkinSlot>& slots) {
  GameObject& setup = engine::CreateGameObject("HoleSkinPreview");
  // The set-up is a world object of its own, not part of the canvas; it reaches the interface only
  // through the texture.
  setup.transform().SetPosition(kPreviewPosition);
  auto texture = std::make_shared<engine::RenderTexture>(kPreviewPixels, kPreviewPixels);
  GameObject& eye = engine::CreateGameObject("PreviewCamera", &setup.transform());
  // As far up as it is back and tilted down by 45 degrees, the camera looks straight at the
  // set-up's origin. From about 2.47 units away a field of view of 42 degrees takes in about 1.9
  // units there, the diameter of the ground disc.
  eye.transform().SetLocalPosition({0, 1.75f, -1.75f});
  eye.transform().SetLocalRotation(engine::math::Euler({45, 0, 0}));
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = 42;
  camera.nearClipPlane = 0.1f;
  camera.farClipPlane = 20;
  camera.backgroundColor = kPreviewBackground;
  // The mask holds a single layer, so the set-up must be on that layer to be seen at all.
  camera.cullingMask = 1u << kShopPreviewLayer;
  camera.targetTexture = texture;

  (void)Disc(setup, "Ground", 1.9f, 0,
             std::make_shared<engine::Material>("ShopPreviewGround", kPreviewGround));
  GameObject& turntable = engine::CreateGameObject("Turntable", &setup.transform());
  auto& turn = turntable.AddComponent<Turntable>();
  turn.image = &image;
  turn.texture = texture;
  // The fill starts without a material; the shop gets the renderer here and one fill material per
  // skin in the loop below.
  shop.holeFillRenderer = &Disc(turntable, "Fill", 1.0f, 0.003f, nullptr);
  ModelPart ring;
  ring.mesh = PrimitiveKind::Ring;
  ring.scale = engine::Vector3(1.06f);
  ring.color = Color{0.75f, 0.78f, 0.85f, 1};
  GameObject& fillRing = engine::CreateGameObject("FillRing", &turntable.transform());
  fillRing.transform().SetLocalPosition({0, 0.004f, 0});
  fillRing.AddComponent<engine::MeshRenderer>(BakeParts({ring}, "ShopPreview/FillRing"),
                                              LevelObjectMaterial());
  shop.fillRing = &fillRing;
  // One entry per slot, in slot order. BuildHoleSkinShop fills shopItems and skinNames in the same
  // order, so one index means the same skin in all three lists.
  for (const HoleSkinSlot& slot : slots) {
    GameObject& point = engine::CreateGameObject(slot.name, &turntable.transform());
    ShopManager::SkinData data;
    data.holeMat = std::make_shared<engine::Material>("ShopPreviewFill_" + slot.name, slot.holeMat);
    data.spawnPoint = &point.transform();
    shop.skins.push_back(std::move(data));
  }
  // Done after the last child is added, so that the discs, ring and spawn points are all on the
  // layer the camera draws.
  setup.SetLayerRecursively(kShopPreviewLayer);
  // The texture and the image that shows it are added together, which keeps the two lists in step.
  parts.views.home.renderTexs.push_back(texture.get());
  parts.views.home.rawImages.push_back(&image);
  // The texture lives as long as the preview (the turntable holds it).
  setup.SetActive(false);
  // Handed back inactive: while the shop is closed the camera does not draw and the turntable does
  // not turn.
  return setup;
}

// Makes the whole card one button, fills the item from the catalog entry and leaves the perk text
// and picture blank. The parts laid over the card take no taps, so a press anywhere on it reaches
// the card's animator and from there ItemClicked.
ShopItem& BuildCard(engine::Transform& row, float x, const HoleSkinCard& entry, ShopManager& shop) {
  scene::ButtonParts button =
      scene::MakeButton(row, "Card_" + entry.skin, {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, kCardSize},
                        palette::kPanel.WithAlpha(1), "");
  engine::Transform& t = button.root->transform();
  auto& card = button.root->AddComponent<ShopItem>();
  card.activeOutline = &MakeOutline(t, kCardSize);
  GameObject& picture = scene::Node(t, "Picture", {{0.5f, 1}, {0.5f, 1}, {0, -12}, {180, 180}});
  card.itemImage = &scene::AddImage(picture, "", Color{1, 1, 1, 1});
  scene::Label(t, "Title", entry.title, {{0.5f, 0}, {0.5f, 0}, {0, 96}, {230, 50}}, {.size = 40});
  card.perkText = &scene::Label(t, "Perk", "", {{0.5f, 0}, {0.5f, 0}, {0, 62}, {230, 36}},
                                {.size = 28, .color = palette::kGreen});
  // The banners stand 6 above the card's lower edge and are 54 tall, so they end at 60, just under
  // the perk line that begins at 62.
  MakeBanners(t, card, {210, 54});
  card.itemName = entry.title;
  card.isOwnedFromStart = entry.isOwnedFromStart;
  card.authoredData = entry.item;
  card.tabIndex = entry.tab;
  card.skinPerks = entry.perks;
  card.perkDescription = entry.perk;
  card.perkDescription_Fuel = entry.perkFuel;
  card.cardTransform = &t;
  engine::Ref<ShopItem> ref(&card);
  // The handle is captured rather than the local reference, since the click comes long after this
  // call.
  button.animator->_onClickEvents.AddListener([ref] {
    if (ShopItem* c = ref.Get()) c->ItemClicked();
  });
  (void)shop;
  return card;
}

}  // namespace

// Builds the shop from two sources: the hole's skin slots decide which skins exist and in what
// order, and the catalog adds tabs, titles, perks and prices to them. The manager comes first
// because buttons, preview and cards are all tied to it. The panel is filled while active and
// hidden at the very end.
void BuildHoleSkinShop(GameSceneParts& parts) {
  const HoleSkinCatalog catalog = LoadHoleSkinCatalog();
  const std::vector<HoleSkinSlot>& slots = parts.tuning.playerController.skins;
  engine::Transform& canvas = *parts.homeCanvas;

  // The manager is an object of its own, not a child of the panel, so it stays active while the
  // panel is hidden.
  GameObject& managerObject = engine::CreateGameObject("ShopManager");
  auto& shop = managerObject.AddComponent<ShopManager>();
  // BuildShops reads this pointer after the call to link the two shops.
  parts.managers.shopManager = &shop;

  scene::ButtonParts entry =
      MakeEntryButton(canvas, "HoleSkinShopButton", "SKINS", palette::kPurple, -180, "circle");
  GameObject& badge = scene::MakeAlertBadge(entry.root->transform(), "NewItemBadge");
  shop._newItemBadge = &badge;
  shop._shopButton = entry.root;
  parts.views.home.holeSkinShopButton = entry.root;
  Bind(entry.animator, shop, &ShopManager::OpenShop);

  // The body starts in the first tab's colour, or in the plain panel colour when the catalog has
  // no tabs.
  Panel panel = MakePanel(canvas, "HoleSkinShop", "HOLE SKINS",
                          catalog.tabs.empty() ? palette::kPanel.WithAlpha(1) : catalog.tabs.front().color);
  engine::Transform& body = panel.body->transform();
  shop._shopPanel = panel.root;
  shop._canvasGroup = panel.group;
  shop._touchBlocker = panel.blocker;
  shop._shopBg = panel.body->GetComponent<engine::Image>();
  shop._confetti = panel.burst;
  shop._confettiImage = &panel.burst->transform();
  // MakeButton put the animator on the button's root, so the lookup finds it.
  Bind(panel.closeButton->GetComponent<ButtonAnimator>(), shop, &ShopManager::CloseShop);

  // The preview, browsed by swiping over it.
  GameObject& previewFrame = scene::Node(body, "PreviewFrame", {{0.5f, 1}, {0.5f, 1}, {0, -140}, {600, 600}});
  scene::AddImage(previewFrame, "panel", palette::kInk);
  GameObject& previewImage =
      scene::Node(previewFrame.transform(), "Preview", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {570, 570}});
  auto& raw = previewImage.AddComponent<engine::RawImage>();
  // The image must be a target for taps, or the swipe detector on the same object would get no
  // drags.
  raw.raycastTarget = true;
  previewImage.AddComponent<SwipeDetector>().shopManager = &shop;
  shop.shopSetup = &BuildPreview(shop, raw, parts, slots);

  scene::ButtonParts previous = scene::MakeButton(
      body, "PreviousSkinButton", {{0.5f, 1}, {0.5f, 1}, {-405, -440}, {120, 160}}, palette::kBlue, "<", 90);
  scene::ButtonParts next = scene::MakeButton(
      body, "NextSkinButton", {{0.5f, 1}, {0.5f, 1}, {405, -440}, {120, 160}}, palette::kBlue, ">", 90);
  // The pairing is crossed on purpose: dragging the picture to the right brings in the one on its
  // left, so the "<" button does what a swipe to the right does.
  Bind(previous.animator, shop, &ShopManager::SwipeRight);
  Bind(next.animator, shop, &ShopManager::SwipeLeft);
  shop._previousButton = previous.root;
  shop._nextButton = next.root;
  shop._itemNameLabel =
      &scene::Label(body, "SkinName", "", {{0.5f, 1}, {0.5f, 1}, {0, -760}, {800, 80}}, {.size = 66});
  shop._perkLabel = &scene::Label(body, "SkinPerk", "", {{0.5f, 1}, {0.5f, 1}, {0, -830}, {800, 56}},
                                  {.size = 44, .color = palette::kGreen});

  // The single-card view's buttons, all in one place: select, selected, locked, buy, video.
  const scene::Place action{{0.5f, 1}, {0.5f, 1}, {0, -880}, {560, 120}};
  scene::ButtonParts select =
      scene::MakeButton(body, "SelectSkinButton", action, palette::kGreen, "SELECT", 60);
  scene::ButtonParts selected =
      scene::MakeButton(body, "SelectedSkinButton", action, palette::kGrey, "SELECTED", 60);
  // The label is a blank and not an empty string, so that MakeButton creates the text. The buy and
  // video labels are used through their pointers just below, and the shop is given all three.
  scene::ButtonParts locked = scene::MakeButton(body, "LockedSkinButton", action, palette::kInk, " ", 46);
  scene::ButtonParts buy = scene::MakeButton(body, "BuySkinButton", action, palette::kPurple, " ", 60);
  buy.label->spriteAsset = scene::SpriteAsset({"gem"});
  scene::ButtonParts video = scene::MakeButton(body, "VideoSkinButton", action, palette::kOrange, " ", 60);
  video.label->rectTransform().SetAnchoredPosition({40, 0});
  scene::AddImage(scene::Node(video.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {150, 0}, {70, 70}}),
                  "play", palette::kWhite);
  // The "SELECTED" button gets no listener: it only shows a state.
  Bind(select.animator, shop, &ShopManager::ButtonClicked_Select);
  Bind(locked.animator, shop, &ShopManager::ButtonClicked_Locked);
  Bind(buy.animator, shop, &ShopManager::ButtonClicked_CurrencyUnlock);
  Bind(video.animator, shop, &ShopManager::ButtonClicked_RvUnlock);
  shop._buttons = {select.root, selected.root, locked.root, buy.root, video.root};
  shop._levelUnlockLabel = locked.label;
  shop._currencyUnlockLabel = buy.label;
  shop._rvUnlockLabel = video.label;
  // The five buttons share one place, so all start hidden and none covers another before the shop
  // picks.
  for (GameObject* b : shop._buttons) b->SetActive(false);

  // Tabs and their pages of cards.
  const size_t tabCount = std::max<size_t>(catalog.tabs.size(), 1);
  const float tabWidth = 1000.0f / static_cast<float>(tabCount);
  // A catalog without tabs still gives one tab, "SKINS". That keeps the width from being divided
  // by zero and gives cards a page to go to.
  for (size_t i = 0; i < tabCount; ++i) {
    const ShopTab tab = i < catalog.tabs.size() ? catalog.tabs[i] : ShopTab{"SKINS", palette::kPanel};
    shop._rarityBasedColors.push_back(tab.color);
    // Centres the tabs in a band of 1000 units. Four tabs are 250 wide and sit at -375, -125, 125
    // and 375; 16 units of the width are left as the gap.
    const float x = (static_cast<float>(i) + 0.5f) * tabWidth - 500;
    scene::ButtonParts button =
        scene::MakeButton(body, "Tab_" + tab.name, {{0.5f, 1}, {0.5f, 1}, {x, -1030}, {tabWidth - 16, 100}},
                          Color::Lerp(tab.color, palette::kWhite, 0.2f), tab.name, 46);
    // A strip along the tab's lower edge, hanging 6 below it; it is created hidden.
    GameObject& cover =
        scene::Node(button.root->transform(), "Cover", {{0.5f, 0}, {0.5f, 0}, {0, -6}, {tabWidth - 40, 12}});
    scene::AddImage(cover, "", palette::kYellow);
    cover.SetActive(false);
    const int index = static_cast<int>(i);
    engine::Ref<ShopManager> ref(&shop);
    // The index is copied into the listener, so each tab button keeps its own number.
    button.animator->_onClickEvents.AddListener([ref, index] {
      if (ShopManager* s = ref.Get()) s->SwitchShopTab(index);
    });
    // Colours, tabs, covers, pages and card lists all grow by one per pass, so the same index
    // means the same tab in all of them.
    shop.tabs.push_back(button.root);
    shop.tabCovers.push_back(&cover);
    GameObject& page = scene::Node(body, "Page_" + tab.name, {{0.5f, 1}, {0.5f, 1}, {0, -1160}, {1040, 360}});
    page.SetActive(false);
    shop.content.push_back(&page);
    shop.contentCards.emplace_back();
  }

  // One card per skin of the hole, in the hole's order: that order is what "ActiveItem" counts.
  std::vector<int> perTab(tabCount, 0);
  for (const HoleSkinSlot& slot : slots) {
    // If the catalog lists a skin twice, the first card is used.
    auto it = std::find_if(catalog.cards.begin(), catalog.cards.end(),
                           [&](const HoleSkinCard& c) { return c.skin == slot.name; });
    HoleSkinCard card;
    if (it != catalog.cards.end()) {
      card = *it;
    } else {
      engine::LogWarning(
          "data/{}.json has no card for the hole skin \"{}\"; it is sold as owned from the start",
          kHoleSkinShopPath, slot.name);
      card.skin = card.title = slot.name;
      card.isOwnedFromStart = true;
      card.item.UID = "HoleSkin_" + slot.name;
    }
    // Brings a tab number outside the catalog back into range: with three tabs, -1 becomes 0 and 7
    // becomes 2. The negative case is handled before the cast, which would turn -1 into a huge
    // number.
    const size_t tab = std::min(static_cast<size_t>(std::max(card.tab, 0)), tabCount - 1);
    // Takes the next free column of that tab, so cards fill a page from the left in slot order.
    const int column = perTab[tab]++;
    // Columns are 240 + 14 = 254 apart, so columns 0 to 3 lie at -381, -127, 127 and 381, centred
    // on the page.
    const float x = (static_cast<float>(column) - 1.5f) * (kCardSize.x + 14);
    ShopItem& item = BuildCard(shop.content[tab]->transform(), x, card, shop);
    shop.shopItems.push_back(&item);
    shop.skinNames.push_back(slot.name);
    shop.contentCards[tab].cards.push_back(item.cardTransform);
    // The card is still added, and the lists stay complete. A fifth card would be centred at 635,
    // beyond the page's half width of 520, so it needs another tab.
    if (column >= 4)
      engine::LogWarning("data/{}.json: tab {} has more than 4 cards; \"{}\" does not fit on it",
                         kHoleSkinShopPath, tab, slot.name);
  }
  // The check the other way round: the loop above walks the slots, so a card whose skin has no
  // slot would otherwise vanish without a word.
  for (const HoleSkinCard& c : catalog.cards)
    if (std::none_of(slots.begin(), slots.end(), [&](const HoleSkinSlot& s) { return s.name == c.skin; }))
      engine::LogWarning(
          "data/{}.json: card \"{}\" names no hole skin of data/scene/PlayerController.json; it is left out",
          kHoleSkinShopPath, c.skin);

  ButtonAnimator* gems = nullptr;
  // Fills in the animator pointer as well, so it has to come before the Bind that uses it.
  shop._rvCoinsButtonText = &MakeGemVideoButton(panel, "HoleSkinShopGemsButton", gems);
  Bind(gems, shop, &ShopManager::GrantRVCoins);

  GameObject& studio = engine::CreateGameObject("HoleSkinStudio");
  // The studio has a world position of its own, separate from the preview's.
  studio.transform().SetPosition(kHoleStudioPosition);
  shop.studio = &studio.AddComponent<PictureStudio>();

  // Comes after the last tab, card and button, so one call covers the whole panel; only then is
  // the panel hidden.
  scene::KeepHome(*panel.root);
  panel.root->SetActive(false);
}

}  // namespace pitmaw::shops
