// The key chest: the strip of three key slots that slides in at the right edge of the hole phase
// while a swallowed key flies into it, the chest button in the home screen's right column (shown
// by the hub while every key is held), and the chest panel: the wobbling chest, the keys to
// spend, six closed boxes and, once the keys are spent, the close button. The panel is on the
// "UpgradeButton" layer, so no tap on it starts play.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/rewards/ChestRewardHandler.h"
#include "game/rewards/ChestRewardItem.h"
#include "game/rewards/KeyChestAnimator.h"
#include "game/rewards/KeyChestKey.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/Move2DObjectToUI.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

constexpr const char* kFlyingKeyTemplate = "ChestFlyingKey";
constexpr int kBoxColumns = 3;
// Three columns of 250 with gaps of 40 span 830 and two rows span 540, which fits the 900 by 560
// node that holds the boxes. A new size, gap or count has to fit there too.
constexpr int kBoxCount = 6;
constexpr float kBoxSize = 250;
constexpr float kBoxGap = 40;
const Color kEmptySlot{1, 1, 1, 0.25f};  // the key's outline in a slot without one
const Color kBoxColor = Color::FromHex(0x7A4BC2);
const Color kOpenedBox = Color::FromHex(0x2F8F9D);

void RegisterChestTemplates() {
  // A name that is already registered is left alone, so a second build of the scene keeps the
  // first registration.
  if (engine::Prefabs::Has(kFlyingKeyTemplate)) return;
  engine::Prefabs::RegisterUI(kFlyingKeyTemplate, [](GameObject& root) {
    root.rectTransform()->SetSizeDelta({96, 96});
    scene::AddImage(root, "key", palette::kWhite);
    root.AddComponent<Move2DObjectToUI>();
  });
}

// A key slot: the key's faint outline, the key itself (hidden until held) and its star.
ChestKey& BuildSlot(engine::Transform& parent, const std::string& name, float x, float size) {
  GameObject& slot = scene::Node(parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {size, size}});
  scene::AddImage(slot, "key", kEmptySlot);
  GameObject& key = scene::FullNode(slot.transform(), "Key");
  scene::AddImage(key, "key", palette::kWhite);
  key.SetActive(false);
  GameObject& star =
      scene::Node(slot.transform(), "Star", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size * 1.4f, size * 1.4f}});
  scene::AddImage(star, "star", palette::kYellow.WithAlpha(0.9f));
  star.SetActive(false);
  // The component sits on the slot and not on the key, so it stays on an active object while the
  // key and the star are switched on and off.
  auto& chestKey = slot.AddComponent<ChestKey>();
  chestKey._activeKeyIcon = &key.transform();
  chestKey._collectParticle = &star;
  return chestKey;
}

// Three slots side by side on `parent`, `step` apart.
std::vector<ChestKey*> BuildSlots(engine::Transform& parent, const std::string& name, int count, float size,
                                  float step) {
  std::vector<ChestKey*> slots;
  for (int i = 0; i < count; ++i) {
    // Centres the row on the parent: three slots 100 apart land at -100, 0 and 100, two would land
    // at -50 and 50.
    const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * step;
    slots.push_back(&BuildSlot(parent, name + std::to_string(i + 1), x, size));
  }
  return slots;
}

// Builds both faces of a box under one button, the closed one shown and the opened one hidden,
// then hands the parts to a ChestRewardItem on the button's root, which stays active whichever
// face is shown.
ChestRewardItem& BuildBox(engine::Transform& parent, int index, engine::Vector2 position) {
  scene::ButtonParts button =
      scene::MakeButton(parent, "ChestBox" + std::to_string(index + 1),
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, position, {kBoxSize, kBoxSize}}, kBoxColor, "");
  engine::Transform& b = button.root->transform();
  GameObject& closed = scene::FullNode(b, "Closed");
  scene::AddImage(scene::Node(closed.transform(), "Chest", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 12}, {170, 170}}),
                  "chest", palette::kWhite);
  scene::Label(closed.transform(), "Question", "?", {{0.5f, 0}, {0.5f, 0}, {0, 8}, {120, 70}},
               {.size = 60, .color = palette::kYellow, .outline = 0.3f});
  GameObject& open = scene::FullNode(b, "Opened");
  scene::AddImage(scene::FullNode(open.transform(), "Glow"), "button", kOpenedBox);
  GameObject& icon = scene::Node(open.transform(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 24}, {130, 130}});
  engine::Image& iconImage = scene::AddImage(icon, "coin", palette::kWhite);
  GameObject& fill = engine::CreateUIObject("SkinFill", &icon.transform());
  // Anchors at 0.2 and 0.8 with no extra size hold the fill at 60 percent of the icon, here 78 of
  // 130.
  fill.rectTransform()->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
  fill.rectTransform()->SetSizeDelta({0, 0});
  engine::Image& fillImage = scene::AddImage(fill, "circle", palette::kInk);
  fill.SetActive(false);
  engine::Text& amount =
      scene::Label(open.transform(), "Amount", "", {{0.5f, 0}, {0.5f, 0}, {0, 10}, {240, 70}},
                   {.size = 58, .color = palette::kWhite, .outline = 0.3f});
  open.SetActive(false);

  auto& item = button.root->AddComponent<ChestRewardItem>();
  item._notCollectedPanel = &closed;
  item._collectedPanel = &open;
  item._collectItemIcon = &iconImage;
  item._collectItemFill = &fillImage;
  item._collectedItemAmountText = &amount;
  // No click listener is added here, unlike for the entry and close buttons; the item gets the
  // button and its animator instead.
  item.button = button.button;
  item.animator = button.animator;
  return item;
}

}  // namespace

// Creates the handler first, because both rows of slots read their count from it, then fills in
// its fields while building the strip, the entry and the panel. The HUD, home and overlay canvases
// must already exist, as they are dereferenced without a check.
void BuildKeyChest(GameSceneParts& parts) {
  RegisterChestTemplates();
  HomeScreenView& view = parts.views.home;

  // An empty node of no size carries the handler, so hiding the strip, the entry or the panel
  // doesn't deactivate it.
  GameObject& holder =
      scene::Node(*parts.hudCanvas, "KeyChest", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto& chest = holder.AddComponent<ChestRewardHandler>();

  // The strip, at the right edge under the zoom button; it slides out to the right.
  GameObject& strip = scene::Node(*parts.hudCanvas, "KeyStrip", {{1, 1}, {1, 1}, {-30, -600}, {330, 130}});
  scene::AddImage(strip, "button", palette::kPanel);
  GameObject& stripSlots = scene::FullNode(strip.transform(), "KeySlots");
  // Three slots of 92 at a step of 100 take 292 of the strip's 330; a higher _totalKeyCount needs
  // a wider strip.
  chest._chestKeysWhileCollectingKeys =
      BuildSlots(stripSlots.transform(), "StripKey", chest._totalKeyCount, 92, 100);
  strip.SetActive(false);
  chest._visualKeyHolder = strip.rectTransform();
  chest._spawnParent = stripSlots.rectTransform();
  chest._keyTemplate = kFlyingKeyTemplate;

  // The entry, in the right column under the wheel; the hub shows it while the keys are full.
  scene::ButtonParts entry =
      scene::MakeColumnEntry(*parts.homeCanvas, "ChestButton", 1180, palette::kGreen, "chest", "CHEST");
  view.chestRewardButton = entry.root;
  chest._chestButton = entry.root;

  // The panel.
  GameObject& panel = scene::FullNode(*parts.overlayCanvas, "ChestPanel");
  scene::AddImage(panel, "", palette::kShade, /*raycast*/ true);
  GameObject& body =
      scene::Node(panel.transform(), "ChestBody", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {980, 1380}});
  scene::AddImage(body, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  engine::Transform& b = body.transform();
  scene::Label(b, "Title", "KEY CHEST", {{0.5f, 1}, {0.5f, 1}, {0, -30}, {900, 120}},
               {.size = 96, .color = palette::kYellow, .outline = 0.3f});
  // Measured down from the body's top, the picture covers 170 to 470, the key row 475 to 585 and
  // the hint 600 to 680, so enlarging one means moving the next.
  GameObject& picture = scene::Node(b, "ChestPicture", {{0.5f, 1}, {0.5f, 0.5f}, {0, -320}, {300, 300}});
  scene::AddImage(picture, "chest", palette::kWhite);
  picture.AddComponent<TreasureChestAnimator>();
  GameObject& keyRow = scene::Node(b, "ChestKeys", {{0.5f, 1}, {0.5f, 0.5f}, {0, -530}, {400, 110}});
  chest._chestKeysWhileCollectingRewards =
      BuildSlots(keyRow.transform(), "PanelKey", chest._totalKeyCount, 96, 120);
  scene::Label(b, "Hint", "Each key opens a box", {{0.5f, 1}, {0.5f, 1}, {0, -600}, {900, 80}}, {.size = 50});

  GameObject& grid = scene::Node(b, "ChestBoxes", {{0.5f, 0}, {0.5f, 0}, {0, 60}, {900, 560}});
  // Rounds up, so a part-filled row still counts: six boxes give 8 / 3 = 2 rows, seven would give
  // 3.
  const int rows = (kBoxCount + kBoxColumns - 1) / kBoxColumns;
  for (int i = 0; i < kBoxCount; ++i) {
    const int column = i % kBoxColumns;
    const int row = i / kBoxColumns;
    // With a step of 290 the columns land at -290, 0 and 290 and the rows at 145 and -145. Box
    // index 4 is column 1 of row 1, so it goes to (0, -145).
    const engine::Vector2 at{(static_cast<float>(column) - (kBoxColumns - 1) * 0.5f) * (kBoxSize + kBoxGap),
                             ((rows - 1) * 0.5f - static_cast<float>(row)) * (kBoxSize + kBoxGap)};
    chest._chestRewardItems.push_back(&BuildBox(grid.transform(), i, at));
  }

  scene::ButtonParts close = scene::MakeButton(
      b, "ChestCloseButton", {{1, 1}, {0.5f, 0.5f}, {-20, -20}, {120, 120}}, palette::kRed, "");
  scene::AddImage(scene::Node(close.root->transform(), "X", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70}}),
                  "close", palette::kWhite);
  close.root->SetActive(false);
  // Made after the body so that it lies over the boxes and the close button; while active, this
  // invisible image takes the taps meant for them.
  GameObject& blocker = scene::FullNode(panel.transform(), "ChestTouchBlocker");
  scene::AddImage(blocker, "", Color{0, 0, 0, 0}, /*raycast*/ true);
  blocker.SetActive(false);

  chest._chestRewardPanel = &panel;
  chest._closeButton = close.root;
  chest._touchBlocker = &blocker;
  chest._rewardList = ChestRewardHandler::LoadRewards();
  // Only the position tells the sprites apart, coin first and gem second, so the order matters.
  chest._rewardIconSprites = {engine::Sprites::Get("coin"), engine::Sprites::Get("gem")};

  // The listeners look the handler up at each click, so a click after it is gone does nothing
  // instead of using a dead pointer.
  const engine::Ref<ChestRewardHandler> ref(&chest);
  entry.animator->_onClickEvents.AddListener([ref] {
    if (ChestRewardHandler* c = ref.Get()) c->ShowChestRewardPanel();
  });
  close.animator->_onClickEvents.AddListener([ref] {
    if (ChestRewardHandler* c = ref.Get()) c->CloseChestRewardPanel();
  });

  scene::AddHomeModal(view, panel, *entry.root);
  parts.managers.chestRewardHandler = &chest;
}

}  // namespace pitmaw
