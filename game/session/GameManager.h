#pragma once
// The hub of the game scene: one per scene load, reached as GameManager::gm. It holds the
// references to every other manager of the scene, runs the hole phase's countdown (or fuel
// gauge), ends the phase, offers the one revive of an attempt, hands over to the end phase and
// pays the reward before the scene reloads. One lifetime is one level attempt.
//
// Its interface is three read-only records and a set of operations:
//   tuning()    the scene's tuning table (data/scene/GameManager.json), fixed for the attempt
//   managers()  the other managers of the scene, handed over by the scene builder
//   state()     the session state: phase flags, timer, level power, revive, weapon counts
// State changes only through the operations below; what other parts show follows the signals
// (the level's power becoming known, the power target reached, the phase ended). The widgets the
// manager drives come in per-screen views (GameViews.h) that the builder hands over; every one
// may be missing, so the logic also runs headless in tests with no interface at all.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/run/WeaponType.h"
#include "game/session/GameManagerTuning.h"
#include "game/session/GameViews.h"
#include "game/session/LevelBanner.h"

namespace engine {
class GameObject;
class Joystick;
class Transform;
enum class ResourceFlow;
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

namespace testing {
struct GameManagerAccess;
}

class GameManager final : public engine::Component {
 public:
  using WeaponData = WeaponDataEntry;

  // The other managers of the scene. The builder hands them over; the hole, the camera and the
  // menu holder register themselves when they wake (Register). Any may be null.
  struct Managers {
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
    EndScreen* losePanel = nullptr;  // the lose-configured screen of a failed level (winPanel without it)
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
  };

  // The session state of one attempt. All false or zero at creation unless stated.
  struct State {
    // Phases.
    bool canStartGameplay = false;  // the scene-start routine is done; the per-frame loop runs
    bool started = false;           // play has begun (first tap)
    bool gameOver = false;          // the hole phase has ended; the per-frame loop idles
    bool isGameplayDone = false;    // the finish sequence has begun
    bool isRoundDone = false;       // the end screen was asked for
    bool isWin = false;
    bool canCollectWeapons = false;  // swallowed weapons add power only while set
    // This attempt.
    bool isLevel0 = false;
    bool isBonusLevel = false;
    bool isBossLevel = false;
    bool timerWhenMoving = false;  // = timer_when_moving: time runs only while the player steers
    // Powerups.
    bool powerupsAsPopup = false;
    bool isPowerupPopupShown = false;
    bool canEnableMagnet = false;
    bool _arePowerupsActive = false;
    bool timerPowerupTaken = false;
    bool speedPowerupTaken = false;
    bool magnetPowerupTaken = false;
    int combo_minAttemptsRequired = 0;  // failed hole phases in a row that open the combo offer
    // Timer warnings.
    bool isTimerBeeping = false;
    bool hasColorChanged = false;
    // Offers of this home screen.
    bool canShopShop = false;        // the hole skin shop was offered
    bool canShowWeaponShop = false;  // the weapon shop was offered
    bool rvUpgradeUsed = false;      // a rewarded upgrade was taken this attempt
    // Trial skin.
    bool isHoleSkinTrialActive = false;
    int trial_levelNumber = 0;
    double trial_coinsEarned = 0;
    float trial_multiplier = 1;
    bool trial_isWin = false;
    double trial_gemsEarned = 0;
    // Revive.
    float reviveValue = 0;  // seconds (or fuel) a revive gives
    bool wasMagnetActive = false;
    bool isReviveGranted = false;
    bool isReviveActive = false;
    bool hasPlayerRevived = false;
    int percentBeforeRevive = -1;
    // Timer.
    float time = 0;                  // remaining seconds (or fuel)
    float _totalTime = 0;            // what the countdown started from (for ratios and warnings)
    float _tempTime = 0;             // last whole-second mark shown (moving-only and fuel modes)
    float _fuelTime = 0;             // copy of time at play start
    int gameplayDuration = 0;        // seconds from Play to GameOver
    int totalGameplayInSeconds = 0;  // seconds since this manager was created
    // Level power (reported by the level manager; the hole owns the collected power).
    int maxLevelPower = 0;
    int powerRequiredForThisLevel = 0;
    bool targetPowerReached = false;
    float percentCompleted = 0;
    // Hole growth of this attempt: the tuning scaled by hole_progression at scene start.
    float holeSizeupThresholdMultiplier = 1;
    float playerHoleSizeUpThreshold = 0;  // power for the next size-up past upgradeRequirement
    std::vector<int> upgradeRequirement;  // power to leave hole level 1, 2, ...
    int bossLevelFrequency = 0;           // = boss_frequency
    std::vector<int> rewardsList;         // the base reward table chosen at level end
    // Weapons collected, per weapon level - 1.
    std::vector<float> weaponWiseDamage;
    std::array<int, kWeaponTypeCount> weaponsCount{};
  };

  // ---- Shared by the whole program -------------------------------------------------------
  static inline GameManager* gm = nullptr;  // the instance of the running game scene
  // Raised when a video was asked for but none was ready, and again once one is (polled every 3 s).
  static inline engine::Signal<> OnRVAvailabiltyChanged;
  // The running scene's tuning, or the built-in one without a game manager (tools, tests of a
  // part alone).
  [[nodiscard]] static const GameManagerTuning& Tuning();

  // ---- Save keys and currency names ------------------------------------------------------
  static inline const std::string KEY_COMBO_ATTEMPTS = "PowerupComboAttempts";
  static inline const std::string KEY_LEVELATTEMPTS = "LevelAttempts";
  static inline const std::string KEY_GAMESESSIONS = "GameSessions";
  static inline const std::string KEY_CURRENTBOSSLEVEL = "CurrentBossLevel";
  static inline const std::string KEY_BOSSLEVELACTIVE = "BossLevelActive";
  static inline const std::string KEY_TRIALSKINLEVEL = "TrialSkinLevel";
  static inline const std::string KEY_LEVEL0 = "Level0";
  static inline const std::string KEY_LOGOUTTIME = "LogoutTime";
  static inline const std::string KEY_PAUSETIME = "PauseTime";
  static inline const std::string KEY_SESSION = "Session";
  static inline const std::string KEY_GAMEFIRSTLAUNCHTIME = "FirstLaunchTime";
  static inline const std::string KEY_COINS = "Coins";
  static inline const std::string KEY_DIAMONDS = "Diamonds";

  // ---- Events ------------------------------------------------------------------------------
  engine::Signal<int> OnLevelPowerKnown;  // the power required to pass, once the level's weapons are counted
  engine::Signal<> OnTargetPowerReached;  // the collected power reached the requirement (not on bonus levels)
  engine::Signal<bool> OnPhaseEnded;      // GameOver(timeup): the hole phase ended

  GameManager();
  ~GameManager() override;

  // ---- The scene hands over ----------------------------------------------------------------
  // The tuning, the managers and the screens of the scene; called once by the builder, before
  // the first frame. State that starts from the tuning (time, size-up steps) starts here.
  void Configure(const GameManagerTuning& tuning, const Managers& managers, GameViews views);
  void Register(PlayerController& hole);
  void Unregister(const PlayerController& hole);
  void Register(CameraController& camera);
  void Unregister(const CameraController& camera);
  void Register(MenuManager& menu);
  void Unregister(const MenuManager& menu);

  [[nodiscard]] const GameManagerTuning& tuning() const { return _tuning; }
  [[nodiscard]] const Managers& managers() const { return _managers; }
  [[nodiscard]] const State& state() const { return _state; }
  // The sprites the floating coin texts show ("<sprite=0>" is the coin).
  [[nodiscard]] const std::shared_ptr<const engine::TextSpriteAsset>& coinSpriteAsset() const {
    return _views.hud.coinSpriteAsset;
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // ---- Reports of the other parts ----------------------------------------------------------
  // The level manager: the kind of this attempt (frame 1) and its weapons' power (frame 2).
  void SetLevelKind(bool isLevel0, bool isBonusLevel);
  void SetLevelPower(int maxLevelPower, int powerRequired);
  // The hole: the next size-up threshold past upgradeRequirement.
  void SetPlayerHoleSizeUpThreshold(float threshold);
  // The hole: power added by a swallowed weapon of that level (1 ... 11).
  void CountWeaponPower(int weaponLevel, float power);
  // The hole wears a trial skin picked up in this level.
  void MarkHoleSkinTrialActive();
  // The upgrade tracks: the one rewarded upgrade of this attempt was taken.
  void MarkRvUpgradeUsed();

  // ---- Session start and main loop -------------------------------------------------------
  void GameSettings();
  void Play();
  void UpdateTimer();
  void UpdateGameplayDuration() { ++_state.gameplayDuration; }
  void UpdateTotalSeconds() { ++_state.totalGameplayInSeconds; }
  void CheckForLevelComplete();
  [[nodiscard]] static bool IsPointerOnUI();
  void DetermineAvailableWeapons();
  void WeaponsOfEachType(int weaponLevel);
  // The end phase begins: the weapons panel takes presses, the kinds collected are unlocked.
  void EnableWeaponsButtons();
  // The end phase spends the weapons of a kind (WeaponType index): its count and label, the
  // label alone while a count-down animates it, and its button made unusable (not interactable,
  // the lock cover shown). An index outside the kinds is logged and changes nothing.
  void SetWeaponCount(int weaponIndex, int count);
  void ShowWeaponCount(int weaponIndex, int shown);
  void DisableWeaponButton(int weaponIndex);
  // The boss fight's arena: the power bar shrinks away and only the fight ground shows.
  void ShowBossArena();
  [[nodiscard]] int WeaponButtonCount() const { return static_cast<int>(_views.hud.weaponButtons.size()); }
  // The weapons panel gone at the end of the phase; the power bar and the best-try marker leave
  // with the hole phase.
  void HideWeaponsPanel();
  void HidePowerBars();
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

  // ---- Powerups and combos ----------------------------------------------------------------
  // The three powerups' effects, bound to their buttons' callbacks.
  void Powerup_Timer();
  void Powerup_Speed();
  void Powerup_Magnet();
  // Popup mode: the popup goes once all three powerups are taken.
  void CheckPowerupPanel();
  // The popup's close button, and every applied powerup.
  void PowerupPopupClosed();
  void EnablePowerupPopupCloseButton();
  void EnablePowerupComboCloseButton();
  // At scene start: the combo offer after the run of failed attempts this level needs.
  void CheckForPowerupCombo(int currentSession);
  // The combo's video button and its payout: all three powerups not taken yet.
  void Powerup_Combo();
  void PowerupComboSuccess();
  // The combo's close button.
  void PowerupComboClosed();

  // Permanent boosts of the hole (upgrades and skin perks).
  void UpgradePower();
  // The timer upgrade's callback: the time the purchase added joins the countdown at once.
  void UpgradeTimer();
  void UpdateTimerPerk(float perkValue);
  void UpdateSpeedPerk(float perkValue);
  // Gives every weapon of that level in the level the chosen skin.
  void UpdateSkin(int weaponLevel, int skinIndex);
  void ShowConfetti();

  // ---- Trial skins and special-level offers ----------------------------------------------
  // At scene start: places the level's trial skin pick-up, or keeps it hidden.
  void SetTrialSkin();
  // After a shop change: the shop picks its trial candidate again and the pick-up follows.
  void CheckTrialSkin();
  // The end screen's banner while the hole wears a trial skin: the offer to keep the skin for a
  // video; the banner opens again with these results once the player has answered.
  void ShowTrialSkinClaimPopup(int levelNumber, double coinsEarned, float multiplier, bool isWin,
                               double gemsEarned);
  void TrialSkinClaimClicked();
  // The video paid out: the skin is the player's (once, even after a decline).
  void TrialSkinRVCallback();
  void TrialSkinNoThanksClicked();
  void EnableTrialSkinNoThanksButton();
  // At scene start, on a boss level that needs a video first.
  void ShowBossLevelClaimPanel();
  void BossLevelClaimClicked();
  void BossLevelRVCallback();
  void BossLevelNoThanksClicked();
  void EnableNoThanksButton();
  // The announcements of a boss level (started by the boss battle) and of a bonus level.
  void AnimateBossLevelBanner();
  void AnimateBonusLevelBanner();
  // The home screen's gems-for-a-video button and its payout.
  void HomescreenGemRVClicked();
  void HomescreenGemRVCallback();

  // ---- Level end, revive and restart -----------------------------------------------------
  void GameOver(bool timeup);
  void LevelComplete();
  void ReviveClicked();
  void ReviveRVCallback();
  void ReviveGemsClicked();
  void ReviveNoThanksClicked();
  // The end phase's result. `gemsEarned`: the gems the run picked up, already paid to the gem
  // wallet; the end screen shows them.
  void ShowEndScreen(bool isWin, float delay, float multiplier, int gemsEarned = 0);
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
  friend struct testing::GameManagerAccess;  // tests set up and inspect the private records

  engine::Routine SceneStart();
  engine::Routine FinishSequence(bool timeup);
  engine::Routine ReviveOffer();
  engine::Routine Revive();
  engine::Routine LevelCompletedRoutine(float delay, float multiplier, int gemsEarned);
  engine::Routine LevelFailedRoutine(float delay, float multiplier);
  engine::Routine GrantCoinsRoutine(int64_t value);
  engine::Routine CheckIfRVIsAvailable();

  void StartStateFromTuning();
  void SetupHomeScreen(int session);
  // The powerup row or popup of this home screen, by session and remote values.
  void SetupPowerupOffer(int session);
  // Every modal of the home screen still open (play has started under it).
  void HideHomeScreenModals();
  // The time shown after `added` seconds joined it: texts, the fuel gauge's pulse and, with
  // `floatingText`, a "+Ns" that floats up from the timer.
  void ShowTimeGain(float added, bool floatingText);
  void FloatTimeGainText(float added);
  void CloseComboPanel();
  void SetupTimer();
  void CountSessions(int& session);
  void DecideBossLevel();
  void ScaleHoleProgression();
  void SizeHole();
  void HideHomeScreen();
  void PowerChanged(float totalPower);
  void StopListeningToHole();
  // One timer tick; `fromFrame` when the per-frame loop asked for it (see UpdateTimer).
  void TimerTick(bool fromFrame);
  void StartEverySecondTimer();
  void StopEverySecondTimer();
  void ShowTimerTexts(float value);
  void SetTimerFillColor(const engine::Color& color, float duration);
  void StartTimerFillTween(float from, float duration);
  void SetTimerFill(float value);
  void ChooseRewardsList();
  [[nodiscard]] int BaseReward() const;
  [[nodiscard]] bool RewardedVideoAvailable() const;
  // The end screen's banner with the results of the attempt; the trial skin offer comes first
  // while the hole wears a trial skin.
  void ShowEndBanner(int levelNumber, double coinsEarned, float multiplier, bool isWin, double gemsEarned);
  void OpenEndScreen(int levelNumber, int64_t coins, float multiplier, bool isWin, int gemsEarned);
  void CloseTrialSkinClaimPopup();
  void CloseBossLevelClaimPanel(bool claimed);

  GameManagerTuning _tuning;
  Managers _managers;
  State _state;
  GameViews _views;
  engine::Ref<PlayerController> _listenedHole;   // the hole whose power this manager follows
  engine::Signal<float>::Token _powerToken = 0;  // its listener there

  engine::RoutineHandle reviveRoutine;
  engine::RoutineHandle _finishRoutine;
  std::function<void()> currentRvCallback;  // what the video being shown pays
  bool _videoPending = false;               // a video was shown and has not paid out yet
  engine::TweenHandle _fillColorTween;      // the level timer fill's colour change
  engine::TweenHandle _fillAmountTween;     // the level timer fill running down
  bool _wonThisAttempt = false;
  engine::Ref<engine::GameObject> _trialPickup;  // the level's trial skin pick-up, hidden when the phase ends
  // The offers of this attempt: each is answered once, whatever order its events come in.
  bool _trialOfferOpen = false;  // the keep-the-skin offer is up and not yet answered
  bool _trialSkinKept = false;   // the trial skin was granted
  bool _bossClaimOpen = false;   // the boss claim is up and not yet answered
  LevelBanner _bossBanner;
  LevelBanner _bonusBanner;
};

}  // namespace pitmaw
