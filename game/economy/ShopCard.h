#pragma once
// One item of a shop as a card: the rules both shops share. The hole skin shop's cards are
// ShopItem, the weapon shop's WeaponShopItem; they differ only in their hooks below.
//
// A card's record lives in its owner's document (ShopDocument) and is changed in place; each
// change is saved at once. Owned means the record's flag, or isOwnedFromStart (which never
// changes the stored flag). Level and plays items re-read their flag at every refresh, so they
// follow the current level and the "UnlockPlays" count; gem and video items stay owned once got.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/economy/ShopItemData.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class ShopCard;
class ShopDocument;

// What a card needs from the shop (or weapon skin set) that owns it.
class ShopCardOwner {
 public:
  virtual ~ShopCardOwner() = default;
  [[nodiscard]] virtual int IndexOf(const ShopCard& card) const = 0;  // -1: not one of its cards
  [[nodiscard]] virtual int ActiveIndex() const = 0;
  virtual void SetActiveItem(ShopCard& card) = 0;
  virtual void ShowUnlock(ShopCard& card) = 0;
  [[nodiscard]] virtual ShopDocument& Document() = 0;
};

struct ShopItemBanner {
  engine::GameObject* bannerGameObject = nullptr;
  engine::Text* bannerText = nullptr;
};

class ShopCard : public engine::Component {
 public:
  static inline const std::string KEY_UNLOCK_PLAYS = "UnlockPlays";
  static constexpr float kShakeDegrees = 5;
  static constexpr float kShakeSeconds = 0.05f;  // one swing
  static constexpr int kShakeLoops = 3;

  // ---- scene-set --------------------------------------------------------------------------
  bool isOwnedFromStart = false;
  ShopItemData authoredData;  // as authored; the document's record takes its place at load
  std::string itemName;       // names the card in video placements ("ShopSkin_" + itemName)
  engine::Image* itemImage = nullptr;
  engine::GameObject* activeOutline = nullptr;
  ShopItemBanner _banner_levelUnlockable, _banner_currencyUnlockable, _banner_rvUnlockable;
  engine::Transform* cardTransform = nullptr;

  // The card's record in `owner`'s document; set once by the shop after it loaded the document.
  void Bind(ShopCardOwner& owner, size_t recordIndex);
  [[nodiscard]] bool IsBound() const { return _manager != nullptr; }
  [[nodiscard]] ShopItemData& data();
  [[nodiscard]] const ShopItemData& data() const;
  [[nodiscard]] ShopCardOwner* owner() const { return _manager; }
  // The record's flag or isOwnedFromStart.
  [[nodiscard]] bool IsOwned() const;

  // Refresh: selects itself when it is the owner's active card, re-reads level and plays
  // unlocks, and shows the banner of a locked item.
  void InitItem(ShopCardOwner& manager);
  void InitLevelUnlock();
  void ItemClicked();
  void ShopRVCallback();
  void Shake();
  // Unlock progress in percent for the end screen. A span of nothing (a level item unlocking at
  // the level its progress starts from) reads 100 when owned, else 0.
  [[nodiscard]] float FetchCompletionPercent(int currentLevel) const;
  [[nodiscard]] float FetchIncrementPercent() const;

  // The gem path of a card: buys when the balance covers `price`, else opens the
  // not-enough-gems offer and shakes. True when bought.
  bool TryBuyWithGems(int64_t price);

 protected:
  // After the banners are set (perk text, temporary gem price).
  virtual void AfterBannersShown() {}
  // A video card that is sold for gems for now (weapon shop); its price.
  [[nodiscard]] virtual bool IsTemporarilyGemBased() const { return false; }
  [[nodiscard]] virtual int64_t TemporaryGemPrice() const { return 0; }
  // After the item was bought with gems or its last video (hole skin shop: a new trial pick).
  virtual void AfterUnlockedByPlayer() {}
  // Source of the not-enough-gems offer: "Skins" or "Weapons".
  [[nodiscard]] virtual std::string_view PopupSource() const = 0;

  void HideBanners();
  static void ShowBanner(const ShopItemBanner& banner, bool shown, std::string_view text);
  [[nodiscard]] static int UnlockPlays();
  void Save();

 private:
  ShopCardOwner* _manager = nullptr;
  size_t _recordIndex = 0;
};

}  // namespace pitmaw
