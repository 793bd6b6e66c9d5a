/*
 * Runs a shop card from refresh to purchase, with its record kept in the owner's ShopDocument and
 * reached by index. Bind must come first; after that InitItem selects the active card, recomputes
 * level and plays unlocks and shows the matching banner. ItemClicked selects an owned card, or
 * else tries gems, starts a video or shakes. A gem purchase finishes inside the click, while a
 * video finishes later in ShopRVCallback, and both then select the card, refresh it and announce
 * the unlock. The two percent functions only read the record.
 */
#include "game/economy/ShopCard.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopDocument.h"
#include "game/economy/ShopPurchase.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/services/CurrencyRVPopup.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// Null until the game manager exists; TryBuyWithGems then counts the balance as 0.
CurrencyManager* GemWallet() {
  return GameManager::gm ? GameManager::gm->managers().diamondManager : nullptr;
}

// The level the unlocks are measured against: the highest reached, so replaying an early level
// from the level menu (or the level number not being known yet on the first frame) never locks
// an item again.
int CurrentLevel() {
  const int highest = LevelManager::GetMaxUnlockedLevel();
  return GameManager::gm ? std::max(GameManager::gm->CurrentLevel(), highest) : highest;
}

}  // namespace

void ShopCard::Bind(ShopCardOwner& owner, size_t recordIndex) {
  _manager = &owner;
  _recordIndex = recordIndex;
  // A transform set in the scene wins; otherwise the card's own transform is the one that shakes.
  if (!cardTransform) cardTransform = &transform();
}

// Bind must have run. The record is looked up by index on each call because the document's vector
// can reallocate when records are appended, so don't hold the returned reference across a Load.
ShopItemData& ShopCard::data() {
  assert(_manager && "ShopCard::data: Bind the card to its shop first");
  return _manager->Document().record(_recordIndex);
}

const ShopItemData& ShopCard::data() const {
  assert(_manager && "ShopCard::data: Bind the card to its shop first");
  return _manager->Document().record(_recordIndex);
}

bool ShopCard::IsOwned() const { return isOwnedFromStart || data().isUnlocked; }

int ShopCard::UnlockPlays() { return SaveManager::LoadInt(KEY_UNLOCK_PLAYS, 0); }

// Writes the owner's whole document, not just this card's record. Does nothing on an unbound card.
void ShopCard::Save() {
  if (_manager) _manager->Document().Save();
}

void ShopCard::InitItem(ShopCardOwner& manager) {
  // Also catches a card that was never bound, since its _manager is null. Going on would mix one
  // shop's selection with a record from another shop's document.
  if (_manager != &manager) {
    engine::LogError("ShopCard \"{}\": refreshed by a shop it is not bound to; ignored", gameObject().name());
    return;
  }
  if (!cardTransform) cardTransform = &transform();
  if (manager.IndexOf(*this) == manager.ActiveIndex()) manager.SetActiveItem(*this);
  // Has to run before the banners are chosen, because it may flip isUnlocked, which decides
  // whether a banner is shown.
  InitLevelUnlock();

  const ShopItemData& d = data();
  // Level and plays cards share one banner and the switch touches only the banner of the current
  // type, so all three are cleared first.
  HideBanners();
  const bool locked = !d.isUnlocked;
  switch (d.itemType) {
    case ShopItemType::LevelUnlockable:
      ShowBanner(_banner_levelUnlockable, locked, fmt::format("LVL {}", d.unlocksAtLevel));
      break;
    case ShopItemType::CurrencyUnlockable:
      ShowBanner(_banner_currencyUnlockable, locked, fmt::format("<sprite=0> {}", d.unlockCost));
      break;
    case ShopItemType::RvUnlockable:
      ShowBanner(_banner_rvUnlockable, locked, fmt::format("{}/{}", d.RVsWatched, d.RVsNeededToUnlock));
      break;
    case ShopItemType::PlaysUnlockable: {
      // With playsToUnlock 5 and 3 plays counted this reads "2 PLAYS"; with 4 counted, "1 PLAY".
      // Once unlocked the number can be 0 or less, but the banner is hidden then.
      const int left = d.playsToUnlock - UnlockPlays();
      ShowBanner(_banner_levelUnlockable, locked, fmt::format("{} PLAY{}", left, left >= 2 ? "S" : ""));
      break;
    }
  }
  AfterBannersShown();
  // The stored flag may still be false for a card owned from the start, so the switch can have
  // shown a banner. Hiding comes after the hook, so it also covers a banner the hook turned on.
  if (isOwnedFromStart) HideBanners();
}

// Recomputes the flag in both directions, so it can also go back to false. Gem and video items are
// left alone, and the document is written only when the flag really changed, which keeps plain
// refreshes free of saves.
void ShopCard::InitLevelUnlock() {
  ShopItemData& d = data();
  bool changed = false;
  if (d.itemType == ShopItemType::LevelUnlockable) {
    // Strictly less: with unlocksAtLevel 5 the item is still locked at level 5 and owned from
    // level 6.
    const bool owned = d.unlocksAtLevel < CurrentLevel();
    changed = owned != d.isUnlocked;
    d.isUnlocked = owned;
  } else if (d.itemType == ShopItemType::PlaysUnlockable) {
    // At least, unlike the level rule: with playsToUnlock 5 the fifth play unlocks it.
    const bool owned = UnlockPlays() >= d.playsToUnlock;
    changed = owned != d.isUnlocked;
    d.isUnlocked = owned;
  }
  if (changed) Save();
}

bool ShopCard::TryBuyWithGems(int64_t price) {
  CurrencyManager* gems = GemWallet();
  const int64_t balance = gems ? gems->GetTotalCurrencyOwned() : 0;
  // A balance equal to the price is enough: 100 gems buy a 100 gem item, 99 open the offer and
  // shake the card.
  if (balance < price) {
    if (GameManager::gm)
      if (CurrencyRVPopup* popup = GameManager::gm->managers().gemRVPopup)
        popup->EnableRVPopup(std::string(PopupSource()));
    Shake();
    return false;
  }
  ShopPurchase::Buy(_manager->Document(), _recordIndex, price, gems, gems ? gems->KEY_CURRENCY_OWNED : "");
  // Reached only after the purchase, so a refused attempt is not reported as gems spent.
  if (GameManager::gm)
    GameManager::gm->TrackResourceEvent(engine::ResourceFlow::Sink, GameManager::KEY_DIAMONDS,
                                        static_cast<double>(price), "Shop", "Skin");
  return true;
}

void ShopCard::ItemClicked() {
  if (!_manager) return;
  // This test comes before the type switch, so clicking an owned card can never charge gems or
  // start a video.
  if (IsOwned()) {
    _manager->SetActiveItem(*this);
    return;
  }
  ShopItemData& d = data();
  bool bought = false;
  switch (d.itemType) {
    case ShopItemType::RvUnlockable:
      if (IsTemporarilyGemBased()) {
        bought = TryBuyWithGems(TemporaryGemPrice());
      } else if (GameManager::gm) {
        // The video ends long after this click returns and the card may be gone by then, so the
        // callback holds a Ref and checks it instead of capturing this.
        engine::Ref<ShopCard> self(this);
        GameManager::gm->ShowRV(
            [self] {
              if (ShopCard* card = self.Get()) card->ShopRVCallback();
            },
            "ShopSkin_" + (itemName.empty() ? gameObject().name() : itemName));
      }
      break;
    case ShopItemType::CurrencyUnlockable:
      bought = TryBuyWithGems(d.unlockCost);
      break;
    // Neither type can be bought; the shake is the only answer to a click.
    case ShopItemType::LevelUnlockable:
    case ShopItemType::PlaysUnlockable:
      Shake();
      break;
  }
  // Failed gem attempts, level and plays cards, and started videos all leave here. The video path
  // does its own selection and refresh in ShopRVCallback.
  if (!bought) return;
  _manager->SetActiveItem(*this);
  InitItem(*_manager);
  AfterUnlockedByPlayer();
  _manager->ShowUnlock(*this);
}

// Counts one finished video. With RVsNeededToUnlock 3 and RVsWatched 1, the first call stores 2
// and the banner reads "2/3"; the next stores 3 and unlocks the item.
void ShopCard::ShopRVCallback() {
  if (!_manager) return;
  ShopItemData& d = data();
  d.RVsWatched += 1;
  const bool unlocked = d.RVsWatched >= d.RVsNeededToUnlock;
  if (unlocked) d.isUnlocked = true;
  // Saved before selection and refresh, so a partly watched count is kept too and not only the
  // final unlock.
  Save();
  if (unlocked) _manager->SetActiveItem(*this);
  InitItem(*_manager);
  if (unlocked) {
    AfterUnlockedByPlayer();
    _manager->ShowUnlock(*this);
  }
}

void ShopCard::Shake() {
  engine::Transform& t = cardTransform ? *cardTransform : transform();
  // Stops a shake still running from an earlier click, so two tweens don't fight over the same
  // rotation.
  engine::DOKill(t);
  // Starts at -5 degrees and swings to 5, back to -5 and to 5 again, three swings of 0.05 s. It
  // ends tilted, which is why OnComplete sets the rotation back to 0.
  t.SetLocalRotation(engine::math::Euler({0, 0, -kShakeDegrees}));
  engine::DOLocalRotate(t, {0, 0, kShakeDegrees}, kShakeSeconds)
      .SetEase(engine::Ease::Linear)
      .SetLoops(kShakeLoops, engine::LoopType::Yoyo)
      .OnComplete([&t] {
        t.SetLocalRotation(engine::math::Euler({0, 0, 0}));
      });
}

float ShopCard::FetchCompletionPercent(int currentLevel) const {
  const ShopItemData& d = data();
  // Maps value linearly from the range to percent, without clamping, so a value outside the range
  // gives less than 0 or more than 100. An empty range would divide by zero and is answered from
  // ownership instead.
  auto remap = [owned = IsOwned()](float value, float from, float to) {
    if (to == from) return owned ? 100.0f : 0.0f;
    return (value - from) / (to - from) * 100.0f;
  };
  switch (d.itemType) {
    case ShopItemType::LevelUnlockable:
      // The end is unlocksAtLevel + 1, the first level at which the item is owned. With a start of
      // 2 and unlocksAtLevel 5, level 4 gives (4 - 2) / (6 - 2), or 50 percent.
      return remap(static_cast<float>(currentLevel), static_cast<float>(d.unlockStartsFromLevel),
                   static_cast<float>(d.unlocksAtLevel + 1));
    case ShopItemType::PlaysUnlockable:
      // The start is moved back by one so that the first counted play already shows progress. With
      // a start of 3 and playsToUnlock 5, 3 plays give (3 - 2) / (5 - 2), about 33 percent.
      return remap(static_cast<float>(UnlockPlays()), static_cast<float>(d.unlockStartsFromPlay - 1),
                   static_cast<float>(d.playsToUnlock));
    case ShopItemType::RvUnlockable:
      return d.RVsNeededToUnlock > 0 ? static_cast<float>(d.RVsWatched / d.RVsNeededToUnlock) * 100.0f : 0.0f;
    case ShopItemType::CurrencyUnlockable:
      return 0;
  }
  return 0;
}

float ShopCard::FetchIncrementPercent() const {
  const ShopItemData& d = data();
  // Counts the same steps as the ranges in FetchCompletionPercent, so change both together. Gem
  // and video items keep 0 and return 0.
  int span = 0;
  if (d.itemType == ShopItemType::LevelUnlockable) span = d.unlocksAtLevel - d.unlockStartsFromLevel + 1;
  if (d.itemType == ShopItemType::PlaysUnlockable) span = d.playsToUnlock - d.unlockStartsFromPlay + 1;
  return span != 0 ? static_cast<float>(100 / span) : 0.0f;
}

void ShopCard::HideBanners() {
  for (const ShopItemBanner* b :
       {&_banner_levelUnlockable, &_banner_currencyUnlockable, &_banner_rvUnlockable})
    if (b->bannerGameObject) b->bannerGameObject->SetActive(false);
}

// Either pointer may be unset in the scene. The text is set even when the banner is hidden.
void ShopCard::ShowBanner(const ShopItemBanner& banner, bool shown, std::string_view text) {
  if (banner.bannerGameObject) banner.bannerGameObject->SetActive(shown);
  if (banner.bannerText) banner.bannerText->SetText(text);
}

}  // namespace pitmaw
