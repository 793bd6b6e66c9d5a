#pragma once
// How the game scene is put together. BuildGameScene puts together the level world (floors, the
// hole, the camera rig, light and fog, the level manager), the HUD, the home screen, the revive
// offer, the banners and popups. Each screen or group is built by its own file; they share
// GameSceneParts, fill its managers and views, and wire what they show to the signals of the
// parts that own the state. The game manager gets its tuning, managers and views once, at the end.
#include "game/hole/LevelData.h"
#include "game/scene/GameScene.h"
#include "game/session/GameManager.h"
#include "game/session/GameViews.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace pitmaw {

class CameraController;
class ConnectivityManager;
class CurrencyManager;
class GameManager;
class LevelManager;
class LevelMenuManager;
class PlayerController;
class UIManager;

// Draw order of the scene's canvases.
inline constexpr int kWorldUiOrder = 0;   // texts that follow the hole
inline constexpr int kHudOrder = 10;      // timer, power bar, joystick, counters
inline constexpr int kHomeOrder = 20;     // home screen controls
inline constexpr int kOverlayOrder = 30;  // banners, revive offer, tutorial, level menu
inline constexpr int kPopupOrder = 40;    // no-internet popup, transition screen

struct GameSceneParts {
  engine::Scene* scene = nullptr;
  SceneTuning tuning;
  GameManager* gm = nullptr;
  GameManager::Managers managers;  // handed to the game manager with the views
  GameViews views;
  PlayerController* pc = nullptr;
  LevelManager* levelManager = nullptr;
  CameraController* cam = nullptr;
  UIManager* hud = nullptr;
  CurrencyManager* coins = nullptr;
  CurrencyManager* gems = nullptr;
  engine::Transform* worldUi = nullptr;  // canvas of the texts that follow the hole
  engine::Transform* hudCanvas = nullptr;
  engine::Transform* homeCanvas = nullptr;
  engine::Transform* overlayCanvas = nullptr;
  engine::Transform* popupCanvas = nullptr;
  engine::Transform* flyLayer = nullptr;  // full-screen layer the flying coins and gems cross
};

// The groups, in the order BuildGameScene calls them.
void BuildManagers(GameSceneParts& parts);        // game manager, advert, audio manager
void BuildLevelWorld(GameSceneParts& parts);      // floors, hole, camera rig, light, fog, level manager
void BuildHud(GameSceneParts& parts);             // timer, power bar, labels, weapons, joystick, counters
void BuildHomeScreen(GameSceneParts& parts);      // tap to play, upgrades, level menu button
void BuildRevivePanel(GameSceneParts& parts);     // the revive offer
void BuildBanners(GameSceneParts& parts);         // time-up banner, bonus text, tutorial, popups, menu
void BuildPowerups(GameSceneParts& parts);        // powerup row and popup, combo offer, speed signs
void BuildDailyRewards(GameSceneParts& parts);    // the daily reward track, its panel and button
void BuildFortuneWheel(GameSceneParts& parts);    // the fortune wheel, its panel and button
void BuildKeyChest(GameSceneParts& parts);        // the key strip, the chest panel and its button
void BuildSettings(GameSceneParts& parts);        // gear, settings panel, privacy settings screen
void BuildRatingPrompt(GameSceneParts& parts);    // rating manager, its prompt, the store's dialog
void BuildShops(GameSceneParts& parts);           // the hole skin and weapon skin shops and their entries
void BuildEndScreens(GameSceneParts& parts);      // the win and lose end screens, the reward multiplier
void BuildStorageBanner(GameSceneParts& parts);   // "progress cannot be saved right now"
void BuildOnboarding(GameSceneParts& parts);      // the onboarding's shades and hands, its manager
void BuildTutorialDemo(GameSceneParts& parts);    // the demonstration on the level 0 welcome card
void BuildLevelBanners(GameSceneParts& parts);    // boss and bonus banners, boss claim, gems for a video
void BuildTrialSkinOffer(GameSceneParts& parts);  // the offer to keep the trial skin
void BuildEndOfLevel(GameSceneParts& parts);      // the run: path, gates, enemies, runner, unlock
void BuildBossBattle(GameSceneParts& parts);      // the giant, the arena's mounts, health bar, unlock panel

}  // namespace pitmaw
