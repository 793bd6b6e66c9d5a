// The daily rewards: their button in the home screen's right column (with a badge
// while a reward waits, shown once the hub has started the track) and the panel it opens: one
// tile per day of data/rewards/DailyRewards.json, the claim button, the caption of a claimed day
// and a close button. Everything is on the "UpgradeButton" layer, so no tap here starts play.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/rewards/DailyRewardItem.h"
#include "game/rewards/DailyRewardsHandler.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace palette = scene::palette;

// Four tiles of 210 with gaps of 22 span 906 and two rows of 270 span 562, inside the 960 by 600
// grid node. A third row would need 854, so a track of more than eight days doesn't fit.
constexpr int kColumns = 4;
const Vector2 kTileSize{210, 270};
constexpr float kTileGap = 22;
const Color kTileNormal = Color::FromHex(0x34507F);
const Color kTileToday = Color::FromHex(0xFF8A3D);
const Color kTaken = Color::FromHex(0x0B1020, 0.55f);

// A yellow frame around a tile; its first child, the "TODAY" flag under the frame's top edge,
// marks the tile to claim.
GameObject& BuildHighlight(engine::Transform& tile) {
  // Being 16 larger than the tile on both axes, the frame stands out 8 on each side. That is the
  // thickness of the bars, so they run just outside the tile.
  GameObject& frame = scene::Node(tile, "Highlight", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kTileSize + 16.0f});
  // The flag covers 8 to 64 below the tile's top and the day label 12 to 68, so TODAY lies over
  // the day number on a highlighted tile.
  GameObject& flag = scene::Node(frame.transform(), "Today", {{0.5f, 1}, {0.5f, 1}, {0, -16}, {170, 56}});
  scene::AddImage(flag, "button", palette::kRed);
  scene::Label(flag.transform(), "Text", "TODAY", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {170, 56}},
               {.size = 36});
  const float w = 8;
  const scene::Place bars[] = {{{0.5f, 1}, {0.5f, 1}, {0, 0}, {kTileSize.x + 16, w}},
                               {{0.5f, 0}, {0.5f, 0}, {0, 0}, {kTileSize.x + 16, w}},
                               {{0, 0.5f}, {0, 0.5f}, {0, 0}, {w, kTileSize.y + 16}},
                               {{1, 0.5f}, {1, 0.5f}, {0, 0}, {w, kTileSize.y + 16}}};
  for (const scene::Place& bar : bars)
    scene::AddImage(scene::Node(frame.transform(), "Bar", bar), "", palette::kYellow);
  return frame;
}

// Stacks the tile's states in one button and leaves the starting one showing: the normal
// background on, the orange background, the tick and the highlight off. The button's own image is
// transparent, so the background children supply the colour.
DailyRewardItem& BuildTile(engine::Transform& parent, DailyRewardsHandler& handler, int day, Vector2 at,
                           const RewardOffer& offer) {
  scene::ButtonParts button =
      scene::MakeButton(parent, fmt::format("DailyReward{}", day),
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, at, kTileSize}, Color{0, 0, 0, 0}, "");
  engine::Transform& t = button.root->transform();
  GameObject& inactive = scene::FullNode(t, "InactiveBg");
  scene::AddImage(inactive, "button", kTileNormal);
  GameObject& active = scene::FullNode(t, "ActiveBg");
  scene::AddImage(active, "button", kTileToday);
  active.SetActive(false);
  scene::Label(t, "Day", fmt::format("DAY {}", day), {{0.5f, 1}, {0.5f, 1}, {0, -12}, {200, 56}},
               {.size = 40});
  GameObject& icon = scene::Node(t, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}});
  engine::Image& iconImage = scene::AddImage(icon, "coin", palette::kWhite);
  GameObject& fill = engine::CreateUIObject("SkinFill", &icon.transform());
  fill.rectTransform()->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
  fill.rectTransform()->SetSizeDelta({0, 0});
  engine::Image& fillImage = scene::AddImage(fill, "circle", palette::kInk);
  fill.SetActive(false);
  engine::Text& amount = scene::Label(t, "Amount", "", {{0.5f, 0}, {0.5f, 0}, {0, 12}, {200, 60}},
                                      {.size = 48, .color = palette::kYellow, .outline = 0.3f});
  // Added after the icon and the texts so that its dark sheet covers them; being part transparent,
  // it dims them without hiding them.
  GameObject& tick = scene::FullNode(t, "Tick");
  scene::AddImage(tick, "button", kTaken);
  scene::AddImage(scene::Node(tick.transform(), "Circle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}}),
                  "circle", palette::kGreen);
  scene::AddImage(scene::Node(tick.transform(), "Check", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}}),
                  "check", palette::kWhite);
  tick.SetActive(false);
  GameObject& highlight = BuildHighlight(t);
  highlight.SetActive(false);

  auto& tile = button.root->AddComponent<DailyRewardItem>();
  tile._handler = &handler;
  tile._rewardData = offer.reward;
  tile._alternateRewardData = offer.alternate;
  tile._activeBg = &active;
  tile._inactiveBg = &inactive;
  tile._icon = &iconImage;
  tile._iconFill = &fillImage;
  tile._amountText = &amount;
  tile._activeImage = &highlight;
  tile._tick = &tick;
  tile._buttonAnimator = button.animator;
  const engine::Ref<DailyRewardItem> ref(&tile);
  button.animator->_onClickEvents.AddListener([ref] {
    if (DailyRewardItem* item = ref.Get()) item->RewardClicked();
  });
  return tile;
}

}  // namespace

// The handler is made before the tiles, since they store a pointer to it, and the entry, close and
// claim buttons are wired once its fields are set. The home and overlay canvases must already
// exist, as they are dereferenced without a check.
void BuildDailyRewards(GameSceneParts& parts) {
  HomeScreenView& view = parts.views.home;

  // The entry, in the right column under the settings gear; Init shows it.
  scene::ButtonParts entry =
      scene::MakeColumnEntry(*parts.homeCanvas, "DailyRewardsButton", 850, palette::kRed, "gift", "DAILY");
  GameObject& alert = scene::MakeAlertBadge(entry.root->transform());
  view.objectsToDisable.push_back(entry.root);

  GameObject& panel = scene::FullNode(*parts.overlayCanvas, "DailyRewardsPanel");
  scene::AddImage(panel, "", palette::kShade, /*raycast*/ true);
  GameObject& body = scene::Node(panel.transform(), "DailyRewardsBody",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {1000, 1120}});
  scene::AddImage(body, "panel", palette::kPanel.WithAlpha(1), /*raycast*/ true);
  engine::Transform& b = body.transform();
  scene::Label(b, "Title", "DAILY REWARDS", {{0.5f, 1}, {0.5f, 1}, {0, -30}, {900, 120}},
               {.size = 92, .color = palette::kYellow, .outline = 0.3f});
  scene::Label(b, "Hint", "A new reward every 24 hours", {{0.5f, 1}, {0.5f, 1}, {0, -140}, {900, 70}},
               {.size = 46});

  // Unlike the key chest's handler, this one sits on the panel it opens and closes, so it is
  // inactive whenever the panel is; work needed while the panel is shut has to be called from
  // outside.
  auto& handler = panel.AddComponent<DailyRewardsHandler>();
  handler.rewardIcons = {{RewardType::Coins, engine::Sprites::Get("coin")},
                         {RewardType::Gems, engine::Sprites::Get("gem")}};
  // The track decides how many tiles there are. An empty one gives no rows and no tiles, and the
  // rest of the panel is still built.
  const std::vector<RewardOffer> track = DailyRewardsHandler::LoadTrack();
  const int count = static_cast<int>(track.size());
  const int rows = (count + kColumns - 1) / kColumns;
  GameObject& grid = scene::Node(b, "DailyTiles", {{0.5f, 1}, {0.5f, 1}, {0, -220}, {960, 600}});
  for (int i = 0; i < count; ++i) {
    // Rows of four, a shorter last row centred.
    const int row = i / kColumns;
    // With seven days the first row holds min(4, 7) = 4 tiles and the second min(4, 3) = 3.
    const int inRow = std::min(kColumns, count - row * kColumns);
    // With the same seven days, day 5 is index 4, the first of three in row 1: x is (0 - 1) * 232
    // = -232 and y is (0.5 - 1) * 292 = -146.
    const float x =
        (static_cast<float>(i % kColumns) - static_cast<float>(inRow - 1) * 0.5f) * (kTileSize.x + kTileGap);
    const float y =
        (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * (kTileSize.y + kTileGap);
    // Days count from 1 while the track counts from 0; tiles are pushed in day order, so the tile
    // at index i is day i + 1.
    handler._rewardItems.push_back(
        &BuildTile(grid.transform(), handler, i + 1, {x, y}, track[static_cast<size_t>(i)]));
  }

  // The caption sits 210 to 280 above the body's bottom, between the claim button, which ends at
  // 190, and the grid, which starts at 300, so they can show together without overlapping.
  engine::Text& claimed =
      scene::Label(b, "DailyClaimedText", "Claimed! Come back tomorrow",
                   {{0.5f, 0}, {0.5f, 0}, {0, 210}, {900, 70}}, {.size = 50, .color = palette::kGreen});
  claimed.gameObject().SetActive(false);
  scene::ButtonParts claim = scene::MakeButton(
      b, "DailyClaimButton", {{0.5f, 0}, {0.5f, 0}, {0, 50}, {480, 140}}, palette::kGreen, "CLAIM", 76);
  scene::ButtonParts close = scene::MakeButton(
      b, "DailyCloseButton", {{1, 1}, {0.5f, 0.5f}, {-20, -20}, {120, 120}}, palette::kRed, "");
  scene::AddImage(scene::Node(close.root->transform(), "X", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70}}),
                  "close", palette::kWhite);

  handler._newRewardAlert = &alert;
  handler._claimedText = &claimed.gameObject();
  handler._claimRewardButton = claim.button;
  handler._claimRewardButtonAnimator = claim.animator;
  handler._rewardsPanel = &panel;
  handler._openButton = entry.root;

  const engine::Ref<DailyRewardsHandler> ref(&handler);
  // The entry and the close button call the same method, so it has to act on the panel's current
  // state; making it open only would leave the close button without effect.
  auto toggle = [ref] {
    if (DailyRewardsHandler* h = ref.Get()) h->OnOpenRewardPanelButtonClicked();
  };
  entry.animator->_onClickEvents.AddListener(toggle);
  close.animator->_onClickEvents.AddListener(toggle);
  // A second way to claim besides the tiles: a tap on a tile goes to that tile's RewardClicked,
  // the claim button straight to the handler.
  claim.animator->_onClickEvents.AddListener([ref] {
    if (DailyRewardsHandler* h = ref.Get()) h->ClaimButtonClicked();
  });

  scene::AddHomeModal(view, panel, *entry.root);
  parts.managers.dailyRewardHandler = &handler;
}

}  // namespace pitmaw
