#pragma once
// The hole skin shop (GameManager::gm->managers().shopManager). Each skin is a card (ShopItem)
// on one of the shop's tabs; the selected card is the active item, saved by its position in the
// card list ("ActiveItem"), and decides the hole's look and perks. The shop also picks one locked
// gem or video skin at random as the trial candidate a level may offer, grants gems for a video,
// shows a badge when a skin was won elsewhere, and has a single-card view turned by swiping, whose
// card the turning 3D preview shows.
//
// Saved: "ShopData" (the document, see ShopDocument), "ActiveItem", "NewItem"; reads "UnlockPlays".
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "game/economy/ShopCard.h"
#include "game/economy/ShopDocument.h"
#include "game/economy/ShopItem.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class MeshRenderer;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class PictureStudio;

class ShopManager final : public engine::Component, public ShopCardOwner {
 public:
  static inline const std::string KEY_SHOP_DATA = "ShopData";
  static inline const std::string KEY_ACTIVE_ITEM = "ActiveItem";
  static inline const std::string KEY_NEW_ITEM = "NewItem";
  static constexpr float kFadeSeconds = 0.25f;

  struct SkinData {
    engine::MaterialPtr holeMat;              // the preview hole's fill for this skin
    engine::Transform* spawnPoint = nullptr;  // its name names "HoleSkins/<name>"; places the model
    engine::Ref<engine::GameObject> spawnedSkin;
  };
  struct ContentCards {
    std::vector<engine::Transform*> cards;
  };

  // ---- scene-set --------------------------------------------------------------------------
  engine::GameObject* shopSetup = nullptr;  // the 3D preview; shown while the shop is open
  std::vector<engine::CanvasGroup*> overlayCanvas;
  engine::CanvasGroup* weaponShopCanvas = nullptr;
  engine::Image* rvSkinImage = nullptr;
  engine::GameObject* fillRing = nullptr;            // shown only with skin 0
  engine::MeshRenderer* holeFillRenderer = nullptr;  // takes the skin's holeMat
  std::vector<SkinData> skins;                       // parallel to shopItems
  std::vector<ShopItem*> shopItems;
  engine::GameObject* _shopButton = nullptr;
  engine::GameObject* _shopPanel = nullptr;
  engine::GameObject* _touchBlocker = nullptr;
  engine::CanvasGroup* _canvasGroup = nullptr;
  engine::Image* _shopBg = nullptr;
  std::vector<engine::Color> _rarityBasedColors;  // background tint per tab
  engine::GameObject* _confetti = nullptr;
  engine::Transform* _confettiImage = nullptr;
  engine::Text* _rvCoinsButtonText = nullptr;
  engine::GameObject* _newItemBadge = nullptr;
  // The single-card view.
  engine::GameObject* _nextButton = nullptr;
  engine::GameObject* _previousButton = nullptr;
  std::array<engine::GameObject*, 5> _buttons{};  // select, selected, level, gems, video
  engine::Text* _levelUnlockLabel = nullptr;
  engine::Text* _currencyUnlockLabel = nullptr;
  engine::Text* _rvUnlockLabel = nullptr;
  engine::Text* _itemNameLabel = nullptr;  // the current card's name
  engine::Text* _perkLabel = nullptr;      // the current card's perk
  engine::Image* _itemSprite = nullptr;
  engine::RectTransform* _content = nullptr;  // optional strip scrolled one card per swipe
  float _swipeDistance = 0;
  std::vector<engine::GameObject*> tabs, tabCovers, content;
  std::vector<ContentCards> contentCards;
  PictureStudio* studio = nullptr;     // takes the card pictures while the shop is open
  std::vector<std::string> skinNames;  // the skin each card photographs ("HoleSkins/<name>")

  // ---- state ------------------------------------------------------------------------------
  int _rvCoinsValue = 0;
  int _currentItemIndex = 0;
  int activeItemIndex = 0;
  bool _canInteract = true;
  int _activeTab = 0;
  bool _isFirstOpen = false;
  bool _isInit = false;
  ShopItem* rvSkinItem = nullptr;
  int trialSkinIndex = -1;

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The document and the active index, loaded on first use (the hole may ask before this
  // shop's first frame).
  void EnsureLoaded();
  [[nodiscard]] int ActiveSkinIndex();
  [[nodiscard]] bool IsOpen() const { return _isOpen; }

  // Buttons and gestures.
  void OpenShop();
  void CloseShop();
  void SwitchShopTab(int tabIndex);
  void GrantRVCoins();
  void SwipeLeft();
  void SwipeRight();
  void ButtonClicked_Select();
  void ButtonClicked_CurrencyUnlock();
  // The single-card view's other action buttons: the level lock shakes, the video unlocks.
  void ButtonClicked_Locked();
  void ButtonClicked_RvUnlock();

  // Used by other parts.
  [[nodiscard]] SkinPerks FetchActiveSkinPerks();
  [[nodiscard]] engine::Sprite FetchSkinIcon(int index) const;
  void UnlockSkinAsReward(int rewardIndex);
  [[nodiscard]] ShopItem* FetchPlaysUnlockableSkin();
  void EnableNewItemBadge();
  void InitRVSkin();
  void TrialSkinClaimed();
  // The preview model of card `_currentItemIndex` (the active one unless the player is browsing).
  void InitPlayerSkin();
  void InitShopVisuals(bool isFirstLaunch);
  void SaveShopData() { _document.Save(); }

  // ShopCardOwner.
  [[nodiscard]] int IndexOf(const ShopCard& card) const override;
  [[nodiscard]] int ActiveIndex() const override { return activeItemIndex; }
  void SetActiveItem(ShopCard& card) override;
  void ShowUnlock(ShopCard& card) override;
  [[nodiscard]] ShopDocument& Document() override { return _document; }

  // Refreshes every card (the level may have moved since the first frame).
  void RefreshCards();

 private:
  void ScrollTo(float duration);
  void TakePictures();
  void ClearPictures();
  [[nodiscard]] ShopItem* CurrentCard() const;

  ShopDocument _document{KEY_SHOP_DATA};
  bool _loaded = false;
  bool _isOpen = false;
  std::vector<bool> _overlayShownBeforeOpen;  // restored on close: only what was shown
};

}  // namespace pitmaw
