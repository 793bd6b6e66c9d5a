/*
 * Runs the weapon skin shop from the saved document to the styles worn in the level. EnsureLoaded
 * must come first: it gives each card its place in the document and restores each set's choice, so
 * the entry points that need this data call it themselves. A choice made on a card goes through
 * its set, which saves it and passes it to GameManager. Opening refreshes the sets and photographs
 * the weapon models into the cards; closing fades the panel out and only then drops the pictures.
 */
#include "game/economy/WeaponsShop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopOverlays.h"
#include "game/economy/ShopPurchase.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/hole/LevelData.h"
#include "game/hole/LevelManager.h"
#include "game/hole/Templates.h"
#include "game/run/WeaponLooks.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// A weapon in one of its styles, lying as it lies in a level, fitted into a cell of `size` metres.
void BuildWeaponPicture(engine::Transform& cell, const std::string& templateName, int style,
                        engine::Vector2 size) {
  // The template's own parts are the fallback for a weapon without skins. Otherwise the style is
  // clamped to the skins there are, so style 2 of a weapon with two skins shows skin 1.
  const ObjectTemplate data = LoadTemplate(templateName);
  std::vector<ModelPart> parts = data.parts;
  if (data.weapon && !data.weapon->skins.empty()) {
    const auto& skins = data.weapon->skins;
    parts = skins[static_cast<size_t>(std::clamp(style, 0, static_cast<int>(skins.size()) - 1))].parts;
  }
  if (parts.empty()) return;
  // Fit the footprint seen from above.
  engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const ModelPart& p : parts) {
    // Half of the part's largest scale axis serves as its radius in both x and z, a square bound
    // that takes no account of the part's rotation.
    const float r = 0.5f * std::max({std::abs(p.scale.x), std::abs(p.scale.y), std::abs(p.scale.z)});
    lo = glm::min(lo, engine::Vector2(p.position.x - r, p.position.z - r));
    hi = glm::max(hi, engine::Vector2(p.position.x + r, p.position.z + r));
  }
  // The floor of 0.01 keeps the divisions below away from zero when the parts have no extent.
  const engine::Vector2 extent = glm::max(hi - lo, engine::Vector2(0.01f));
  // The smaller ratio wins, so the model fits both ways and keeps its proportions. A 2 by 1
  // footprint in a 1.4 by 0.85 cell gives min(0.7, 0.85) = 0.7.
  const float scale = std::min(size.x / extent.x, size.y / extent.y);
  const engine::Vector2 centre = (lo + hi) * 0.5f;
  engine::GameObject& model = engine::CreateGameObject("Weapon", &cell);
  model.AddComponent<engine::MeshRenderer>(BakeParts(parts, "ShopPicture/" + templateName),
                                           LevelObjectMaterial());
  model.transform().SetLocalScale(scale);
  // The centre was measured before scaling, so it is multiplied by the scale to bring the
  // footprint's middle onto the cell's origin.
  model.transform().SetLocalPosition({-centre.x * scale, 0, -centre.y * scale});
}

}  // namespace

// ---- cards -----------------------------------------------------------------------------------

void WeaponShopItem::AfterBannersShown() {
  // Cleared first, so a card that no longer meets the condition does not keep the temporary price
  // from an earlier refresh.
  _isTemporarilyGemBased = false;
  if (data().itemType != ShopItemType::RvUnlockable || !ABTest::Current().all_skins_gem_based) return;
  _isTemporarilyGemBased = true;
  HideBanners();
  ShowBanner(_banner_currencyUnlockable, !data().isUnlocked,
             fmt::format("<sprite=0> {}", kTemporaryGemPrice));
}

// ---- sets ------------------------------------------------------------------------------------

ShopDocument& WeaponSkinSet::Document() {
  // Cards reach the shop's one document through here, so _manager has to be set, which
  // EnsureLoaded does before it binds a card.
  assert(_manager && "WeaponSkinSet: the shop sets _manager before the set is used");
  return _manager->Document();
}

// Compares addresses, not contents. A card of another set gives -1, which SetActiveItem takes as a
// reason to do nothing.
int WeaponSkinSet::IndexOf(const ShopCard& card) const {
  for (size_t i = 0; i < setItems.size(); ++i)
    if (setItems[i] == &card) return static_cast<int>(i);
  return -1;
}

void WeaponSkinSet::Init() {
  // A saved index outside the set falls back to 0 in memory only; the stored value stays until the
  // next SetActiveItem. The index is settled before the cards initialise, so ActiveIndex already
  // answers with the restored choice.
  const int saved = SaveManager::LoadInt(KEY_ACTIVE_ITEM, 0);
  if (saved < 0 || saved >= static_cast<int>(setItems.size())) {
    engine::LogWarning("WeaponSkinSet: saved \"{}\" {} is not one of its {} styles; the default is selected",
                       KEY_ACTIVE_ITEM, saved, setItems.size());
    activeItemIndex = 0;
  } else {
    activeItemIndex = saved;
  }
  for (WeaponShopItem* item : setItems) item->InitItem(*this);
}

void WeaponSkinSet::InitSetForLevel(bool isAvailable) {
  // Remembered for SetActiveItem, which must keep the outline hidden on a blacked-out set. A
  // closed set shows its pictures as black silhouettes, without banners, and its buttons do not
  // respond.
  _isUnlocked = isAvailable;
  for (WeaponShopItem* item : setItems) {
    if (item->itemImage)
      item->itemImage->color = isAvailable ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
    SetActive(item->bannerHolder, isAvailable);
    if (item->button) item->button->interactable = isAvailable;
    // The outline is only cleared here, never lit, so opening a set does not mark a card as
    // chosen.
    if (!isAvailable) SetActive(item->activeOutline, false);
  }
  SetActive(_availableAtLevelText, !isAvailable);
}

void WeaponSkinSet::SetActiveItem(ShopCard& card) {
  const int index = IndexOf(card);
  if (index < 0) return;
  activeItemIndex = index;
  SaveManager::SaveInt(KEY_ACTIVE_ITEM, activeItemIndex);
  // The choice is stored and applied even when the set is blacked out; only the outline is held
  // back.
  const bool hidden = ABTest::Current().blackout_locked_weapons && !_isUnlocked;
  for (WeaponShopItem* item : setItems) SetActive(item->activeOutline, !hidden && item == &card);
  if (GameManager::gm) GameManager::gm->UpdateSkin(_weaponLevel, activeItemIndex);
  if (_manager) _manager->SaveShopData();
}

void WeaponSkinSet::ShowUnlock(ShopCard& card) {
  if (!_manager) return;
  engine::Transform& t = card.cardTransform ? *card.cardTransform : card.transform();
  if (engine::Transform* image = _manager->confettiImage) {
    image->SetParent(t.parent(), false);
    image->SetLocalPosition(t.localPosition());
  }
  if (engine::GameObject* c = _manager->confetti) {
    // Switching it off and on again restarts the effect if it is still active from an earlier
    // unlock.
    c->SetActive(false);
    c->SetActive(true);
  }
  // Ends a pop still running on this card, so two sequences do not fight over its scale. The new
  // one takes 4 x 0.06 + 2 x 0.1 = 0.44 seconds and ends at scale 1.
  engine::DOKill(t);
  engine::Tweens::Sequence()
      .Append(engine::DOScale(t, 1.15f, 0.06f).SetEase(engine::Ease::Linear))
      .AppendInterval(0.1f)
      .Append(engine::DOScale(t, 0.9f, 0.06f).SetEase(engine::Ease::Linear))
      .Append(engine::DOScale(t, 1.1f, 0.06f).SetEase(engine::Ease::Linear))
      .AppendInterval(0.1f)
      .Append(engine::DOScale(t, 1.0f, 0.06f).SetEase(engine::Ease::Linear))
      .SetTarget(t, t.gameObject());
}

// ---- the shop --------------------------------------------------------------------------------

void WeaponsShop::EnsureLoaded() {
  if (_loaded) return;
  // Set before the work, so a call that comes back here during loading returns at once.
  _loaded = true;
  _document = ShopDocument(KEY_SHOP_DATA);
  std::vector<ShopItemData> authored;
  std::vector<WeaponShopItem*> cards;
  // Null sets and cards go first, because the loops below dereference each entry.
  skinSets.erase(std::remove(skinSets.begin(), skinSets.end(), nullptr), skinSets.end());
  for (WeaponSkinSet* set : skinSets) {
    set->_manager = this;
    set->setItems.erase(std::remove(set->setItems.begin(), set->setItems.end(), nullptr),
                        set->setItems.end());
    for (WeaponShopItem* item : set->setItems) {
      authored.push_back(item->authoredData);
      cards.push_back(item);
    }
  }
  // The indices come back in the order of the authored list, so the second walk must visit sets
  // and cards exactly as the first did. With three cards per set, the second set takes indices[3]
  // to indices[5].
  const std::vector<size_t> indices = _document.Load(authored);
  size_t next = 0;
  for (WeaponSkinSet* set : skinSets)
    for (WeaponShopItem* item : set->setItems) item->Bind(*set, indices[next++]);
  RefreshSets();
}

void WeaponsShop::RefreshSets() {
  const int highest = LevelManager::GetMaxUnlockedLevel();
  for (size_t j = 0; j < skinSets.size(); ++j) {
    // Init runs before InitSetForLevel, so the blackout has the last word on how the cards look.
    skinSets[j]->Init();
    // Without the blackout setting each set is open. With it, a highest level of 2 opens the sets
    // at indices 0, 1 and 2.
    skinSets[j]->InitSetForLevel(!ABTest::Current().blackout_locked_weapons ||
                                 highest >= static_cast<int>(j));
  }
}

void WeaponsShop::Start() {
  EnsureLoaded();
  _rvCoinsValue = ABTest::Current().rv_gems;
  if (_rvCoinsButtonText) _rvCoinsButtonText->SetText(fmt::format("+ <sprite=0>{}", _rvCoinsValue));
  // The level's weapons are collected a frame or two after this; their styles follow then.
  if (GameManager* hub = GameManager::gm) {
    // The hub is remembered so that OnDestroy removes the listener from the same one. The listener
    // holds a Ref to the shop and does nothing once the shop is gone.
    _listenedHub = engine::Ref<GameManager>(hub);
    engine::Ref<WeaponsShop> self(this);
    _levelPowerToken = hub->OnLevelPowerKnown.AddListener([self](int) {
      if (WeaponsShop* shop = self.Get()) shop->ApplyActiveStyles();
    });
  }
  ApplyActiveStyles();
}

void WeaponsShop::OnDestroy() {
  if (GameManager* hub = _listenedHub.Get()) hub->OnLevelPowerKnown.RemoveListener(_levelPowerToken);
  // A shop that was never loaded has nothing of its own to store, so its unread document is not
  // written.
  if (_loaded) SaveShopData();
}

void WeaponsShop::OnApplicationPause(bool paused) {
  if (paused && _loaded) SaveShopData();
}

void WeaponsShop::ApplyActiveStyles() {
  EnsureLoaded();
  GameManager* hub = GameManager::gm;
  if (!hub) return;
  for (WeaponSkinSet* set : skinSets) hub->UpdateSkin(set->_weaponLevel, set->activeItemIndex);
}

std::string WeaponsShop::ActiveIconOf(int weaponLevel) {
  const int style = ActiveStyleOf(weaponLevel);
  const std::optional<SpriteSet>* sets[kStyleCount] = {&set_default, &set_realistic, &set_crazy};
  if (style < 0 || style >= kStyleCount || !*sets[style]) return {};
  const std::vector<std::string>& icons = (*sets[style])->sprites;
  // Levels count from 1 and icons from 0. Level 0 would wrap to a huge index, but the range test
  // below rejects it before the icon is read.
  const size_t index = static_cast<size_t>(weaponLevel - 1);
  return weaponLevel >= 1 && index < icons.size() ? icons[index] : std::string();
}

int WeaponsShop::ActiveStyleOf(int weaponLevel) {
  EnsureLoaded();
  for (const WeaponSkinSet* set : skinSets)
    if (set->_weaponLevel == weaponLevel) return set->activeItemIndex;
  return 0;
}

void WeaponsShop::LoadSets(bool setSprites) {
  // The style numbers follow the order of the array in ActiveIconOf and of the cards in each set.
  set_default = SpriteSet{0, LoadWeaponIcons(WeaponLook::Default)};
  set_realistic = SpriteSet{1, LoadWeaponIcons(WeaponLook::Realistic)};
  set_crazy = SpriteSet{2, LoadWeaponIcons(WeaponLook::Crazy)};
  if (!setSprites || !studio) return;
  EnsureLoaded();
  PictureStudio::Layout layout;
  layout.columns = kStyleCount;
  layout.rows = std::max(static_cast<int>(skinSets.size()), 1);
  // Both axes come to 120 pixels per metre (192 / 1.6 and 120 / 1.0), so the pictures are not
  // stretched.
  layout.cellMetres = {1.6f, 1.0f};
  layout.cellPixels = {192, 120};
  studio->Setup(layout);
  // The cards show the weapon's own model in each style, photographed.
  for (size_t j = 0; j < skinSets.size(); ++j) {
    const std::string& model = skinSets[j]->weaponTemplate;
    if (model.empty()) continue;
    // Cells run row by row, one row per set: set 2 in style 1 is cell 2 * 3 + 1 = 7. A set without
    // a template still keeps its row, so the sprite lookup below uses the same numbers. The 1.4 by
    // 0.85 fit leaves a margin inside the cell.
    for (int s = 0; s < kStyleCount; ++s)
      if (engine::Transform* cell = studio->Cell(static_cast<int>(j) * kStyleCount + s))
        BuildWeaponPicture(*cell, model, s, {1.4f, 0.85f});
  }
  studio->Finish();
  for (size_t j = 0; j < skinSets.size(); ++j) {
    const auto& items = skinSets[j]->setItems;
    for (size_t s = 0; s < items.size() && s < static_cast<size_t>(kStyleCount); ++s) {
      engine::Image* image = items[s]->itemImage;
      if (!image) continue;
      // A set with no weapon model leaves its cards empty.
      const bool has = !skinSets[j]->weaponTemplate.empty();
      image->SetSprite(has ? studio->SpriteOf(static_cast<int>(j) * kStyleCount + static_cast<int>(s))
                           : engine::Sprite{});
      image->preserveAspect = true;
    }
  }
}

void WeaponsShop::UnloadSets() {
  set_default.reset();
  set_realistic.reset();
  set_crazy.reset();
}

void WeaponsShop::ClearPictures() {
  // The cards let go of their sprites before the studio releases the pictures behind them.
  for (WeaponSkinSet* set : skinSets)
    for (WeaponShopItem* item : set->setItems)
      if (item->itemImage) item->itemImage->SetSprite(engine::Sprite{});
  if (studio) studio->Release();
  UnloadSets();
}

void WeaponsShop::OpenShop() {
  EnsureLoaded();
  if (_isOpen) return;
  _isOpen = true;
  // The highest level may have risen since the last refresh, so availability is worked out again
  // at each opening.
  RefreshSets();
  LoadSets(true);
  SetActive(_shopButton, false);
  SetActive(_touchBlocker, true);
  SetActive(_shopPanel, true);
  // Keeps which overlays were showing, so that CloseShop brings back just those.
  _overlayShownBeforeOpen = FadeOutOverlays(overlayCanvas, kFadeSeconds);
  FadeOutGroup(holeShopCanvas, kFadeSeconds);
  FadeInShopPanel(_canvasGroup, _touchBlocker, kFadeSeconds);
  advert::SendRewardedSuggestion("ShopWeapons_EarnDiamonds");
}

void WeaponsShop::CloseShop() {
  if (!_isOpen) return;
  _isOpen = false;
  // Blocks touches until the fade has finished; the callback lifts the block.
  SetActive(_touchBlocker, true);
  FadeInOverlays(overlayCanvas, _overlayShownBeforeOpen, kFadeSeconds);
  _overlayShownBeforeOpen.clear();
  if (GameManager::gm && GameManager::gm->state().canShopShop) FadeInGroup(holeShopCanvas, kFadeSeconds);
  engine::Ref<WeaponsShop> self(this);
  auto finish = [self] {
    WeaponsShop* shop = self.Get();
    // If the shop was reopened during the fade, this late callback must not hide the panel or drop
    // the new pictures.
    if (!shop || shop->_isOpen) return;
    SetActive(shop->_shopPanel, false);
    SetActive(shop->_touchBlocker, false);
    SetActive(shop->_shopButton, true);
    shop->ClearPictures();
  };
  FadeOutShopPanel(_canvasGroup, kFadeSeconds, finish);
}

void WeaponsShop::GrantRVCoins() { ShopPurchase::GemsForVideo(_rvCoinsValue, "ShopWeapons"); }

}  // namespace pitmaw
