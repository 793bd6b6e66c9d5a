#pragma once
// The hub of the game scene: one per scene load, reached as GameManager::gm. It holds the
// references to every other manager of the scene, runs the hole phase's countdown (or fuel
// gauge), ends the phase, offers the one revive of an attempt, hands over to the end phase and
// pays the reward before the scene reloads. One lifetime is one level attempt.
//
// Scene-set fields are public and may stay null: every use is null-checked, so the logic runs
// headless in tests with no interface at all.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/routine/Invoker.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Tween.h"
#include "game/run/WeaponType.h"

namespace engine {
class GameObject;
class Transform;
class RectTransform;
class Text;
class Image;
class RawImage;
class Slider;
class Button;
class CanvasGroup;
class Canvas;
class Joystick;
class ParticleSystem;
class RenderTexture;
class Material;
struct TextSpriteAsset;
}  // namespace engine

namespace pitmaw {

class PlayerController;
class CameraController;
class LevelManager;
class LevelMenuManager;
class EOLManager;
class BossBattle;
class CurrencyManager;
class IncrementalUpgrade;
class ShopManager;
class WeaponsShop;
class EndScreen;
class ChestRewardHandler;
class DailyRewardsHandler;
class CurrencyRVPopup;
class OnboardingManager;
class Powerup;
class TrialSkin;
class MenuManager;

class GameManager final : public engine::Component {
 public:
  // One entry of the per-kind weapon table set in the scene: the template (a registered prefab
  // name) that a WeaponSpawner of that kind instantiates.
  struct WeaponData {
    WeaponType type = WeaponType::Bullet;
    std::string weaponPrefab;
  };

  // ---- Shared by the whole program -------------------------------------------------------
  static inline GameManager* gm = nullptr;  // the instance of the running game scene
  static inline float sizeUpScale = 0.08f;  // scale per size-up past the upgradeScales table
  static inline std::array<float, 4> upgradeScales{0.12f, 0.16f, 0.25f, 0.35f};  // one hole level each
  static inline float holeForceMultiplier = 1.2f;  // factor of the downward pull on swallowed objects
  // Raised when a video was asked for but none was ready, and again once one is (polled every 3 s).
  static inline engine::Signal<> OnRVAvailabiltyChanged;

  // ---- Tuning (scene-set where no default is given by the game) --------------------------
  std::vector<WeaponData> weaponData;
  int sizeTestLevel = -1;                   // not -1: the size upgrade is forced to this level once ("Lala")
  float holeSizeupThresholdMultiplier = 1;  // = hole_progression after scene start
  float playerHoleSizeUpThreshold = 300;    // power per size-up past upgradeRequirement (scaled)
  std::vector<int> upgradeRequirement{12, 40, 60, 84, 110, 140, 170, 200, 230, 260};  // per hole level
  int bossLevelFrequency = 0;      // = boss_frequency after scene start
  bool isFuelBased = false;        // fuel gauge instead of a countdown
  float time = 30;                 // remaining seconds (or fuel); replaced at scene start
  float gravity = 10;              // strength of the pull on swallowed objects
  int timerPowerupValue = 10;      // seconds the timer powerup adds
  float speedPowerupValue = 1.5f;  // speed factor of the speed powerup
  int level0_reward = 100;
  float level0_multiplier = 1;
  std::vector<int> rewardsList_v11;
  std::vector<int> rewardsList_v12;
  std::vector<int> rewardsList;        // the one of the two above chosen at level end
  std::vector<int> powerRequiredList;  // hundredths of the level's total power needed to pass
  std::vector<int> bonusLevelHoleSizeLevels;
  int combo_minAttemptsRequired = 0;
  int combo_minLevelRequired = 0;
  std::vector<float> weaponWiseDamage = std::vector<float>(kWeaponTypeCount, 0.0f);  // per weapon level - 1
  std::array<int, kWeaponTypeCount> weaponsCount{};                                  // per weapon level - 1
  float reviveTimer = 5;  // seconds the revive offer stays open

  // ---- Session state ---------------------------------------------------------------------
  bool canStartGameplay = false;
  bool started = false;
  bool gameOver = false;
  bool isGameplayDone = false;
  bool isRoundDone = false;
  bool isWin = false;
  bool canCollectWeapons = false;
  bool isLevel0 = false;
  bool isBonusLevel = false;
  bool isBossLevel = false;
  bool timerWhenMoving = false;
  bool powerupsAsPopup = false;
  bool isPowerupPopupShown = false;
  bool canEnableMagnet = false;
  bool _arePowerupsActive = false;
  bool timerPowerupTaken = false;
  bool speedPowerupTaken = false;
  bool magnetPowerupTaken = false;
  bool isTimerBeeping = false;
  bool hasColorChanged = false;
  bool canShopShop = false;
  bool canShowWeaponShop = false;
  bool rvUpgradeUsed = false;
  bool isHoleSkinTrialActive = false;
  int trial_levelNumber = 0;
  double trial_coinsEarned = 0;
  float trial_multiplier = 1;
  bool trial_isWin = false;
  double trial_gemsEarned = 0;
  // Revive.
  float reviveValue = 0;
  engine::RoutineHandle reviveRoutine;
  bool wasMagnetActive = false;
  bool isReviveGranted = false;
  bool isReviveActive = false;
  bool hasPlayerRevived = false;
  int percentBeforeRevive = -1;

  // Timer state.
  float _totalTime = 0;            // what the countdown started from (for ratios and warnings)
  float _tempTime = 0;             // last whole-second mark shown (moving-only and fuel modes)
  float _fuelTime = 0;             // copy of time at play start
  int gameplayDuration = 0;        // seconds from Play to GameOver
  int totalGameplayInSeconds = 0;  // seconds since this manager was created

  // Level power (filled by the hole controller and the level manager).
  int maxLevelPower = 0;
  int powerRequiredForThisLevel = 0;
  bool targetPowerReached = false;
  float percentCompleted = 0;

  // The rewarded-video callback slot.
  std::function<void()> currentRvCallback;

  // ---- Save keys and currency names ------------------------------------------------------
  const std::string KEY_COMBO_ATTEMPTS = "PowerupComboAttempts";
  const std::string KEY_LEVELATTEMPTS = "LevelAttempts";
  const std::string KEY_GAMESESSIONS = "GameSessions";
  const std::string KEY_CURRENTBOSSLEVEL = "CurrentBossLevel";
  const std::string KEY_BOSSLEVELACTIVE = "BossLevelActive";
  const std::string KEY_TRIALSKINLEVEL = "TrialSkinLevel";
  const std::string KEY_LEVEL0 = "Level0";
  const std::string KEY_LOGOUTTIME = "LogoutTime";
  const std::string KEY_PAUSETIME = "PauseTime";
  const std::string KEY_SESSION = "Session";
  const std::string KEY_GAMEFIRSTLAUNCHTIME = "FirstLaunchTime";
  const std::string KEY_COINS = "Coins";
  const std::string KEY_DIAMONDS = "Diamonds";

  // ---- Other managers of the scene (pc and cam register themselves) ----------------------
  PlayerController* pc = nullptr;
  CameraController* cam = nullptr;
  LevelManager* levelManager = nullptr;
  LevelMenuManager* levelMenuManager = nullptr;
  EOLManager* eolManager = nullptr;
  BossBattle* bossBattleManager = nullptr;
  CurrencyManager* coinManager = nullptr;
  CurrencyManager* diamondManager = nullptr;
  IncrementalUpgrade* timerUpgrade = nullptr;
  IncrementalUpgrade* sizeUpgrade = nullptr;
  IncrementalUpgrade* powerUpgrade = nullptr;
  ShopManager* shopManager = nullptr;
  WeaponsShop* weaponShopManager = nullptr;
  EndScreen* winPanel = nullptr;
  EndScreen* losePanel = nullptr;  // kept for the scene; both outcomes use winPanel
  ChestRewardHandler* chestRewardHandler = nullptr;
  DailyRewardsHandler* dailyRewardHandler = nullptr;
  CurrencyRVPopup* gemRVPopup = nullptr;
  OnboardingManager* onboardingManager = nullptr;
  Powerup* timerPowerup = nullptr;
  Powerup* magnetPowerup = nullptr;
  Powerup* speedPowerup = nullptr;
  TrialSkin* trialSkin = nullptr;
  MenuManager* ui = nullptr;
  engine::Joystick* floatingJoystick = nullptr;

  // ---- Interface (scene-set; any may be null) --------------------------------------------
  // Home screen.
  engine::GameObject* startPanel = nullptr;
  engine::GameObject* upgradePanel = nullptr;
  engine::GameObject* gameStartBlocker = nullptr;
  engine::GameObject* settingsButton = nullptr;
  engine::GameObject* restartButton = nullptr;
  engine::GameObject* zoomButton = nullptr;
  engine::GameObject* gemPlusButton = nullptr;
  engine::GameObject* coinCounter = nullptr;  // the coin balance shown at the top
  engine::GameObject* gemCounter = nullptr;   // the gem balance shown at the top
  engine::GameObject* fortuneWheelButton = nullptr;
  engine::GameObject* chestRewardButton = nullptr;
  engine::GameObject* homescreenGemRVButton = nullptr;
  engine::Text* homescreenGemRVText = nullptr;
  engine::GameObject* holeSkinShopButton = nullptr;  // entry of the hole skin shop
  engine::GameObject* weaponShopButton = nullptr;    // entry of the weapon shop
  engine::GameObject* levelMenuButton = nullptr;     // entry of the level menu
  engine::GameObject* _transitionScreen = nullptr;
  engine::CanvasGroup* _transitionScreenGroup = nullptr;
  std::vector<engine::GameObject*> objectsToDisable;
  std::vector<engine::RenderTexture*> renderTexs;
  std::vector<engine::RawImage*> rawImages;
  // Tutorial.
  engine::GameObject* _tutorialCanvas = nullptr;
  engine::CanvasGroup* _firstTutorialCanvas = nullptr;
  engine::GameObject* _firstTutorialSetup = nullptr;
  // Timer and fuel.
  engine::RectTransform* timerTransform = nullptr;
  engine::Text* timerUpgradeText = nullptr;
  engine::Text* timeUpText = nullptr;
  engine::GameObject* timerFillBar = nullptr;
  engine::GameObject* fuelFillBar = nullptr;
  engine::Slider* fuelSlider = nullptr;
  engine::Text* fuelText = nullptr;
  std::vector<engine::GameObject*> timerImages;
  std::vector<engine::GameObject*> fuelImages;
  engine::Text* timerPowerupText = nullptr;
  // Level ground.
  engine::GameObject* levelGround = nullptr;
  engine::GameObject* level0Ground = nullptr;
  engine::GameObject* fightGround = nullptr;
  // Progress.
  engine::Slider* attackPowerSlider = nullptr;
  engine::Slider* bestAttackPowerSlider = nullptr;
  engine::Text* bestAttackPowerValue = nullptr;
  engine::Text* attackPowerCurrentValue = nullptr;
  engine::RectTransform* progressBarHolder = nullptr;
  engine::Text* bonusLevelText = nullptr;
  // Weapons.
  engine::GameObject* weaponsPanel = nullptr;
  std::vector<engine::Button*> weaponButtons;
  std::vector<engine::Text*> weaponCount;
  std::vector<engine::Image*> weaponButtonIcons;
  std::vector<engine::Image*> unlockWeaponSprites;
  engine::Image* level0_unlockWeaponSprites = nullptr;
  // Text materials of the floating power and coin texts.
  engine::Material* tmp_OverlayPowerMat = nullptr;
  engine::Material* tmp_OverlayCoinMat = nullptr;
  std::shared_ptr<const engine::TextSpriteAsset> coinSpriteAsset;
  // Powerups.
  engine::GameObject* powerupPanel = nullptr;
  engine::GameObject* powerupPopup = nullptr;
  engine::GameObject* powerupPopupCloseButton = nullptr;
  engine::GameObject* powerupComboPanel = nullptr;
  engine::RectTransform* powerupComboPopup = nullptr;
  engine::GameObject* powerupComboCloseButton = nullptr;
  engine::GameObject* speedPowerupText = nullptr;
  engine::GameObject* speedPowerupVFX = nullptr;
  // Revive offer.
  engine::CanvasGroup* revivePanel = nullptr;
  engine::GameObject* reviveBlocker = nullptr;
  engine::GameObject* reviveButton = nullptr;
  engine::Button* reviveButtonGems = nullptr;
  engine::Text* reviveGemsText = nullptr;
  engine::Text* reviveValueText = nullptr;
  engine::Image* reviveFillBar = nullptr;
  // Trial skin and boss claim.
  engine::GameObject* trialHoleSkinClaimPanel = nullptr;
  engine::RectTransform* trialHoleSkinClaimPopup = nullptr;
  engine::Image* trialHoleSkinImage = nullptr;
  engine::GameObject* trialHoleSkinNoThanksButton = nullptr;
  engine::GameObject* bossLevelClaimPanel = nullptr;
  engine::GameObject* bossLevelnoThanksButton = nullptr;
  // Boss and bonus banners.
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
  // End screen.
  engine::Canvas* winCanvas = nullptr;
  engine::ParticleSystem* confettiFx = nullptr;

  GameManager();
  ~GameManager() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // ---- Session start and main loop -------------------------------------------------------
  void GameSettings();
  void Play();
  void UpdateTimer();
  void UpdateGameplayDuration() { ++gameplayDuration; }
  void UpdateTotalSeconds() { ++totalGameplayInSeconds; }
  void CheckForLevelComplete();
  [[nodiscard]] static bool IsPointerOnUI();
  void DetermineAvailableWeapons();
  void WeaponsOfEachType(int weaponLevel);
  void EnableWeaponsButtons();
  // The template of the first weaponData entry of that kind; null when none matches.
  [[nodiscard]] const std::string* FetchWeaponByType(WeaponType type) const;
  void ShowRV(std::function<void()> callback, const std::string& placementID);
  void RVSuccessCallback();
  void TrackResourceEvent(engine::ResourceFlow flowType, const std::string& currency, double amount,
                          const std::string& itemType, const std::string& itemId);
  void updateUpgradeVisuals();
  void CameraTransitionLocal(engine::Transform* target, float duration);
  void FirstTutorialOkayClicked();
  void AddTestMoney(int value);

  // Permanent boosts of the hole (upgrades and skin perks).
  void UpgradePower();
  // The timer upgrade's callback: the time the purchase added joins the countdown at once.
  void UpgradeTimer();
  void UpdateTimerPerk(float perkValue);
  void UpdateSpeedPerk(float perkValue);
  // Gives every weapon of that level in the level the chosen skin.
  void UpdateSkin(int weaponLevel, int skinIndex);
  void ShowConfetti();

  // ---- Level end, revive and restart -----------------------------------------------------
  void GameOver(bool timeup);
  void LevelComplete();
  void ReviveClicked();
  void ReviveRVCallback();
  void ReviveGemsClicked();
  void ReviveNoThanksClicked();
  void ShowEndScreen(bool isWin, float delay, float multiplier);
  void GrantCoins(int64_t value);
  void RestartGame();
  void RestartGameForCustomLevel();
  void SetCanvasPos();
  // Coins of the swallowed weapons, added to this level's earnings of the coin wallet.
  void CalculateMoneyEarned();
  void LoadBonusRewardScreen();

  // The time text "{0:0}:{1:00}" (minutes, seconds) and the fuel text "F1" (one decimal).
  [[nodiscard]] static std::string FormatTime(float seconds);
  [[nodiscard]] static std::string FormatFuel(float value);

  // The level number used in analytics and rewards (the level manager's `level`; 1 without one).
  [[nodiscard]] int CurrentLevel() const;
  // "LevelAttempts", default 1.
  [[nodiscard]] int LevelAttempts() const;
  // The hole's collected power (0 without a hole).
  [[nodiscard]] float TotalPower() const;
  // This attempt replays a chosen level from the level menu.
  [[nodiscard]] bool IsCustomLevel() const;
  // Integer part of 100 × power ÷ required power (0 when nothing is required).
  [[nodiscard]] int PercentOfRequiredPower() const;

 private:
  engine::Routine SceneStart();
  engine::Routine FinishSequence(bool timeup);
  engine::Routine ReviveOffer();
  engine::Routine Revive();
  engine::Routine LevelCompletedRoutine(float delay, float multiplier);
  engine::Routine LevelFailedRoutine(float delay, float multiplier);
  engine::Routine GrantCoinsRoutine(int64_t value);
  engine::Routine CheckIfRVIsAvailable();

  void SetupHomeScreen(int session);
  void SetupTimer();
  void CountSessions(int& session);
  void DecideBossLevel();
  void ScaleHoleProgression();
  void SizeHole();
  void HideHomeScreen();
  // One timer tick; `fromFrame` when the per-frame loop asked for it (see UpdateTimer).
  void TimerTick(bool fromFrame);
  void StartEverySecondTimer();
  void StopEverySecondTimer();
  void StartGameplayCounter();
  void ShowTimerTexts(float value);
  void SetTimerFillColor(const engine::Color& color, float duration);
  void StartTimerFillTween(float from, float duration);
  void SetTimerFill(float value);
  void ChooseRewardsList();
  [[nodiscard]] int BaseReward() const;
  [[nodiscard]] bool RewardedVideoAvailable() const;

  bool _videoPending = false;            // a video was shown and has not paid out yet
  engine::TweenHandle _fillColorTween;   // the level timer fill's colour change
  engine::TweenHandle _fillAmountTween;  // the level timer fill running down
  bool _wonThisAttempt = false;
  engine::RoutineHandle _finishRoutine;
};

}  // namespace pitmaw
