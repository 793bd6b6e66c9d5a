#pragma once
// The screens the game manager drives, one view per screen: the widgets and scene objects it
// shows, hides and writes during an attempt. The game scene's builders (game/scene) make the
// objects, fill these views and hand them to the manager once; nothing else holds them. Every
// pointer may be null (a scene without that screen, or a test that builds none), and the
// manager null-checks each use.
#include <memory>
#include <vector>

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class Material;
class ParticleSystem;
class RawImage;
class RectTransform;
class RenderTexture;
class Slider;
class Text;
struct TextSpriteAsset;
}  // namespace engine

namespace pitmaw {

// Everything around the level before play: the prompt, upgrades, shop and offer buttons, the
// powerup offer, the first-play teaching and the transition screen of the scene start.
struct HomeScreenView {
  engine::GameObject* startPanel = nullptr;
  engine::GameObject* upgradePanel = nullptr;
  engine::GameObject* gameStartBlocker = nullptr;
  engine::GameObject* settingsButton = nullptr;
  engine::GameObject* gemPlusButton = nullptr;
  engine::GameObject* fortuneWheelButton = nullptr;
  engine::GameObject* chestRewardButton = nullptr;
  engine::GameObject* homescreenGemRVButton = nullptr;
  engine::Text* homescreenGemRVText = nullptr;
  engine::GameObject* holeSkinShopButton = nullptr;  // entry of the hole skin shop
  engine::GameObject* weaponShopButton = nullptr;    // entry of the weapon shop
  engine::GameObject* levelMenuButton = nullptr;     // entry of the level menu
  engine::GameObject* _transitionScreen = nullptr;   // covers the level while it is set up
  engine::CanvasGroup* _transitionScreenGroup = nullptr;
  std::vector<engine::GameObject*> objectsToDisable;  // hidden when play starts
  // The home screen's modal panels (popups, offers, prompts, the settings panel): each catches
  // every tap over it, so none starts play, and play hides every one still open. A builder that
  // makes a modal of the home screen adds it here.
  std::vector<engine::GameObject*> modals;
  std::vector<engine::RenderTexture*> renderTexs;  // shop previews, released when play starts
  std::vector<engine::RawImage*> rawImages;        // their images, emptied when play starts
  // First-play teaching.
  engine::GameObject* _tutorialCanvas = nullptr;        // "drag to steer"
  engine::CanvasGroup* _firstTutorialCanvas = nullptr;  // the welcome card of level 0
  engine::GameObject* _firstTutorialSetup = nullptr;    // the marker over the hole under the card
  // Powerups offered before play: the row (panel), or the popup; the combo offer.
  engine::GameObject* powerupPanel = nullptr;
  engine::GameObject* powerupPopup = nullptr;
  engine::GameObject* powerupPopupCloseButton = nullptr;
  engine::GameObject* powerupComboPanel = nullptr;
  engine::RectTransform* powerupComboPopup = nullptr;
  engine::GameObject* powerupComboCloseButton = nullptr;
  engine::GameObject* speedPowerupText = nullptr;  // shown while the speed powerup runs
  engine::GameObject* speedPowerupVFX = nullptr;
};

// What the hole phase shows: counters, the timer or fuel gauge, the power bar and the weapons.
struct HudView {
  engine::GameObject* coinCounter = nullptr;  // the coin balance at the top
  engine::GameObject* gemCounter = nullptr;   // the gem balance at the top
  engine::GameObject* restartButton = nullptr;
  engine::GameObject* zoomButton = nullptr;
  // Timer and fuel. The timer's first child holds everything it draws (the size-ups shrink it).
  engine::RectTransform* timerTransform = nullptr;
  engine::Text* timerUpgradeText = nullptr;  // template of the floating "+Ns" of a bought time
  engine::GameObject* timerFillBar = nullptr;
  engine::GameObject* fuelFillBar = nullptr;
  engine::Slider* fuelSlider = nullptr;
  engine::Text* fuelText = nullptr;
  std::vector<engine::GameObject*> timerImages;  // shown in timer mode
  std::vector<engine::GameObject*> fuelImages;   // shown in fuel mode
  engine::Text* timerPowerupText = nullptr;
  // Progress.
  engine::Slider* attackPowerSlider = nullptr;
  engine::Slider* bestAttackPowerSlider = nullptr;
  engine::Text* bestAttackPowerValue = nullptr;
  engine::Text* attackPowerCurrentValue = nullptr;
  engine::RectTransform* progressBarHolder = nullptr;
  engine::Text* bonusLevelText = nullptr;
  // Weapons, one entry per weapon level - 1.
  engine::GameObject* weaponsPanel = nullptr;
  std::vector<engine::Button*> weaponButtons;  // the fifth child of each is its lock cover
  std::vector<engine::Text*> weaponCount;
  std::vector<engine::Image*> weaponButtonIcons;
  // Text materials of the floating power and coin texts.
  engine::Material* tmp_OverlayPowerMat = nullptr;
  engine::Material* tmp_OverlayCoinMat = nullptr;
  std::shared_ptr<const engine::TextSpriteAsset> coinSpriteAsset;
};

// The one revive offer of an attempt.
struct ReviveView {
  engine::CanvasGroup* revivePanel = nullptr;
  engine::GameObject* reviveBlocker = nullptr;  // takes every tap while the popup animates
  engine::GameObject* reviveButton = nullptr;   // the video revive
  engine::Button* reviveButtonGems = nullptr;
  engine::Text* reviveGemsText = nullptr;
  engine::Text* reviveValueText = nullptr;
  engine::Text* reviveMissingText = nullptr;  // how much power the attempt is short by
  engine::Image* reviveFillBar = nullptr;     // runs down while the offer is open
};

// Banners, claim popups and the end canvas with its confetti.
struct BannersView {
  engine::Text* timeUpText = nullptr;  // "Well Done!", "Time's Up!", "Out of fuel!"
  engine::GameObject* trialHoleSkinClaimPanel = nullptr;
  engine::RectTransform* trialHoleSkinClaimPopup = nullptr;
  engine::Image* trialHoleSkinImage = nullptr;
  engine::GameObject* trialHoleSkinNoThanksButton = nullptr;
  engine::GameObject* bossLevelClaimPanel = nullptr;
  engine::GameObject* bossLevelnoThanksButton = nullptr;
  engine::GameObject* boss_mainPanel = nullptr;
  engine::RectTransform* boss_topText = nullptr;
  engine::RectTransform* boss_bottomText = nullptr;
  engine::RectTransform* boss_topPanel = nullptr;
  engine::RectTransform* boss_bottomPanel = nullptr;
  engine::GameObject* bonus_mainPanel = nullptr;
  engine::RectTransform* bonus_topText = nullptr;
  engine::RectTransform* bonus_bottomText = nullptr;
  engine::RectTransform* bonus_topPanel = nullptr;
  engine::RectTransform* bonus_bottomPanel = nullptr;
  engine::Canvas* winCanvas = nullptr;
  engine::ParticleSystem* confettiFx = nullptr;
};

// The floors of the level world; one is shown at a time.
struct GroundsView {
  engine::GameObject* levelGround = nullptr;
  engine::GameObject* level0Ground = nullptr;
  engine::GameObject* fightGround = nullptr;  // under the end phase
};

struct GameViews {
  HomeScreenView home;
  HudView hud;
  ReviveView revive;
  BannersView banners;
  GroundsView grounds;
};

}  // namespace pitmaw
