/*
 * Drives a level session from scene load to the end of the hole phase: it wires managers and
 * views, prepares the home screen, runs the level clock and announces when the required power is
 * reached. Configure and Awake set up the state, Start launches SceneStart, and only once that has
 * finished does Update accept the tap that leads to Play. Time then runs down through a
 * once-a-second tick or, while the hole is steered, through Update; both meet in TimerTick, which
 * calls GameOver at zero. The steps share _state, and gm points at the live instance.
 */
#include "game/session/GameManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layers.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/economy/WeaponsShop.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/DateTimeUtils.h"
#include "game/foundation/DevKeys.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/Utils.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelManager.h"
#include "game/hole/LevelMenuManager.h"
#include "game/hole/OnboardingManager.h"
#include "game/hole/PlayerController.h"
#include "game/rewards/ChestRewardHandler.h"
#include "game/rewards/DailyRewardsHandler.h"
#include "game/run/Weapon.h"
#include "game/services/Advert.h"
#include "game/services/RatingManager.h"
#include "game/session/GameManagerShared.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UIManager.h"

namespace pitmaw {

namespace {

constexpr float kNewSessionSeconds = 600;  // away this long (or more) starts a new play session
constexpr int kMaxReportedSessions = 99;   // session-started events stop after this many
constexpr float kRvPollSeconds = 3;        // seconds between two availability checks

const engine::Color kTimerGreen{0, 1, 0, 1};
const engine::Color kTimerYellow{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kTimerRed{1, 0, 0, 1};

}  // namespace

namespace session {

std::string DateTimeText(engine::SystemTime time) {
  // Whole seconds, UTC, in the form DateTimeUtils reads back ("MM/dd/yyyy HH:mm:ss").
  return fmt::format("{:%m/%d/%Y %H:%M:%S}", std::chrono::floor<std::chrono::seconds>(time));
}

std::string ProgressionName(int level) { return fmt::format("Level_{}", level); }

// Looked up on each call, so a missing UIManager gives null and a replaced one gives its own
// label, never a stale pointer.
engine::Text* LevelTimerText() { return UIManager::Instance ? UIManager::Instance->levelTimerText : nullptr; }

engine::Image* LevelTimerFill() {
  return UIManager::Instance ? UIManager::Instance->levelTimerFillImage : nullptr;
}

engine::Text* MenuTimerText(const MenuManager* menu) { return menu ? menu->timerText : nullptr; }

}  // namespace session

// ---- Creation ------------------------------------------------------------------------------

const GameManagerTuning& GameManager::Tuning() {
  // Before an instance has woken, callers get the default tuning instead of a null pointer. The
  // static is built once and shared by later calls.
  static const GameManagerTuning defaults;
  return gm ? gm->_tuning : defaults;
}

// Fills the state from the default tuning, so it is usable even before Configure repeats the step
// with the real values.
GameManager::GameManager() { StartStateFromTuning(); }
GameManager::~GameManager() = default;

// Takes over the scene's wiring. A hole, camera or menu given in `managers` wins over one that
// registered earlier, and a missing one keeps the earlier registration, so for these three it does
// not matter which comes first.
void GameManager::Configure(const GameManagerTuning& tuning, const Managers& managers, GameViews views) {
  _tuning = tuning;
  // The hole, the camera and the menu holder may have registered already.
  PlayerController* pc = managers.pc ? managers.pc : _managers.pc;
  CameraController* cam = managers.cam ? managers.cam : _managers.cam;
  MenuManager* menu = managers.ui ? managers.ui : _managers.ui;
  // The previously registered hole is put back before Register runs, because Register compares
  // against it: the same hole keeps its single listener, while a different one has the old
  // listener removed before the new is added.
  PlayerController* registered = _managers.pc;
  _managers = managers;
  _managers.pc = registered;
  if (pc) Register(*pc);
  _managers.cam = cam;
  _managers.ui = menu;
  _views = std::move(views);
  // Comes last because it reads _tuning. It also overwrites what was reported before, such as a
  // threshold from SetPlayerHoleSizeUpThreshold.
  StartStateFromTuning();
}

void GameManager::StartStateFromTuning() {
  _state.time = _state._totalTime = _tuning.time;
  _state.upgradeRequirement = _tuning.upgradeRequirement;
  _state.playerHoleSizeUpThreshold = _tuning.playerHoleSizeUpThreshold;
  _state.rewardsList = _tuning.rewardsList.empty() ? _tuning.rewardsList_v12 : _tuning.rewardsList;
  // There are at least kWeaponTypeCount totals, so every valid weapon kind has a slot even if the
  // tuned size is smaller; a larger tuned size is kept. assign also zeroes totals left from an
  // earlier call.
  _state.weaponWiseDamage.assign(
      static_cast<size_t>(std::max(_tuning.weaponWiseDamageSize, kWeaponTypeCount)), 0.0f);
}

// Registering the current hole again does nothing, so its power event does not gain a second
// listener. A different hole replaces the current one, which is unsubscribed first.
void GameManager::Register(PlayerController& hole) {
  if (_managers.pc == &hole) return;
  StopListeningToHole();
  _managers.pc = &hole;
  _listenedHole = engine::Ref<PlayerController>(&hole);
  // The listener captures this manager, so it has to be removed before the manager goes away.
  // OnDestroy and Unregister both do that through StopListeningToHole.
  _powerToken = hole.OnPowerChanged.AddListener([this](float total) { PowerChanged(total); });
}

// Only the current hole can take itself out, so a late call from a replaced hole leaves its
// successor connected.
void GameManager::Unregister(const PlayerController& hole) {
  if (_managers.pc != &hole) return;
  StopListeningToHole();
  _managers.pc = nullptr;
}

void GameManager::StopListeningToHole() {
  // The scene may have destroyed the hole first (its teardown order is not ours to choose).
  if (PlayerController* hole = _listenedHole.Get()) hole->OnPowerChanged.RemoveListener(_powerToken);
  _listenedHole.Reset();
  _powerToken = 0;
}

// The latest camera wins, and Unregister ignores any camera but the current one, so the old camera
// may leave after the new one has arrived.
void GameManager::Register(CameraController& camera) { _managers.cam = &camera; }

void GameManager::Unregister(const CameraController& camera) {
  if (_managers.cam == &camera) _managers.cam = nullptr;
}

// Here the first menu stays, unlike the camera: a second menu is ignored until the first has
// unregistered.
void GameManager::Register(MenuManager& menu) {
  if (!_managers.ui) _managers.ui = &menu;
}

void GameManager::Unregister(const MenuManager& menu) {
  if (_managers.ui == &menu) _managers.ui = nullptr;
}

void GameManager::Awake() {
  // The first instance to wake becomes the global one. OnDestroy clears the pointer only for its
  // owner, so destroying a duplicate does not take it away.
  if (!gm) gm = this;
  // Written only when the key is missing, so later launches keep the moment of the first one.
  if (!SaveManager::KeyExists(KEY_GAMEFIRSTLAUNCHTIME))
    SaveManager::SaveString(KEY_GAMEFIRSTLAUNCHTIME, session::DateTimeText(engine::Clock::Now()));
  GameSettings();
  _state.gameplayDuration = 0;
  _state.totalGameplayInSeconds = 0;
  InvokeRepeating(
      "UpdateTotalSeconds", [this] { UpdateTotalSeconds(); }, 1, 1);
}

void GameManager::Start() {
  // The transition screen covers the scene while SceneStart prepares it over several frames, and
  // SceneStart takes it away at its end.
  SetActive(_views.home._transitionScreen, true);
  StartRoutine(SceneStart());
}

void GameManager::OnDestroy() {
  StopListeningToHole();
  if (gm == this) gm = nullptr;
}

// ---- Reports of the other parts ------------------------------------------------------------

void GameManager::SetLevelKind(bool isLevel0, bool isBonusLevel) {
  // These flags have to be set before SceneStart resumes after its two frames, since the boss
  // choice, the hole size and the home screen branch on them.
  _state.isLevel0 = isLevel0;
  _state.isBonusLevel = isBonusLevel;
}

void GameManager::SetLevelPower(int maxLevelPower, int powerRequired) {
  _state.maxLevelPower = maxLevelPower;
  _state.powerRequiredForThisLevel = powerRequired;
  // Invoked after both numbers are stored, so a listener that reads the state back sees this
  // level's values.
  OnLevelPowerKnown.Invoke(powerRequired);
}

void GameManager::SetPlayerHoleSizeUpThreshold(float threshold) {
  // ScaleHoleProgression multiplies whatever is stored when SceneStart reaches it, so a threshold
  // set after that point stays unscaled.
  _state.playerHoleSizeUpThreshold = threshold;
}

void GameManager::CountWeaponPower(int weaponLevel, float power) {
  // Weapon levels start at 1 and the totals at 0: level 3 adds to slot 2, while level 0 gives
  // index -1 and is reported and dropped.
  const int index = weaponLevel - 1;
  if (index < 0 || index >= static_cast<int>(_state.weaponWiseDamage.size())) {
    engine::LogWarning(
        "GameManager::CountWeaponPower: weapon level {} is outside the {} power totals; not counted",
        weaponLevel, _state.weaponWiseDamage.size());
    return;
  }
  _state.weaponWiseDamage[static_cast<size_t>(index)] += power;
}

void GameManager::MarkRvUpgradeUsed() { _state.rvUpgradeUsed = true; }

void GameManager::PowerChanged(float totalPower) {
  // The flag is set before the confetti and the listeners run, so a power change raised from
  // inside them returns here and the target is not announced twice. Bonus levels have no target to
  // reach.
  if (_state.isBonusLevel || _state.targetPowerReached) return;
  // Reaching the requirement exactly is enough: with 500 required, 499.5 returns here and 500
  // passes.
  if (totalPower < static_cast<float>(_state.powerRequiredForThisLevel)) return;
  _state.targetPowerReached = true;
  ShowConfetti();
  OnTargetPowerReached.Invoke();
}

void GameManager::GameSettings() {
  engine::Application::targetFrameRate = 60;
  engine::Application::vSyncCount = 0;
  engine::Application::multiTouchEnabled = false;
  // Tall phones see more of the floor through a taller view: the main camera keeps the reference
  // screen's width at any shape (Camera::fitWidthAspect), so no step is added here.
  engine::Application::screenNeverSleeps = true;
  // The time scale is a global setting, so a slowed or stopped value set earlier ends here.
  engine::Time::SetTimeScale(1);
}

// ---- Scene start ---------------------------------------------------------------------------

engine::Routine GameManager::SceneStart() {
  // The level manager generates the level in frame 1 and collects its weapons in frame 2.
  co_await engine::NextFrame();
  co_await engine::NextFrame();

  // Both loads come before the first read of the values below, so the joystick, the buttons and
  // the boss rule are set from what was just loaded.
  if (ABTest::instance) ABTest::instance->LoadABTests();
  if (advert::instance) advert::instance->FetchABValues();
  const ABTestValues& ab = ABTest::Current();

  // The joystick wired in the scene comes first, then the hole's own. With neither, the step is
  // skipped.
  engine::Joystick* joystick = _managers.floatingJoystick
                                   ? _managers.floatingJoystick
                                   : (_managers.pc ? _managers.pc->floatingJoystick : nullptr);
  if (joystick)
    joystick->mode =
        ab.can_joystick_move ? engine::Joystick::Mode::Dynamic : engine::Joystick::Mode::Floating;

  SetActive(_views.home.homescreenGemRVButton, ab.homescreen_gem_rv);
  if (ab.homescreen_gem_rv) {
    SetText(_views.home.homescreenGemRVText, fmt::format("+{}", ab.homescreen_gems_rv_value));
    if (!_state.isLevel0) advert::SendRewardedSuggestion("HomescreenGemRV");
  }

  // DecideBossLevel divides by this frequency, so it has to be stored before that call.
  _state.bossLevelFrequency = ab.boss_frequency;
  _state.timerWhenMoving = ab.timer_when_moving;
  if (_managers.pc) _managers.pc->_hapticDelay = ab.haptics_delay;
  _state.powerupsAsPopup = ab.powerups_as_popup;
  if (_state.powerupsAsPopup) SetActive(_views.home.powerupPanel, false);

  DecideBossLevel();
  ScaleHoleProgression();

  _state.canCollectWeapons = true;
  const int level = CurrentLevel();
  if (_state.isBonusLevel) {
    SetActive(_views.hud.attackPowerSlider, false);
    SetActive(_views.hud.bestAttackPowerSlider, false);
    SetActive(_views.hud.bonusLevelText, true);
    SetText(_views.hud.bonusLevelText, fmt::format("LEVEL {}", level));
  }

  // The size override is applied once per save: the key marks it as done, so later starts do not
  // set the upgrade back. A sizeTestLevel of -1 switches it off. It comes before SizeHole, which
  // reads the upgrade's value.
  if (_tuning.sizeTestLevel != -1 && !SaveManager::KeyExists("Lala")) {
    if (_managers.sizeUpgrade) _managers.sizeUpgrade->SetTestValue(_tuning.sizeTestLevel);
    SaveManager::SaveInt("Lala", 1);
  }
  SizeHole();

  int sessionNumber = 0;
  // The number counted here decides what the home screen and the powerup combo show, so counting
  // comes before both.
  CountSessions(sessionNumber);
  SetupHomeScreen(sessionNumber);
  CheckForPowerupCombo(sessionNumber);

  SetupTimer();
  SetText(_views.hud.timerPowerupText,
          fmt::format("+{}{}", _tuning.timerPowerupValue, _tuning.isFuelBased ? "" : "s"));

  if (_managers.pc) _managers.pc->InitSkinPerks();
  // The level's trial pick-up, hidden when the phase ends.
  if (_managers.levelManager)
    _trialPickup = engine::Ref<engine::GameObject>(_managers.levelManager->TrialSkinPickup());
  SetTrialSkin();
  if (RatingManager::instance) RatingManager::instance->CheckForRating();

  SetActive(_views.hud.timerFillBar, !_tuning.isFuelBased);
  SetActive(_views.hud.fuelFillBar, _tuning.isFuelBased);

  co_await engine::Seconds(0.1f);

  SetActive(_views.home._transitionScreen, false);
  // The bonus banner waits for the rating prompt or the powerup popup to close.
  const bool ratingShown = RatingManager::instance && RatingManager::instance->ShouldShowPopup();
  if (_state.isBonusLevel && !ratingShown && !_state.isPowerupPopupShown) AnimateBonusLevelBanner();
  // Update returns at once until this is set, so no tap can start play while the scene is still
  // being prepared behind the transition screen.
  _state.canStartGameplay = true;
}

// Makes each level that is a multiple of bossLevelFrequency a boss level: with a frequency of 5,
// levels 5 and 10 qualify and 7 does not. A frequency below 1 turns bosses off, and because it is
// tested first the remainder is never taken by zero.
void GameManager::DecideBossLevel() {
  const ABTestValues& ab = ABTest::Current();
  const int level = CurrentLevel();
  // Level 0 teaches the game and always ends in the run (0 is a multiple of every frequency).
  const bool candidate = !_state.isBonusLevel && !_state.isLevel0 && _state.bossLevelFrequency >= 1 &&
                         level % _state.bossLevelFrequency == 0;
  if (!candidate) return;
  // Level 1 gets its boss without a video even when boss battles need one.
  if (level > 1 && ab.boss_battle_needs_rv) {
    // The decision is stored per level. The first visit records the level with its boss inactive
    // and shows the claim panel; a later visit to the same level only reads KEY_BOSSLEVELACTIVE,
    // so the offer is not repeated from here.
    if (SaveManager::LoadInt(KEY_CURRENTBOSSLEVEL, -1) == level) {
      _state.isBossLevel = SaveManager::LoadInt(KEY_BOSSLEVELACTIVE, 0) == 1;
    } else {
      SaveManager::SaveInt(KEY_CURRENTBOSSLEVEL, level);
      SaveManager::SaveInt(KEY_BOSSLEVELACTIVE, 0);
      _state.isBossLevel = false;
      ShowBossLevelClaimPanel();
    }
    return;
  }
  _state.isBossLevel = true;
}

// Scales the stored values in place, so a second call without a fresh StartStateFromTuning would
// scale them twice. The requirements are whole numbers and lose their fraction: 10 at a
// progression of 1.25 gives 12.5 and is stored as 12.
void GameManager::ScaleHoleProgression() {
  const float progression = ABTest::Current().hole_progression;
  _state.holeSizeupThresholdMultiplier = progression;
  _state.playerHoleSizeUpThreshold *= progression;
  for (int& requirement : _state.upgradeRequirement)
    requirement = static_cast<int>(progression * static_cast<float>(requirement));
}

void GameManager::SizeHole() {
  if (!_managers.pc || !_managers.sizeUpgrade) return;
  if (!_state.isBonusLevel) {
    _managers.pc->SetInitialScale(_managers.sizeUpgrade->GetValue());
    return;
  }
  // Bonus levels take the hole size from a table instead of the player's own upgrade, one entry
  // further every four levels. Level 4 gives 4 / 4 - 1 = 0, level 11 gives 1 and level 12 gives 2;
  // with three entries, level 40 gives 9 and is held at 2. Levels below 4 use the first entry.
  const int level = CurrentLevel();
  size_t k = 0;
  if (level >= 4 && !_tuning.bonusLevelHoleSizeLevels.empty())
    k = static_cast<size_t>(
        std::clamp(level / 4 - 1, 0, static_cast<int>(_tuning.bonusLevelHoleSizeLevels.size()) - 1));
  if (_tuning.bonusLevelHoleSizeLevels.empty()) {
    engine::LogWarning(
        "GameManager: bonusLevelHoleSizeLevels is empty; the bonus hole keeps the size upgrade's value");
    _managers.pc->SetInitialScale(_managers.sizeUpgrade->GetValue());
    return;
  }
  _managers.pc->SetInitialScale(_managers.sizeUpgrade->GetLevelValue(_tuning.bonusLevelHoleSizeLevels[k]));
}

// Keeps two counters. KEY_GAMESESSIONS grows on each call, so with each scene start, and is handed
// back through `session`; KEY_SESSION grows only after a long enough absence.
void GameManager::CountSessions(int& session) {
  session = SaveManager::LoadInt(KEY_GAMESESSIONS, 0) + 1;
  SaveManager::SaveInt(KEY_GAMESESSIONS, session);

  const engine::SystemTime now = engine::Clock::Now();
  // Without a stored logout time this stays 0, so a first launch does not count as a return. A
  // clock that was set back gives a negative value and ends the same way.
  double secondsAway = 0;
  if (SaveManager::KeyExists(KEY_LOGOUTTIME)) {
    const engine::DateTime logout =
        DateTimeUtils::ConvertFromString(SaveManager::LoadString(KEY_LOGOUTTIME, ""));
    secondsAway = std::chrono::duration<double>(now - logout.time).count();
  }
  // 599 seconds away continues the play session, 600 starts a new one.
  if (secondsAway < kNewSessionSeconds) return;
  const int playSession = SaveManager::LoadInt(KEY_SESSION, 0) + 1;
  SaveManager::SaveInt(KEY_SESSION, playSession);
  // The counter itself goes on growing past the limit; only the event stops.
  if (playSession <= kMaxReportedSessions)
    engine::Analytics::DesignEvent(fmt::format("Session:{}:Started", playSession), secondsAway);
  SaveManager::SaveInt("FirstSessionRV", 0);
}

// Picks one of four home screens: the level 0 tutorial, the first launch after it, the full
// screen, or a reduced one for the second session and for unfinished onboarding. The two shop
// flags collect the outcome along the way and are applied once at the end.
void GameManager::SetupHomeScreen(int session) {
  bool holeShop = true;
  bool weaponShop = true;
  SetActive(_views.home.upgradePanel, !_state.isBonusLevel);
  SetActive(_views.home._tutorialCanvas, false);
  SetActive(_views.home.fortuneWheelButton, false);
  SetActive(_views.home.chestRewardButton, false);

  if (_state.isLevel0) {
    SetActive(_views.grounds.level0Ground, true);
    SetActive(_views.grounds.levelGround, false);
    SetActive(_views.hud.coinCounter, false);
    SetActive(_views.hud.gemCounter, false);
    SetActive(_views.hud.zoomButton, false);
    SetActive(_views.home.upgradePanel, false);
    SetActive(_views.home.powerupPanel, false);
    SetActive(_views.home.powerupPopup, false);
    holeShop = weaponShop = false;
    SetActive(_views.home._firstTutorialSetup, true);
    SetActive(_views.home._firstTutorialCanvas, true);
    SetActive(_views.hud.timerTransform, false);
    engine::Analytics::DesignEvent("GameLaunched", 0);
  } else {
    const bool highestAboveOne = LevelManager::GetMaxUnlockedLevel() > 1;
    OnboardingManager* onboarding = _managers.onboardingManager;
    const bool onboardingDone = !onboarding || onboarding->IsOnboardingDone();
    // A missing key counts as a first launch. It is cleared here, so this branch is taken once per
    // save, at the first scene start outside level 0.
    if (SaveManager::LoadInt("IsFirstLaunch", 1) == 1) {
      SetActive(_views.home.powerupPanel, false);
      SetActive(_views.home.powerupPopup, false);
      holeShop = weaponShop = false;
      SaveManager::SaveInt("IsFirstLaunch", 0);
    } else if (session != 2 && onboardingDone) {
      if (_managers.dailyRewardHandler) _managers.dailyRewardHandler->Init(false);
      SetActive(_views.home.fortuneWheelButton, true);
      SetActive(_views.home.upgradePanel, !_state.isBonusLevel);
      SetupPowerupOffer(session);
      if (onboarding && session == ABTest::Current().powerup_onboarding) onboarding->ShowPowerupOnboarding();
      holeShop = SaveManager::LoadInt("UnlockPlays", 0) > 2;
      weaponShop = highestAboveOne;
      SetActive(_views.home._tutorialCanvas, false);
    } else {
      SetActive(_views.home.upgradePanel, !_state.isBonusLevel);
      SetActive(_views.home.powerupPanel, false);
      SetActive(_views.home.powerupPopup, false);
      holeShop = false;
      weaponShop = highestAboveOne;
      SetActive(_views.home._tutorialCanvas, false);
    }
    if (onboarding) onboarding->CheckForOnboarding();
    // The chest is offered while every key it needs is held.
    ChestRewardHandler* chest = _managers.chestRewardHandler;
    SetActive(_views.home.chestRewardButton, chest && chest->HasAllKeys());
  }
  SetActive(_views.home.holeSkinShopButton, holeShop);
  SetActive(_views.home.weaponShopButton, weaponShop);
  // The state keeps the decision itself: Play and HideHomeScreen later hide both buttons but leave
  // these flags as they are.
  _state.canShopShop = holeShop;
  _state.canShowWeaponShop = weaponShop;
}

void GameManager::SetupTimer() {
  // The timer upgrade's value replaces the tuned time when that upgrade is wired.
  const float value = _managers.timerUpgrade ? _managers.timerUpgrade->GetValue() : _state.time;
  // All three start equal and then part: `time` counts down, _totalTime stays as the measure for
  // the bar and the warnings, and _tempTime follows `time` in whole steps.
  _state.time = _state._totalTime = _state._tempTime = value;
  if (_tuning.isFuelBased) {
    SetText(session::LevelTimerText(), FormatFuel(value));
    SetText(_views.hud.fuelText, FormatFuel(value));
    if (_views.hud.fuelSlider) {
      // The slider spans the upgrade's highest value, not the current one, so a start value of 30
      // with a maximum of 60 shows a half-full gauge.
      _views.hud.fuelSlider->maxValue =
          _managers.timerUpgrade ? _managers.timerUpgrade->GetMaxValue() : value;
      _views.hud.fuelSlider->SetValue(value);
    }
    for (engine::GameObject* image : _views.hud.timerImages) SetActive(image, false);
    for (engine::GameObject* image : _views.hud.fuelImages) SetActive(image, true);
  } else {
    SetText(session::LevelTimerText(), FormatTime(value));
  }
}

// ---- Play and the per-frame loop -----------------------------------------------------------

void GameManager::Play() {
  // Taken again from the current time, so the first steering tick comes after a full unit even if
  // `time` was changed since SetupTimer.
  _state._fuelTime = _state._tempTime = _state.time;
  SetActive(_views.home.gameStartBlocker, false);
  engine::Analytics::DesignEvent("GamePlay_Started", _state.totalGameplayInSeconds);
  SetActive(_views.home.gemPlusButton, false);
  SetActive(_views.home.homescreenGemRVButton, false);
  SetActive(_views.home.fortuneWheelButton, false);
  SetActive(_views.home.chestRewardButton, false);
  if (_managers.chestRewardHandler) _managers.chestRewardHandler->DisablePanelOpening();

  // A second Play (a button and a tap in one frame) must not run the counters twice as fast.
  CancelInvoke("UpdateGameplayDuration");
  InvokeRepeating(
      "UpdateGameplayDuration", [this] { UpdateGameplayDuration(); }, 1, 1);

  // Update sets this before it calls Play, but a button or script calls Play directly, so it is
  // set here too. Otherwise the next tap would start the level again.
  _state.started = true;
  SetActive(_views.home.startPanel, false);
  SetActive(_views.home.upgradePanel, false);
  SetActive(_views.home._tutorialCanvas, false);
  SetActive(_views.home.settingsButton, false);
  SetActive(_views.hud.restartButton, !_state.isLevel0);
  SetActive(_views.home.levelMenuButton, false);
  SetActive(_views.home.holeSkinShopButton, false);
  SetActive(_views.home.weaponShopButton, false);
  for (engine::GameObject* object : _views.home.objectsToDisable) SetActive(object, false);
  // The images let go of their textures before the render textures are released, so none of them
  // still refers to a released one.
  for (engine::RawImage* image : _views.home.rawImages)
    if (image) image->texture = 0;
  for (engine::RenderTexture* texture : _views.home.renderTexs)
    if (texture) texture->Release();

  if (!ABTest::Current().can_show_powerups) SetActive(_views.home.powerupPanel, false);
  SetActive(_views.home.powerupPopup, false);
  // Read after the line that may hide the panel, so it records whether powerups are really on show
  // in this run.
  _state._arePowerupsActive = _views.home.powerupPanel && _views.home.powerupPanel->activeSelf();
  HideHomeScreenModals();

  if (_managers.onboardingManager) _managers.onboardingManager->IncrementSessionsWithoutUpgrade();

  // With timerWhenMoving the counting is left to Update, and level 0 has no countdown. Otherwise
  // the bar runs from full to empty in one smooth tween over the whole time, while the ticks drive
  // the text and the warnings.
  if (!_state.timerWhenMoving && !_state.isLevel0) {
    StartEverySecondTimer();
    StartTimerFillTween(1, _state.time);
  }
  UpgradePower();
  if (_state.canEnableMagnet && _managers.pc) _managers.pc->EnableMagnet();
}

void GameManager::Update() {
  using engine::Input;
  using engine::Key;
  if (!_state.canStartGameplay) return;
  if (DevKeys::Held(Key::R)) RestartGame();

  if (!_state.started) {
    // A tap on a video playing over the home screen belongs to the video.
    const bool videoShowing = engine::RewardedVideoService::Instance().isShowing();
    if (Input::GetMouseButtonDown(0) && !IsPointerOnUI() && !videoShowing) {
      engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Start,
                                          session::ProgressionName(CurrentLevel()));
      _state.started = true;
      Play();
    }
    // When the tap above has just started play, the same frame goes on into the timer code below.
    if (!_state.started) return;
  }
  if (_state.gameOver) return;

  // Holds during the first second of the countdown: with 30 in total, while more than 29 is left.
  if (_state.time > _state._totalTime - 1) {
    if (engine::Text* menuTimer = session::MenuTimerText(_managers.ui)) {
      if (engine::Transform* parent = menuTimer->transform().parent()) parent->gameObject().SetActive(true);
    }
  }

  // From here on time is taken off only while the player steers, in fuel mode and with
  // timerWhenMoving alike. Level 0 goes through the same steps but loses no time.
  const bool steering = _managers.pc && _managers.pc->isInteracting;
  if (_tuning.isFuelBased && steering) {
    if (!_state.isLevel0) _state.time -= engine::Time::deltaTime();
    if (_views.hud.fuelSlider) _views.hud.fuelSlider->SetValue(_state.time);
    SetText(_views.hud.fuelText, FormatFuel(std::clamp(_state.time, 0.0f, 9999.0f)));
  } else {
    // No time passes in this frame: either the repeating tick does the counting or the hole is not
    // being steered. Returning here keeps the tick check below from running.
    if (!_state.timerWhenMoving || !steering) {
      if (DevKeys::Held(Key::Space)) {
        GameOver(true);
        StopEverySecondTimer();
      }
      return;
    }
    if (!_state.isLevel0) _state.time -= engine::Time::deltaTime();
    if (engine::Image* fill = session::LevelTimerFill()) {
      // Only the fill's own tween: the warning colour may be changing at the same time.
      _fillAmountTween.Kill();
      // ReMap turns the time left into a share of the bar, so 15 of 60 gives 0.25. The short tween
      // smooths the step from frame to frame.
      _fillAmountTween =
          engine::DOFillAmount(*fill, Utils::ReMap(_state.time, 0, _state._totalTime, 0, 1), 0.05f)
              .SetEase(engine::Ease::Linear);
    }
  }

  // _tempTime follows `time` in steps of one. Starting from 30, the first tick comes when `time`
  // drops below 29 and sets _tempTime to 29, the next when it drops below 28. The second test ends
  // the level as soon as time is used up, without waiting for a full step.
  if (_state._tempTime - _state.time > 1 || _state.time <= 0) {
    _state._tempTime -= 1;
    TimerTick(true);
  }
  if (DevKeys::Held(Key::Space)) {
    GameOver(true);
    StopEverySecondTimer();
  }
}

void GameManager::StartEverySecondTimer() {
  // Cancelling first leaves a single timer however often this is called.
  CancelInvoke("UpdateTimer");
  // The first tick comes without a delay and shows the time before taking one off. With 30
  // seconds, the tick at second 0 shows 30 and the one at second 30 finds 0 and ends the phase,
  // together with the bar's 30-second tween.
  InvokeRepeating(
      "UpdateTimer", [this] { UpdateTimer(); }, 0, 1);
}

void GameManager::StopEverySecondTimer() { CancelInvoke("UpdateTimer"); }

// Runs on each tick and not just at the start, so a home screen element switched on during play is
// gone again by the next one.
void GameManager::HideHomeScreen() {
  SetActive(_views.home.startPanel, false);
  SetActive(_views.home.upgradePanel, false);
  SetActive(_views.home._tutorialCanvas, false);
  SetActive(_views.home.holeSkinShopButton, false);
  SetActive(_views.home.weaponShopButton, false);
  SetActive(_views.home.levelMenuButton, false);
  SetActive(_views.home.gemPlusButton, false);
  SetActive(_views.home.fortuneWheelButton, false);
  if (!ABTest::Current().can_show_powerups) SetActive(_views.home.powerupPanel, false);
}

void GameManager::HideHomeScreenModals() {
  // Each modal takes every tap over it, so play starts under one only through Play itself (a
  // button, a script); none may stay up over the hole phase.
  for (engine::GameObject* modal : _views.home.modals) SetActive(modal, false);
  SetActive(_views.home.powerupPopup, false);
  SetActive(_views.home.powerupComboPanel, false);
  SetActive(_views.banners.bossLevelClaimPanel, false);
  // Delayed calls of these modals may still be waiting; they are cancelled so that they do not
  // fire after the modals are gone.
  CancelInvoke("EnablePowerupPopupCloseButton");
  CancelInvoke("EnablePowerupComboCloseButton");
  CancelInvoke("EnableNoThanksButton");
}

void GameManager::ShowTimerTexts(float value) {
  if (_tuning.isFuelBased) {
    SetText(session::LevelTimerText(), FormatFuel(value));
    SetText(_views.hud.fuelText, FormatFuel(value));
  } else {
    SetText(session::LevelTimerText(), FormatTime(value));
  }
}

void GameManager::UpdateTimer() { TimerTick(false); }

// Serves both countdowns: `fromFrame` tells a tick caused by steering from the repeating one. It
// shows the time, moves the warnings up or down, ends the phase at zero and last of all counts the
// second.
void GameManager::TimerTick(bool fromFrame) {
  HideHomeScreen();
  // A steered clock shows _tempTime, because FormatTime cuts fractions off: with `time` at 28.98
  // and _tempTime at 29 the text reads 0:29 and not 0:28.
  ShowTimerTexts(_tuning.isFuelBased || !_state.timerWhenMoving ? _state.time : _state._tempTime);

  // Warnings: yellow below 60 % of the time, red and pulsing in the last 30 % (10 s at most).
  const float warn = std::min(0.3f * _state._totalTime, 10.0f);
  // With 60 seconds in total the limit is 10, since 18 is capped; with 20 it is 6. The first two
  // tests take a warning back when time has risen again, and the next two raise one. The flags
  // make each change run when its limit is crossed and not on every tick.
  if (_state.time > warn && _state.isTimerBeeping) {
    _state.isTimerBeeping = false;
    if (_views.hud.timerTransform) {
      // The pulse loops without end, so it has to be stopped before the scale can return to 1.
      engine::DOKill(*_views.hud.timerTransform);
      engine::DOScale(*_views.hud.timerTransform, 1.0f, 0.1f);
    }
    SetTimerFillColor(kTimerYellow, 0.1f);
  }
  if (_state.time > 0.6f * _state._totalTime && _state.hasColorChanged) {
    _state.hasColorChanged = false;
    SetTimerFillColor(kTimerGreen, 0.1f);
  }
  if (_state.time <= warn && !_state.isTimerBeeping) {
    _state.isTimerBeeping = true;
    if (_views.hud.timerTransform)
      engine::DOScale(*_views.hud.timerTransform, 1.08f, 0.1f)
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1, engine::LoopType::Yoyo);
    SetTimerFillColor(kTimerRed, 0.5f);
  }
  if (_state.time <= 0.6f * _state._totalTime && !_state.hasColorChanged) {
    _state.hasColorChanged = true;
    SetTimerFillColor(kTimerYellow, 0.5f);
  }

  if (_state.time <= 0) {
    // Read before DisableMagnet, since afterwards the hole may no longer tell whether the magnet
    // was on.
    _state.wasMagnetActive = _managers.pc && _managers.pc->isMagnetActive;
    if (_managers.pc) _managers.pc->DisableMagnet();
    SetActive(_views.home.powerupPanel, false);
    if (_tuning.isFuelBased) {
      // Written as a fixed text because steering can push the time slightly below zero, and -0.02
      // would be shown as "-0.0".
      SetText(session::LevelTimerText(), "0.0");
      SetText(_views.hud.fuelText, "0.0");
    } else {
      SetText(session::LevelTimerText(), FormatTime(0));
    }
    SetTimerFill(0);
    GameOver(true);
    StopEverySecondTimer();
  }
  // Only the every-second tick counts a second down. A tick that steering triggered in fuel
  // mode is a display refresh: taking a unit there too would trigger the next tick at once and
  // empty the gauge within a few frames.
  if (!_state.timerWhenMoving && !fromFrame) _state.time -= 1;
}

void GameManager::SetTimerFillColor(const engine::Color& color, float duration) {
  engine::Image* fill = session::LevelTimerFill();
  if (!fill) return;
  // One colour change at a time: the latest warning wins.
  _fillColorTween.Kill();
  _fillColorTween = engine::DOColor(*fill, color, duration);
}

void GameManager::StartTimerFillTween(float from, float duration) {
  engine::Image* fill = session::LevelTimerFill();
  if (!fill) return;
  // The running tween is stopped before the jump to `from`, or it could write its own amount over
  // the new one.
  _fillAmountTween.Kill();
  fill->SetFillAmount(from);
  _fillAmountTween = engine::DOFillAmount(*fill, 0, duration).SetEase(engine::Ease::Linear);
}

void GameManager::SetTimerFill(float value) {
  engine::Image* fill = session::LevelTimerFill();
  if (!fill) return;
  // Without stopping the tween, the bar would move on from the value set here.
  _fillAmountTween.Kill();
  fill->SetFillAmount(value);
}

// Cuts fractions off instead of rounding: 75.9 gives "1:15" and 59.99 gives "0:59". Minutes do not
// turn into hours, so 3600 gives "60:00".
std::string GameManager::FormatTime(float seconds) {
  // Shown time never goes below zero (the moving-only timer can overshoot within a frame).
  const float t = std::max(seconds, 0.0f);
  const int minutes = static_cast<int>(t / 60);
  const int secs = static_cast<int>(std::fmod(t, 60.0f));
  return fmt::format("{}:{:02}", minutes, secs);
}

std::string GameManager::FormatFuel(float value) { return fmt::format("{:.1f}", value); }

void GameManager::CheckForLevelComplete() {
  if (!_managers.levelManager) return;
  // The level is complete when no entry of `weapons` refers to a weapon any more; an empty list
  // counts as complete too. GameOver gets false here and true when time runs out.
  const bool anyLeft =
      std::any_of(_managers.levelManager->weapons.begin(), _managers.levelManager->weapons.end(),
                  [](const auto& weapon) { return static_cast<bool>(weapon); });
  if (anyLeft) return;
  GameOver(false);
  StopEverySecondTimer();
}

bool GameManager::IsPointerOnUI() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  // Only objects on this layer hold back the tap that starts play; a tap on other UI does not
  // count as a hit. If the layer is unknown, nothing counts.
  const int layer = engine::Layers::NameToLayer("UpgradeButton");
  if (layer < 0) return false;
  static std::vector<engine::RaycastResult> hits;  // reused: no allocation per tap after the first
  events->RaycastAll(engine::Input::mousePosition(), hits);
  return std::any_of(hits.begin(), hits.end(), [layer](const engine::RaycastResult& hit) {
    return hit.gameObject && hit.gameObject->layer() == layer;
  });
}

// ---- Weapon bookkeeping --------------------------------------------------------------------

void GameManager::DetermineAvailableWeapons() {
  // A kind is present when at least one weapon of it in totalWeapons still exists. Weapon level 1
  // belongs to slot 0, and buttons beyond the known kinds are hidden.
  std::array<bool, kWeaponTypeCount> present{};
  if (_managers.levelManager) {
    for (const auto& ref : _managers.levelManager->totalWeapons) {
      const Weapon* weapon = ref.Get();
      if (weapon && IsValidWeaponIndex(weapon->level - 1))
        present[static_cast<size_t>(weapon->level - 1)] = true;
    }
  }
  for (size_t i = 0; i < _views.hud.weaponButtons.size(); ++i)
    SetActive(_views.hud.weaponButtons[i], i < present.size() && present[i]);
}

void GameManager::WeaponsOfEachType(int weaponLevel) {
  if (!IsValidWeaponIndex(weaponLevel - 1)) {
    engine::LogWarning("GameManager::WeaponsOfEachType: weapon level {} is outside 1 ... {}; not counted",
                       weaponLevel, kWeaponTypeCount);
    return;
  }
  // Adds one weapon of this level to the count; the level starts at 1, the slot at 0.
  _state.weaponsCount[static_cast<size_t>(weaponLevel - 1)] += 1;
  // The labels come from the scene and need not match the number of kinds, so the shorter list
  // sets the limit.
  const size_t labels = std::min(_views.hud.weaponCount.size(), _state.weaponsCount.size());
  for (size_t i = 0; i < labels; ++i)
    SetText(_views.hud.weaponCount[i], fmt::format("{}", _state.weaponsCount[i]));
}

void GameManager::EnableWeaponsButtons() {
  SetActive(_views.hud.weaponsPanel, true);
  // During play the panel lets the finger through to the joystick; now its buttons are held.
  if (_views.hud.weaponsPanel)
    if (auto* group = _views.hud.weaponsPanel->GetComponent<engine::CanvasGroup>())
      group->blocksRaycasts = true;
  WeaponsShop* shop = _managers.weaponShopManager;
  if (shop) shop->LoadSets(false);
  const size_t count = std::min(_views.hud.weaponButtons.size(), _state.weaponsCount.size());
  for (size_t i = 0; i < count; ++i) {
    // Each kind's icon in the style the weapon shop has chosen for it.
    if (engine::Image* icon =
            i < _views.hud.weaponButtonIcons.size() ? _views.hud.weaponButtonIcons[i] : nullptr) {
      // The shop numbers its kinds from 1, so i = 2 asks for kind 3. An empty name leaves the icon
      // as it is.
      const std::string name = shop ? shop->ActiveIconOf(static_cast<int>(i) + 1) : std::string();
      if (!name.empty()) icon->SetSprite(name);
    }
    engine::Button* button = _views.hud.weaponButtons[i];
    // A kind with no weapons keeps its button and lock cover as they were; only kinds with a count
    // are opened.
    if (!button || _state.weaponsCount[i] == 0) continue;
    button->interactable = true;
    // The fifth child is the lock cover.
    if (engine::Transform* cover = button->transform().GetChild(4)) cover->gameObject().SetActive(false);
  }
}

// Takes an index from 0, unlike WeaponsOfEachType, which takes a level from 1. A negative count is
// stored as 0, and the label shows the stored value.
void GameManager::SetWeaponCount(int weaponIndex, int count) {
  if (!IsValidWeaponIndex(weaponIndex)) {
    engine::LogWarning("GameManager::SetWeaponCount: kind {} is outside 0 ... {}; nothing changes",
                       weaponIndex, kWeaponTypeCount - 1);
    return;
  }
  _state.weaponsCount[static_cast<size_t>(weaponIndex)] = std::max(count, 0);
  ShowWeaponCount(weaponIndex, _state.weaponsCount[static_cast<size_t>(weaponIndex)]);
}

// Changes the label only. The stored count stays, so a caller can show a different number for a
// while.
void GameManager::ShowWeaponCount(int weaponIndex, int shown) {
  if (!IsValidWeaponIndex(weaponIndex)) return;
  const auto k = static_cast<size_t>(weaponIndex);
  if (k < _views.hud.weaponCount.size()) SetText(_views.hud.weaponCount[k], fmt::format("{}", shown));
}

void GameManager::DisableWeaponButton(int weaponIndex) {
  if (!IsValidWeaponIndex(weaponIndex)) {
    engine::LogWarning("GameManager::DisableWeaponButton: kind {} is outside 0 ... {}; nothing changes",
                       weaponIndex, kWeaponTypeCount - 1);
    return;
  }
  const auto k = static_cast<size_t>(weaponIndex);
  engine::Button* button = k < _views.hud.weaponButtons.size() ? _views.hud.weaponButtons[k] : nullptr;
  if (!button) return;
  // Reverses what EnableWeaponsButtons did for this kind: the button is locked and its cover
  // returns, while the count stays untouched.
  button->interactable = false;
  if (engine::Transform* cover = button->transform().GetChild(4)) cover->gameObject().SetActive(true);
}

void GameManager::ShowBossArena() {
  if (engine::RectTransform* holder = _views.hud.progressBarHolder)
    engine::DOScale(*holder, 0.0f, 0.5f).SetEase(engine::Ease::InBack);
  // Both floors are switched off, so the caller need not know whether level 0 or a normal level
  // was being played.
  SetActive(_views.grounds.levelGround, false);
  SetActive(_views.grounds.level0Ground, false);
  SetActive(_views.grounds.fightGround, true);
}

void GameManager::HideWeaponsPanel() { SetActive(_views.hud.weaponsPanel, false); }

void GameManager::HidePowerBars() {
  SetActive(_views.hud.attackPowerSlider, false);
  SetActive(_views.hud.bestAttackPowerSlider, false);
  SetActive(_views.hud.attackPowerCurrentValue, false);  // the bar's value goes with it
}

// The result points into _tuning.weaponData, so it is valid only until Configure replaces the
// tuning. Of several entries with the same type the first is used, and null means there is none.
const std::string* GameManager::FetchWeaponByType(WeaponType type) const {
  for (const WeaponData& entry : _tuning.weaponData)
    if (entry.type == type) return &entry.weaponPrefab;
  return nullptr;
}

void GameManager::UpdateSkin(int weaponLevel, int skinIndex) {
  if (!_managers.levelManager) return;
  // References to weapons that no longer exist give null and are skipped.
  for (const auto& ref : _managers.levelManager->totalWeapons)
    if (Weapon* weapon = ref.Get(); weapon && weapon->level == weaponLevel) weapon->AssignSkin(skinIndex);
}

// ---- Rewarded videos and analytics ---------------------------------------------------------

bool GameManager::RewardedVideoAvailable() const {
  // ShowRV relies on the first test here when it uses advert::instance without checking it again.
  return advert::instance && engine::RewardedVideoService::Instance().IsRewardedVideoAvailable();
}

void GameManager::ShowRV(std::function<void()> callback, const std::string& placementID) {
  if (RewardedVideoAvailable()) {
    // The callback and the flag are stored before the video is requested, so a reward reported
    // from within that call already finds them in place.
    currentRvCallback = std::move(callback);
    _videoPending = true;
    advert::instance->showRewardedAd(placementID);
    return;
  }
  // With no video available the callback is dropped, not kept for later: listeners hear of it now
  // and again when CheckIfRVIsAvailable finds one, and the player has to ask anew.
  OnRVAvailabiltyChanged.Invoke();
  StartRoutine(CheckIfRVIsAvailable());
}

void GameManager::RVSuccessCallback() {
  // One payout per video shown: a repeated reward event must not grant twice.
  if (!_videoPending) {
    engine::LogWarning("GameManager::RVSuccessCallback: no video is waiting for its reward; ignored");
    return;
  }
  // Cleared before the callback runs. If the callback asks for another video, ShowRV sets the flag
  // again, and clearing it afterwards would lose that video's reward.
  _videoPending = false;
  if (!currentRvCallback) return;
  // A copy: the callback may ask for the next video and replace the slot while it runs.
  const std::function<void()> callback = currentRvCallback;
  callback();
}

engine::Routine GameManager::CheckIfRVIsAvailable() {
  while (!RewardedVideoAvailable()) co_await engine::RealSeconds(kRvPollSeconds);
  // Reached only once a video is available, so each routine reports the change a single time and
  // ends.
  OnRVAvailabiltyChanged.Invoke();
}

void GameManager::TrackResourceEvent(engine::ResourceFlow flowType, const std::string& currency,
                                     double amount, const std::string& itemType, const std::string& itemId) {
  engine::Analytics::ResourceEvent(flowType, currency, amount, itemType, itemId);
}

void GameManager::updateUpgradeVisuals() {
  if (_managers.timerUpgrade) _managers.timerUpgrade->UpdateVisuals();
  if (_managers.sizeUpgrade) _managers.sizeUpgrade->UpdateVisuals();
  if (_managers.powerUpgrade) _managers.powerUpgrade->UpdateVisuals();
}

// ---- Smaller services ----------------------------------------------------------------------

void GameManager::CameraTransitionLocal(engine::Transform* target, float duration) {
  engine::Camera* main = engine::Camera::main();
  if (!main || !target) return;
  engine::Transform& camera = main->transform();
  // Earlier tweens on the camera are stopped, as two of them would pull the same transform towards
  // different places.
  engine::DOKill(camera);
  // The target's local values are read once, at the start, and used as the camera's own. The
  // camera therefore ends up at the target's place only if both have the same parent space.
  engine::DOLocalMove(camera, target->localPosition(), duration).SetEase(engine::Ease::OutQuad);
  engine::DOLocalRotate(camera, target->localEulerAngles(), duration).SetEase(engine::Ease::OutQuad);
}

void GameManager::FirstTutorialOkayClicked() {
  if (_views.home._firstTutorialCanvas) {
    engine::GameObject* canvas = &_views.home._firstTutorialCanvas->gameObject();
    engine::GameObject* setup = _views.home._firstTutorialSetup;
    // The setup objects stay until the fade is complete and then go together with the canvas.
    // Without a canvas there is nothing to fade, so they are hidden at once.
    engine::DOFade(*_views.home._firstTutorialCanvas, 0, 0.2f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([canvas, setup] {
          canvas->SetActive(false);
          SetActive(setup, false);
        });
  } else {
    SetActive(_views.home._firstTutorialSetup, false);
  }
  // The next tutorial canvas does not wait for the fade, so the two overlap for 0.2 seconds.
  SetActive(_views.home._tutorialCanvas, true);
}

void GameManager::AddTestMoney(int value) {
  if (_managers.coinManager) _managers.coinManager->UpdateCurrency(value, true, false, false);
}

void GameManager::ShowConfetti() {
  engine::ParticleSystem* confetti = _views.banners.confettiFx;
  if (!confetti) return;
  // Bonus levels float their confetti down slowly.
  if (_state.isBonusLevel) confetti->gravityModifier = 0.025f;
  confetti->gameObject().SetActive(true);
  confetti->Play();  // a second show bursts again
}

// ---- Shared queries ------------------------------------------------------------------------

int GameManager::CurrentLevel() const {
  // The level being played can differ from the highest one unlocked, so the level manager's number
  // comes first and the saved one only stands in when there is no manager.
  return _managers.levelManager ? _managers.levelManager->level : LevelManager::GetMaxUnlockedLevel();
}

// With nothing stored, this counts as the first attempt.
int GameManager::LevelAttempts() const { return SaveManager::LoadInt(KEY_LEVELATTEMPTS, 1); }

float GameManager::TotalPower() const { return _managers.pc ? _managers.pc->TotalPower() : 0.0f; }

bool GameManager::IsCustomLevel() const {
  return _managers.levelManager && _managers.levelManager->isCustomLevel;
}

int GameManager::PercentOfRequiredPower() const {
  // Also keeps the division below from dividing by zero while no requirement has been set.
  if (_state.powerRequiredForThisLevel <= 0) return 0;
  // Cuts the fraction off and has no upper limit: 150 of 400 gives 37, and 600 of 400 gives 150.
  return static_cast<int>(100.0f * TotalPower() / static_cast<float>(_state.powerRequiredForThisLevel));
}

}  // namespace pitmaw
