/*
 * Keeps the skin cards, their saved document and the 3D preview in step. The document and the
 * selected index are loaded once, on first need, and each card is bound to its record before
 * anything reads it. Two indices drive the rest: activeItemIndex is the saved selection,
 * _currentItemIndex the card being browsed; swipes move only the second, while selecting a skin or
 * opening the shop brings them together. The preview model and the single-card view follow the
 * browsed index. Opening takes the card pictures before the cards and views are refreshed, and
 * closing gives them back once the panel has faded.
 */
#include "game/economy/ShopManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/PictureStudio.h"
#include "game/economy/ShopOverlays.h"
#include "game/economy/ShopPurchase.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/CollectionsExtensions.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/hole/LevelData.h"
#include "game/hole/PlayerController.h"
#include "game/hole/Templates.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

constexpr float kTabCardSeconds = 0.15f;
// Card j of a tab starts j * 0.05 s after the switch: the fifth (j = 4) starts at 0.2 s and is
// full size at 0.35 s.
constexpr float kTabCardStagger = 0.05f;
constexpr float kSwipeSeconds = 0.2f;

// A card's picture: the skin's rim around its dark opening, seen from above, `metres` across.
void BuildSkinPicture(engine::Transform& cell, const std::string& skinName, const engine::Color& fill,
                      float metres) {
  engine::GameObject& disc = engine::CreateGameObject("Opening", &cell);
  ModelPart part;
  part.mesh = PrimitiveKind::Disc;
  part.color = fill;
  disc.AddComponent<engine::MeshRenderer>(BakeParts({part}, "ShopPicture/Opening"), LevelObjectMaterial());
  // Scaled by the same `metres` the rim is built with, so the fill and the rim keep matching
  // sizes.
  disc.transform().SetLocalScale(metres);
  (void)BuildHoleSkin(LoadHoleSkin(skinName), &cell, metres);
}

}  // namespace

// ---- cards -----------------------------------------------------------------------------------

void ShopItem::AfterBannersShown() {
  if (!perkText) return;
  // Without a GameManager the ordinary description is used.
  const bool fuel = GameManager::gm && GameManager::gm->tuning().isFuelBased;
  perkText->SetText(fuel ? perkDescription_Fuel : perkDescription);
}

void ShopItem::AfterUnlockedByPlayer() {
  // The card knows its owner only as a ShopCardOwner. The cast gives null for no owner or another
  // kind of owner, and then there is no trial pool to renew.
  auto* shop = dynamic_cast<ShopManager*>(owner());
  if (!shop) return;
  // A bought or earned skin leaves the trial pool; the level's pick-up follows the new pick,
  // under the same rules as at the scene start.
  if (GameManager::gm)
    GameManager::gm->CheckTrialSkin();
  else
    shop->InitRVSkin();
}

// ---- first frame -----------------------------------------------------------------------------

void ShopManager::EnsureLoaded() {
  if (_loaded) return;
  // Set before the work, so a call that comes back here while the cards are being bound returns at
  // once instead of loading again.
  _loaded = true;
  // Nulls go before anything is indexed: the loops over the cards dereference each entry
  // unchecked, and "ActiveItem" is checked against the length of the shortened list.
  shopItems = CollectionsExtensions::RemoveNullElements(shopItems);
  std::vector<ShopItemData> authored;
  authored.reserve(shopItems.size());
  for (const ShopItem* item : shopItems) authored.push_back(item->authoredData);
  const std::vector<size_t> indices = _document.Load(authored);
  // indices[i] is the record of card i, so a record's place in the document need not be the card's
  // place in the list.
  for (size_t i = 0; i < shopItems.size(); ++i) shopItems[i]->Bind(*this, indices[i]);

  const int saved = SaveManager::LoadInt(KEY_ACTIVE_ITEM, 0);
  // With 6 cards, 0 to 5 are accepted; -1 or 6 falls back to skin 0. The fallback is in memory
  // only: this branch does not write the save.
  if (saved < 0 || saved >= static_cast<int>(shopItems.size())) {
    // An empty shop with a saved 0 is the plain default, not a bad save, so it gives no warning.
    if (!shopItems.empty() || saved != 0)
      engine::LogWarning("ShopManager: saved \"{}\" {} is not one of the {} skins; skin 0 is selected",
                         KEY_ACTIVE_ITEM, saved, shopItems.size());
    activeItemIndex = 0;
  } else {
    activeItemIndex = saved;
  }
  _currentItemIndex = activeItemIndex;
}

int ShopManager::ActiveSkinIndex() {
  EnsureLoaded();
  return activeItemIndex;
}

void ShopManager::Start() {
  SetActive(shopSetup, false);
  EnsureLoaded();
  SetActive(_newItemBadge, SaveManager::LoadInt(KEY_NEW_ITEM, 0) == 1);
  RefreshCards();
  // The amount is fixed here once, so the button's text and what GrantRVCoins pays are the same
  // number. Without an ABTest instance the default in ABTestValues applies.
  _rvCoinsValue = ABTest::instance ? ABTest::instance->rv_gems : ABTestValues{}.rv_gems;
  SetText(_rvCoinsButtonText, fmt::format("+ <sprite=0>{}", _rvCoinsValue));
  InitPlayerSkin();
  InitRVSkin();
  InitShopVisuals(false);
}

void ShopManager::RefreshCards() {
  EnsureLoaded();
  // While this is set, a SetActiveItem reached from a card's InitItem still saves and redraws the
  // selection but leaves the player's skin and perks alone.
  _isInit = true;
  for (ShopItem* item : shopItems) item->InitItem(*this);
  _isInit = false;
}

void ShopManager::OnApplicationPause(bool paused) {
  // Saves on going to the background, not on coming back. A document that was never loaded is not
  // written, so it cannot replace the saved one.
  if (paused && _loaded) SaveShopData();
}

void ShopManager::OnDestroy() {
  if (_loaded) SaveShopData();
}

// ---- selection -------------------------------------------------------------------------------

int ShopManager::IndexOf(const ShopCard& card) const {
  // Cards are matched by address, not by content; a card that is not in this shop gives -1, which
  // SetActiveItem ignores.
  for (size_t i = 0; i < shopItems.size(); ++i)
    if (shopItems[i] == &card) return static_cast<int>(i);
  return -1;
}

// Ownership is not tested here: ButtonClicked_Select tests it first, and the reward and trial
// paths unlock the card before they call. The browsed index moves along with the selection, so the
// preview and the single-card view rebuilt at the end show the new skin.
void ShopManager::SetActiveItem(ShopCard& card) {
  const int index = IndexOf(card);
  if (index < 0) return;
  activeItemIndex = index;
  _currentItemIndex = index;
  SaveManager::SaveInt(KEY_ACTIVE_ITEM, activeItemIndex);
  if (_itemSprite && card.itemImage) _itemSprite->SetSprite(card.itemImage->sprite);
  for (ShopItem* item : shopItems) SetActive(item->activeOutline, item == &card);
  // Runs after activeItemIndex has changed, so a player that asks this shop for the active skin or
  // its perks gets the new ones.
  if (!_isInit && GameManager::gm) {
    if (PlayerController* pc = GameManager::gm->managers().pc) {
      pc->InitPlayerSkin();
      pc->InitSkinPerks();
    }
  }
  InitPlayerSkin();
  InitShopVisuals(false);
}

SkinPerks ShopManager::FetchActiveSkinPerks() {
  EnsureLoaded();
  // With no valid card, such as in an empty shop, default-built perks are returned.
  if (activeItemIndex < 0 || activeItemIndex >= static_cast<int>(shopItems.size())) return {};
  return shopItems[static_cast<size_t>(activeItemIndex)]->skinPerks;
}

engine::Sprite ShopManager::FetchSkinIcon(int index) const {
  if (index < 0 || index >= static_cast<int>(shopItems.size()) || !studio) return {};
  return studio->SpriteOf(index);
}

void ShopManager::UnlockSkinAsReward(int rewardIndex) {
  EnsureLoaded();
  if (rewardIndex < 0 || rewardIndex >= static_cast<int>(shopItems.size())) {
    engine::LogWarning(
        "ShopManager::UnlockSkinAsReward: skin {} does not exist ({} skins); nothing is granted", rewardIndex,
        shopItems.size());
    return;
  }
  ShopItem& card = *shopItems[static_cast<size_t>(rewardIndex)];
  // The unlock is saved before the selection, so this path does not store an "ActiveItem" ahead of
  // the unlock it depends on. The card is redrawn last, when both changes are in place.
  card.data().isUnlocked = true;
  SaveShopData();
  SetActiveItem(card);
  card.InitItem(*this);
}

ShopItem* ShopManager::FetchPlaysUnlockableSkin() {
  EnsureLoaded();
  std::vector<ShopItem*> locked;
  for (ShopItem* item : shopItems)
    if (item->data().itemType == ShopItemType::PlaysUnlockable && !item->IsOwned()) locked.push_back(item);
  // The skin needing the fewest plays comes first, and the stable sort leaves ties in card order:
  // with 5, 3 and 3 plays, the second card is returned.
  std::stable_sort(locked.begin(), locked.end(), [](const ShopItem* a, const ShopItem* b) {
    return a->data().playsToUnlock < b->data().playsToUnlock;
  });
  return locked.empty() ? nullptr : locked.front();
}

// Writes only the flag. The badge object is switched on in Start, and OpenShop hides it and sets
// the flag back to 0.
void ShopManager::EnableNewItemBadge() { SaveManager::SaveInt(KEY_NEW_ITEM, 1); }

void ShopManager::InitRVSkin() {
  EnsureLoaded();
  // Cleared before the search, so an empty pool leaves no pick from an earlier call;
  // TrialSkinClaimed relies on the null to refuse.
  trialSkinIndex = -1;
  rvSkinItem = nullptr;
  std::vector<ShopItem*> candidates;
  for (ShopItem* item : shopItems) {
    const ShopItemType type = item->data().itemType;
    // Skins unlocked by level or by plays stay out of the pool, as do owned ones.
    if ((type == ShopItemType::CurrencyUnlockable || type == ShopItemType::RvUnlockable) && !item->IsOwned())
      candidates.push_back(item);
  }
  if (candidates.empty()) return;
  rvSkinItem = CollectionsExtensions::GetRandomItem(candidates);
  trialSkinIndex = IndexOf(*rvSkinItem);
  if (rvSkinImage && rvSkinItem->itemImage) rvSkinImage->SetSprite(rvSkinItem->itemImage->sprite);
}

void ShopManager::TrialSkinClaimed() {
  EnsureLoaded();
  if (!rvSkinItem) {
    engine::LogWarning("ShopManager::TrialSkinClaimed: there is no trial skin to claim");
    return;
  }
  rvSkinItem->data().isUnlocked = true;
  SaveShopData();
  SaveManager::SaveInt(KEY_ACTIVE_ITEM, trialSkinIndex);
  SetActiveItem(*rvSkinItem);
}

// ---- the preview -----------------------------------------------------------------------------

void ShopManager::InitPlayerSkin() {
  // Every slot is emptied, not just one, because the slot shown last is not remembered. Get()
  // gives null for a model that is already gone, so nothing is destroyed twice.
  for (SkinData& slot : skins) {
    if (engine::GameObject* old = slot.spawnedSkin.Get()) engine::Destroy(*old);
    slot.spawnedSkin = {};
  }
  const int index = _currentItemIndex;
  if (index < 0 || index >= static_cast<int>(skins.size())) return;
  SkinData& slot = skins[static_cast<size_t>(index)];
  if (slot.spawnPoint) {
    engine::Transform& point = *slot.spawnPoint;
    // The spawn point's object name picks the skin and its local x scale gives the size. The model
    // is built under the point's parent, not the point itself, so the local position and rotation
    // can be copied as they are and the scale is not applied a second time.
    engine::GameObject& model =
        BuildHoleSkin(LoadHoleSkin(point.gameObject().name()), point.parent(), point.localScale().x);
    model.transform().SetLocalPosition(point.localPosition());
    model.transform().SetLocalRotation(point.localRotation());
    // The rim may be built of nested objects, so the layer is set on the whole tree.
    model.SetLayerRecursively(kShopPreviewLayer);
    model.SetActive(true);
    slot.spawnedSkin = engine::Ref<engine::GameObject>(&model);
  }
  // Independent of the spawn point: a slot without one still recolours the hole.
  if (holeFillRenderer && slot.holeMat) holeFillRenderer->SetMaterial(slot.holeMat);
  SetActive(fillRing, index == 0);
}

// ---- open and close --------------------------------------------------------------------------

void ShopManager::OpenShop() {
  EnsureLoaded();
  // A second call while open would record the overlays as hidden, since the first fade has already
  // made them non-interactable, and closing would then not bring them back.
  if (_isOpen) return;
  _isOpen = true;
  SetActive(shopSetup, true);
  SetActive(_newItemBadge, false);
  SaveManager::SaveInt(KEY_NEW_ITEM, 0);
  SetActive(_shopButton, false);
  SetActive(_touchBlocker, true);
  SetActive(_shopPanel, true);
  // Pictures come before the views: InitShopVisuals copies the current card's sprite into the
  // large image, so that sprite must already be set.
  TakePictures();
  RefreshCards();
  // Browsing left over from the last visit is dropped; the shop opens on the selected skin.
  _currentItemIndex = activeItemIndex;
  InitPlayerSkin();
  InitShopVisuals(false);

  // Lets SwitchShopTab past its same-tab test, so the cards pop in at each opening even when the
  // tab has not changed.
  _isFirstOpen = true;
  const int activeTab = activeItemIndex < static_cast<int>(shopItems.size())
                            ? shopItems[static_cast<size_t>(activeItemIndex)]->tabIndex
                            : 0;
  SwitchShopTab(activeTab);

  _overlayShownBeforeOpen = FadeOutOverlays(overlayCanvas, kFadeSeconds);
  FadeOutGroup(weaponShopCanvas, kFadeSeconds);
  FadeInShopPanel(_canvasGroup, _touchBlocker, kFadeSeconds);
  advert::SendRewardedSuggestion("Shop_EarnDiamonds");
}

void ShopManager::CloseShop() {
  if (!_isOpen) return;
  _isOpen = false;
  SetActive(shopSetup, false);
  // Takes the taps during the fade; `finish` removes it.
  SetActive(_touchBlocker, true);
  FadeInOverlays(overlayCanvas, _overlayShownBeforeOpen, kFadeSeconds);
  _overlayShownBeforeOpen.clear();
  engine::Ref<ShopManager> self(this);
  auto finish = [self] {
    ShopManager* shop = self.Get();
    // The fade ends later, when the shop may be destroyed or open again. Going on after a
    // reopening would hide the new panel and release its pictures.
    if (!shop || shop->_isOpen) return;
    SetActive(shop->_shopPanel, false);
    SetActive(shop->_touchBlocker, false);
    SetActive(shop->_shopButton, true);
    shop->ClearPictures();
  };
  FadeOutShopPanel(_canvasGroup, kFadeSeconds, finish);
  // The weapon shop is not in the remembered overlay list; it returns only if the game state
  // allows it now.
  if (GameManager::gm && GameManager::gm->state().canShowWeaponShop)
    FadeInGroup(weaponShopCanvas, kFadeSeconds);
}

void ShopManager::TakePictures() {
  if (!studio) return;
  const int count = static_cast<int>(shopItems.size());
  PictureStudio::Layout layout;
  layout.columns = 4;
  // Division rounded up: 9 cards give (9 + 3) / 4 = 3 rows. No cards would give 0, which is raised
  // to 1.
  layout.rows = std::max((count + layout.columns - 1) / layout.columns, 1);
  // Skins are built 1 metre across, so a cell has 0.4 metres to spare around the picture.
  layout.cellMetres = {1.4f, 1.4f};
  layout.cellPixels = {160, 160};
  layout.background = engine::Color{0, 0, 0, 0};
  studio->Setup(layout);
  for (int i = 0; i < count; ++i) {
    engine::Transform* cell = studio->Cell(i);
    // A card beyond the end of skinNames gets an empty name, and its cell is left without a model.
    const std::string name = i < static_cast<int>(skinNames.size()) ? skinNames[static_cast<size_t>(i)] : "";
    const engine::Color fill = i < static_cast<int>(skins.size()) && skins[static_cast<size_t>(i)].holeMat
                                   ? skins[static_cast<size_t>(i)].holeMat->color
                                   : engine::Color{0, 0, 0, 1};
    if (cell && !name.empty()) BuildSkinPicture(*cell, name, fill, 1.0f);
  }
  // All cells are filled by now; the sprites are read only after this call.
  studio->Finish();
  for (int i = 0; i < count; ++i)
    if (engine::Image* image = shopItems[static_cast<size_t>(i)]->itemImage) {
      image->SetSprite(studio->SpriteOf(i));
      image->preserveAspect = true;
    }
}

void ShopManager::ClearPictures() {
  // The cards let go of their sprites before the studio releases the pictures behind them.
  for (ShopItem* item : shopItems)
    if (item->itemImage) item->itemImage->SetSprite(engine::Sprite{});
  if (studio) studio->Release();
}

void ShopManager::SwitchShopTab(int tabIndex) {
  if (!_isFirstOpen && tabIndex == _activeTab) return;
  _isFirstOpen = false;
  _activeTab = tabIndex;
  for (size_t i = 0; i < content.size(); ++i) SetActive(content[i], static_cast<int>(i) == _activeTab);
  for (size_t i = 0; i < tabCovers.size(); ++i) SetActive(tabCovers[i], static_cast<int>(i) == _activeTab);
  // A tab outside the list hides all content and skips the animation and the tint.
  if (_activeTab >= 0 && _activeTab < static_cast<int>(contentCards.size())) {
    const auto& cards = contentCards[static_cast<size_t>(_activeTab)].cards;
    for (size_t j = 0; j < cards.size(); ++j) {
      if (!cards[j]) continue;
      // An earlier pop still running after a quick tab change would go on writing the scale that
      // is reset to 0 below.
      engine::DOKill(*cards[j]);
      cards[j]->SetLocalScale(engine::Vector3(0));
      engine::DOScale(*cards[j], 1.0f, kTabCardSeconds)
          .SetDelay(static_cast<float>(j) * kTabCardStagger)
          .SetEase(engine::Ease::OutBack);
    }
  }
  if (_shopBg && _activeTab >= 0 && _activeTab < static_cast<int>(_rarityBasedColors.size()))
    _shopBg->color = _rarityBasedColors[static_cast<size_t>(_activeTab)];
}

void ShopManager::GrantRVCoins() { ShopPurchase::GemsForVideo(_rvCoinsValue, "Shop"); }

void ShopManager::ShowUnlock(ShopCard& card) {
  engine::Transform& t = card.cardTransform ? *card.cardTransform : card.transform();
  if (_confettiImage) {
    _confettiImage->SetParent(t.parent(), false);
    _confettiImage->SetLocalPosition(t.localPosition());
  }
  if (_confetti) {
    // Off and on again, so the effect restarts when a second unlock follows the first.
    _confetti->SetActive(false);
    _confetti->SetActive(true);
  }
  engine::DOKill(t);
  // Four moves of 0.06 s and two pauses of 0.1 s, 0.44 s in all, ending at scale 1.
  engine::Tweens::Sequence()
      .Append(engine::DOScale(t, 1.15f, 0.06f).SetEase(engine::Ease::Linear))
      .AppendInterval(0.1f)
      .Append(engine::DOScale(t, 0.9f, 0.06f).SetEase(engine::Ease::Linear))
      .Append(engine::DOScale(t, 1.1f, 0.06f).SetEase(engine::Ease::Linear))
      .AppendInterval(0.1f)
      .Append(engine::DOScale(t, 1.0f, 0.06f).SetEase(engine::Ease::Linear))
      .SetTarget(t, t.gameObject());
}

// ---- the single-card view --------------------------------------------------------------------

ShopItem* ShopManager::CurrentCard() const {
  if (_currentItemIndex < 0 || _currentItemIndex >= static_cast<int>(shopItems.size())) return nullptr;
  return shopItems[static_cast<size_t>(_currentItemIndex)];
}

void ShopManager::InitShopVisuals(bool isFirstLaunch) {
  // All action buttons go off first, so at most one is on afterwards, whichever branch runs.
  for (engine::GameObject* button : _buttons) SetActive(button, false);
  // With a single card, `last` is 0 and both arrows are hidden.
  const int last = static_cast<int>(shopItems.size()) - 1;
  SetActive(_previousButton, _currentItemIndex != 0);
  SetActive(_nextButton, _currentItemIndex != last);
  if (isFirstLaunch) {
    // The saved "ActiveItem", as EnsureLoaded checked it against the cards.
    EnsureLoaded();
    _currentItemIndex = activeItemIndex;
    ScrollTo(0);
  }
  ShopItem* card = CurrentCard();
  if (!card || !card->IsBound()) return;
  if (_itemSprite && card->itemImage) _itemSprite->SetSprite(card->itemImage->sprite);
  SetText(_itemNameLabel, card->itemName);
  SetText(_perkLabel, GameManager::gm && GameManager::gm->tuning().isFuelBased ? card->perkDescription_Fuel
                                                                               : card->perkDescription);
  const ShopItemData& d = card->data();
  if (card->IsOwned()) {
    // Button 1 marks the card that is already selected, button 0 offers to select it.
    SetActive(_buttons[_currentItemIndex == activeItemIndex ? 1 : 0], true);
    return;
  }
  switch (d.itemType) {
    case ShopItemType::LevelUnlockable:
      SetActive(_buttons[2], true);
      SetText(_levelUnlockLabel, fmt::format("UNLOCKS AT LEVEL {}", d.unlocksAtLevel));
      break;
    case ShopItemType::CurrencyUnlockable:
      SetActive(_buttons[3], true);
      SetText(_currencyUnlockLabel, fmt::format("<sprite=0> {}", d.unlockCost));
      break;
    case ShopItemType::RvUnlockable:
      SetActive(_buttons[4], true);
      SetText(_rvUnlockLabel, fmt::format("{}/{}", d.RVsWatched, d.RVsNeededToUnlock));
      break;
    case ShopItemType::PlaysUnlockable: {
      // The level button's label tells how many wins are still needed.
      const int left = std::max(d.playsToUnlock - SaveManager::LoadInt(ShopCard::KEY_UNLOCK_PLAYS, 0), 0);
      SetActive(_buttons[2], true);
      SetText(_levelUnlockLabel, fmt::format("WIN {} MORE LEVEL{}", left, left >= 2 ? "S" : ""));
      break;
    }
  }
}

void ShopManager::ScrollTo(float duration) {
  if (!_content) return;
  // Swipes are refused until the strip arrives. Without a strip the method has already returned,
  // so the flag is not left off with no tween to restore it.
  _canInteract = false;
  engine::Ref<ShopManager> self(this);
  engine::DOKill(*_content);
  // The strip moves left as the index grows: at a swipe distance of 300, card 2 sits at x = -600.
  engine::DOAnchorPosX(*_content, -(_swipeDistance * static_cast<float>(_currentItemIndex)), duration)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self] {
        if (ShopManager* shop = self.Get()) shop->_canInteract = true;
      });
}

void ShopManager::SwipeRight() {
  // The content moves right, so the previous card comes up; the first card is the end stop. Only
  // the browsed index changes, and the selection stays as saved.
  if (!_canInteract || _currentItemIndex <= 0) return;
  --_currentItemIndex;
  ScrollTo(kSwipeSeconds);
  InitPlayerSkin();
  InitShopVisuals(false);
}

void ShopManager::SwipeLeft() {
  if (!_canInteract || _currentItemIndex >= static_cast<int>(shopItems.size()) - 1) return;
  ++_currentItemIndex;
  ScrollTo(kSwipeSeconds);
  InitPlayerSkin();
  InitShopVisuals(false);
}

void ShopManager::ButtonClicked_Select() {
  if (ShopItem* card = CurrentCard(); card && card->IsOwned()) SetActiveItem(*card);
}

void ShopManager::ButtonClicked_CurrencyUnlock() {
  ShopItem* card = CurrentCard();
  if (!card || card->data().itemType != ShopItemType::CurrencyUnlockable) return;
  const int index = _currentItemIndex;
  card->ItemClicked();
  // The click may have moved the browsed index. If the card is now owned, the view goes to the
  // active skin; if not, it returns to the card that was on show.
  _currentItemIndex = card->IsOwned() ? activeItemIndex : index;
  InitShopVisuals(false);
}

void ShopManager::ButtonClicked_RvUnlock() {
  ShopItem* card = CurrentCard();
  if (!card || card->data().itemType != ShopItemType::RvUnlockable) return;
  card->ItemClicked();
}

void ShopManager::ButtonClicked_Locked() {
  if (ShopItem* card = CurrentCard()) card->Shake();
}

}  // namespace pitmaw
