#pragma once
// The weapon skin shop (GameManager::gm->managers().weaponShopManager): one WeaponSkinSet per
// weapon, in weapon order, each with three cards (WeaponShopItem) for the default, realistic and
// crazy styles. A set's selected style dresses every weapon of its level in the level, with the
// style's power perk; sets beyond the highest level reached can be blacked out. The card pictures
// are the weapon models photographed in their styles, taken when the shop opens and released when
// it closes.
//
// Saved: "WeaponShopData" (the document, see ShopDocument) and one key per set (KEY_ACTIVE_ITEM).
// Reads "level" through LevelManager::GetMaxUnlockedLevel.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "game/economy/ShopCard.h"
#include "game/economy/ShopDocument.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class GameManager;
class PictureStudio;
class WeaponSkinSet;
class WeaponsShop;

class WeaponShopItem final : public ShopCard {
 public:
  static constexpr int64_t kTemporaryGemPrice = 3;  // a video style while all_skins_gem_based

  engine::GameObject* bannerHolder = nullptr;
  engine::Button* button = nullptr;
  bool _isTemporarilyGemBased = false;

 protected:
  void AfterBannersShown() override;
  [[nodiscard]] bool IsTemporarilyGemBased() const override { return _isTemporarilyGemBased; }
  [[nodiscard]] int64_t TemporaryGemPrice() const override { return kTemporaryGemPrice; }
  [[nodiscard]] std::string_view PopupSource() const override { return "Weapons"; }
};

class WeaponSkinSet final : public engine::Component, public ShopCardOwner {
 public:
  std::vector<WeaponShopItem*> setItems;  // default, realistic, crazy
  WeaponsShop* _manager = nullptr;
  engine::GameObject* _availableAtLevelText = nullptr;  // optional
  std::string KEY_ACTIVE_ITEM;                          // one distinct key per set
  int _weaponLevel = 1;                                 // the `level` of the weapons it dresses
  std::string weaponTemplate;                           // the weapon photographed for its cards
  bool _isUnlocked = true;
  int activeItemIndex = 0;

  void Init();
  void InitSetForLevel(bool isAvailable);

  [[nodiscard]] int IndexOf(const ShopCard& card) const override;
  [[nodiscard]] int ActiveIndex() const override { return activeItemIndex; }
  void SetActiveItem(ShopCard& card) override;
  void ShowUnlock(ShopCard& card) override;
  [[nodiscard]] ShopDocument& Document() override;
};

class WeaponsShop final : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.25f;
  static constexpr int kStyleCount = 3;  // default, realistic, crazy

  // A loaded sprite set: per weapon kind in kind order, its icon in the set's style.
  struct SpriteSet {
    int style = 0;
    std::vector<std::string> sprites;
  };

  std::vector<WeaponSkinSet*> skinSets;  // weapon order: the set of level i is skinSets[i - 1]
  int _rvCoinsValue = 0;
  std::vector<engine::CanvasGroup*> overlayCanvas;
  engine::CanvasGroup* holeShopCanvas = nullptr;
  engine::GameObject* confetti = nullptr;
  engine::Transform* confettiImage = nullptr;
  engine::GameObject* _shopButton = nullptr;
  engine::GameObject* _shopPanel = nullptr;
  engine::GameObject* _touchBlocker = nullptr;
  engine::CanvasGroup* _canvasGroup = nullptr;
  engine::Text* _rvCoinsButtonText = nullptr;
  std::string KEY_SHOP_DATA = "WeaponShopData";
  std::optional<SpriteSet> set_default, set_realistic, set_crazy;  // empty while the shop is closed
  PictureStudio* studio = nullptr;

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The document and every set's choice, loaded on first use.
  void EnsureLoaded();
  [[nodiscard]] bool IsOpen() const { return _isOpen; }

  void OpenShop();
  void CloseShop();
  void GrantRVCoins();
  // Loads the three sprite sets; with `setSprites` the cards take their pictures too.
  void LoadSets(bool setSprites);
  void UnloadSets();
  // Dresses the level's weapons in every set's chosen style (once the level's weapons exist).
  void ApplyActiveStyles();
  // The chosen style of the weapons of that level (1 ... 11); 0 without a set.
  [[nodiscard]] int ActiveStyleOf(int weaponLevel);
  // The icon of that level's weapons in their chosen style, from the loaded sprite sets; empty
  // before LoadSets or when the set has none.
  [[nodiscard]] std::string ActiveIconOf(int weaponLevel);

  [[nodiscard]] ShopDocument& Document() { return _document; }
  void SaveShopData() { _document.Save(); }
  // Refreshes every set for the highest level reached.
  void RefreshSets();

 private:
  void ClearPictures();

  ShopDocument _document{"WeaponShopData"};
  bool _loaded = false;
  bool _isOpen = false;
  std::vector<bool> _overlayShownBeforeOpen;
  engine::Signal<int>::Token _levelPowerToken = 0;
  engine::Ref<GameManager> _listenedHub;
};

}  // namespace pitmaw
