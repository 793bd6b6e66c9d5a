// The weapon skin shop: a row per weapon with its three styles (default, realistic, crazy) as
// cards showing the weapon's model in that style, the gems-for-a-video button, and the "WEAPONS"
// entry on the home screen. Rows of weapons not reached yet are blacked out.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopCatalog.h"
#include "game/economy/WeaponsShop.h"
#include "game/scene/ShopsParts.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw::shops {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace palette = scene::palette;

// Cards stand 14 apart both ways: ColumnX adds 14 to the width, and a row height of 120 leaves 14
// over a card height of 106.
const Vector2 kCardSize{232, 106};
constexpr float kRowHeight = 120;
// This is the centre of row 0, which so reaches from -195 to -315, just under the column titles
// that end at -184. Each further row is 120 lower: -375, -495 and so on.
constexpr float kFirstRowY = -255;  // from the top of the panel
const char* const kStyleTitles[WeaponsShop::kStyleCount] = {"DEFAULT", "REALISTIC", "CRAZY"};

// Gives the centre of a style's column, measured from the middle of the row: -156, 90 and 336 for
// styles 0, 1 and 2. The 90 pushes the cards right to leave room for the weapon's name. The column
// titles use the same function, so a change here moves titles and cards together.
float ColumnX(int style) { return 90 + static_cast<float>(style - 1) * (kCardSize.x + 14); }

// The listener holds a Ref and looks the shop up at each click, so a click that finds no shop does
// nothing. The animator is used unchecked and must not be null.
void Bind(ButtonAnimator* animator, WeaponsShop& shop, void (WeaponsShop::*action)()) {
  engine::Ref<WeaponsShop> ref(&shop);
  animator->_onClickEvents.AddListener([ref, action] {
    if (WeaponsShop* s = ref.Get()) (s->*action)();
  });
}

// Builds one card under its row and fills in the fields that the shop item works with. `style`
// indexes kStyleTitles, so it must stay below kStyleCount. The banner holder is added after the
// picture, so that the banners lie over the model.
WeaponShopItem& BuildCard(engine::Transform& row, int style, const WeaponStyleCard& entry,
                          const std::string& weapon) {
  scene::ButtonParts button = scene::MakeButton(row, "Card_" + weapon + "_" + kStyleTitles[style],
                                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {ColumnX(style), 0}, kCardSize},
                                                Color::FromHex(0x33456B), "");
  engine::Transform& t = button.root->transform();
  auto& card = button.root->AddComponent<WeaponShopItem>();
  card.activeOutline = &MakeOutline(t, kCardSize);
  GameObject& picture = scene::Node(t, "Picture", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {212, 104}});
  card.itemImage = &scene::AddImage(picture, "", Color{1, 1, 1, 1});
  GameObject& holder = scene::FullNode(t, "Banners");
  card.bannerHolder = &holder;
  MakeBanners(holder.transform(), card, {150, 40});
  card.button = button.button;
  card.isOwnedFromStart = entry.isOwnedFromStart;
  card.authoredData = entry.item;
  // The style's title is part of the item's name, for example the weapon's name plus "_REALISTIC"
  // for style 1. Rewording a column title therefore renames the items too.
  card.itemName = weapon + "_" + kStyleTitles[style];
  card.cardTransform = &t;
  engine::Ref<WeaponShopItem> ref(&card);
  button.animator->_onClickEvents.AddListener([ref] {
    if (WeaponShopItem* c = ref.Get()) c->ItemClicked();
  });
  return card;
}

}  // namespace

// The manager is created first because the listeners and the weapon sets all point to it. The home
// canvas must exist by now, as it is dereferenced at once.
void BuildWeaponShop(GameSceneParts& parts) {
  const std::vector<WeaponSetEntry> catalog = LoadWeaponCatalog();
  engine::Transform& canvas = *parts.homeCanvas;

  GameObject& managerObject = engine::CreateGameObject("WeaponsShop");
  auto& shop = managerObject.AddComponent<WeaponsShop>();
  parts.managers.weaponShopManager = &shop;

  scene::ButtonParts entry =
      MakeEntryButton(canvas, "WeaponShopButton", "WEAPONS", palette::kOrange, -470, "Grenade");
  entry.label->fontSize = entry.label->fontSizeMax = 44;
  shop._shopButton = entry.root;
  parts.views.home.weaponShopButton = entry.root;
  Bind(entry.animator, shop, &WeaponsShop::OpenShop);

  Panel panel = MakePanel(canvas, "WeaponShop", "WEAPON SKINS", Color::FromHex(0x24314F));
  engine::Transform& body = panel.body->transform();
  shop._shopPanel = panel.root;
  shop._canvasGroup = panel.group;
  shop._touchBlocker = panel.blocker;
  // The same star fills both fields, once as an object and once as its transform.
  shop.confetti = panel.burst;
  shop.confettiImage = &panel.burst->transform();
  Bind(panel.closeButton->GetComponent<ButtonAnimator>(), shop, &WeaponsShop::CloseShop);

  for (int s = 0; s < WeaponsShop::kStyleCount; ++s)
    scene::Label(body, std::string("Column_") + kStyleTitles[s], kStyleTitles[s],
                 {{0.5f, 1}, {0.5f, 1}, {ColumnX(s), -140}, {kCardSize.x, 44}},
                 {.size = 36, .color = palette::kYellow});

  // The catalog's order is the order of the rows on screen and of shop.skinSets.
  for (size_t j = 0; j < catalog.size(); ++j) {
    const WeaponSetEntry& entrySet = catalog[j];
    const std::string weapon(WeaponTypeName(entrySet.weapon));
    GameObject& row = scene::Node(
        body, "Set_" + weapon,
        {{0.5f, 1}, {0.5f, 0.5f}, {0, kFirstRowY - static_cast<float>(j) * kRowHeight}, {1040, kRowHeight}});
    scene::Label(row.transform(), "Name", entrySet.title, {{0, 0.5f}, {0, 0.5f}, {10, 0}, {250, 90}},
                 {.size = 36, .alignment = engine::TextAnchor::MiddleLeft});
    auto& set = row.AddComponent<WeaponSkinSet>();
    set._manager = &shop;
    set.KEY_ACTIVE_ITEM = entrySet.key;
    set._weaponLevel = WeaponLevel(entrySet.weapon);
    set.weaponTemplate = entrySet.weaponTemplate;
    // The second bound drops entries beyond the known styles, which would read past the end of
    // kStyleTitles; a shorter list simply gives fewer cards. An item's place in setItems equals
    // its style index.
    for (size_t s = 0; s < entrySet.items.size() && s < static_cast<size_t>(WeaponsShop::kStyleCount); ++s)
      set.setItems.push_back(&BuildCard(row.transform(), static_cast<int>(s), entrySet.items[s], weapon));
    // Centred on the middle column and 700 wide, the text runs across all three cards. It is
    // created after them so that it is drawn on top, and it starts hidden.
    GameObject& later = scene::Label(row.transform(), "AvailableAtLevel", fmt::format("REACH LEVEL {}", j),
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {ColumnX(1), 0}, {700, 60}},
                                     {.size = 40, .color = palette::kGrey})
                            .gameObject();
    later.SetActive(false);
    set._availableAtLevelText = &later;
    shop.skinSets.push_back(&set);
  }

  ButtonAnimator* gems = nullptr;
  // The call fills `gems` through its reference parameter, so it has to come before the Bind that
  // uses it.
  shop._rvCoinsButtonText = &MakeGemVideoButton(panel, "WeaponShopGemsButton", gems);
  Bind(gems, shop, &WeaponsShop::GrantRVCoins);

  GameObject& studio = engine::CreateGameObject("WeaponStudio");
  studio.transform().SetPosition(kWeaponStudioPosition);
  shop.studio = &studio.AddComponent<PictureStudio>();

  scene::KeepHome(*panel.root);
  panel.root->SetActive(false);
}

}  // namespace pitmaw::shops
