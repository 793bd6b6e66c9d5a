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
#include "game/foundation/ABTest.h"
#include "game/foundation/DateTimeUtils.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/Utils.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelManager.h"
#include "game/hole/LevelMenuManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/Weapon.h"
#include "game/services/Advert.h"
#include "game/session/GameManagerShared.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UIManager.h"

namespace pitmaw {

using session::SetActive;
using session::SetText;
using session::Values;

namespace {

constexpr float kNewSessionSeconds = 600;  // away this long (or more) starts a new play session
constexpr int kMaxReportedSessions = 99;   // session-started events stop after this many
constexpr float kRvPollSeconds = 3;        // seconds between two availability checks

const engine::Color kTimerGreen{0, 1, 0, 1};
const engine::Color kTimerYellow{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kTimerRed{1, 0, 0, 1};

}  // namespace

namespace session {

const ABTestValues& Values() {
  static const ABTestValues defaults;
  return ABTest::instance ? static_cast<const ABTestValues&>(*ABTest::instance) : defaults;
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void SetActive(engine::Component* component, bool active) {
  if (component) component->gameObject().SetActive(active);
}

void SetText(engine::Text* text, std::string_view value) {
  if (text) text->SetText(value);
}

std::string DateTimeText(engine::SystemTime time) {
  // Whole seconds, UTC, in the form DateTimeUtils reads back ("MM/dd/yyyy HH:mm:ss").
  return fmt::format("{:%m/%d/%Y %H:%M:%S}", std::chrono::floor<std::chrono::seconds>(time));
}

std::string ProgressionName(int level) { return fmt::format("Level_{}", level); }

engine::Text* LevelTimerText() { return UIManager::Instance ? UIManager::Instance->levelTimerText : nullptr; }

engine::Image* LevelTimerFill() {
  return UIManager::Instance ? UIManager::Instance->levelTimerFillImage : nullptr;
}

engine::Text* MenuTimerText(const MenuManager* menu) { return menu ? menu->timerText : nullptr; }

}  // namespace session

// ---- Creation ------------------------------------------------------------------------------

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Awake() {
  if (!gm) gm = this;
  if (!SaveManager::KeyExists(KEY_GAMEFIRSTLAUNCHTIME))
    SaveManager::SaveString(KEY_GAMEFIRSTLAUNCHTIME, session::DateTimeText(engine::Clock::Now()));
  GameSettings();
  gameplayDuration = 0;
  totalGameplayInSeconds = 0;
  _totalTime = time;
  InvokeRepeating(
      "UpdateTotalSeconds", [this] { UpdateTotalSeconds(); }, 1, 1);
  SetActive(_transitionScreen, true);
}

void GameManager::Start() { StartRoutine(SceneStart()); }

void GameManager::OnDestroy() {
  if (gm == this) gm = nullptr;
}

void GameManager::GameSettings() {
  engine::Application::targetFrameRate = 60;
  engine::Application::vSyncCount = 0;
  engine::Application::multiTouchEnabled = false;
  // Tall phones (beyond 19:10) see more of the floor through a wider view.
  const engine::Vector2 screen = engine::Input::screenSize();
  if (screen.x > 0 && screen.y / screen.x > 1.9f) {
    if (engine::Camera* main = engine::Camera::main()) main->fieldOfView += 10;
  }
  engine::Time::SetTimeScale(1);
}

// ---- Scene start ---------------------------------------------------------------------------

engine::Routine GameManager::SceneStart() {
  // The level manager generates the level in frame 1 and collects its weapons in frame 2.
  co_await engine::NextFrame();
  co_await engine::NextFrame();

  if (ABTest::instance) ABTest::instance->LoadABTests();
  if (advert::instance) advert::instance->FetchABValues();
  const ABTestValues& ab = Values();

  engine::Joystick* joystick = floatingJoystick ? floatingJoystick : (pc ? pc->floatingJoystick : nullptr);
  if (joystick)
    joystick->mode =
        ab.can_joystick_move ? engine::Joystick::Mode::Dynamic : engine::Joystick::Mode::Floating;

  SetActive(homescreenGemRVButton, ab.homescreen_gem_rv);
  if (ab.homescreen_gem_rv) {
    SetText(homescreenGemRVText, fmt::format("+{}", ab.homescreen_gems_rv_value));
    if (!isLevel0) advert::SendRewardedSuggestion("HomescreenGemRV");
  }

  bossLevelFrequency = ab.boss_frequency;
  timerWhenMoving = ab.timer_when_moving;
  if (pc) pc->_hapticDelay = ab.haptics_delay;
  powerupsAsPopup = ab.powerups_as_popup;
  if (powerupsAsPopup) SetActive(powerupPanel, false);

  DecideBossLevel();
  ScaleHoleProgression();

  canCollectWeapons = true;
  const int level = CurrentLevel();
  if (isBonusLevel) {
    SetActive(attackPowerSlider, false);
    SetActive(bestAttackPowerSlider, false);
    SetActive(bonusLevelText, true);
    SetText(bonusLevelText, fmt::format("LEVEL {}", level));
  }

  if (sizeTestLevel != -1 && !SaveManager::KeyExists("Lala")) {
    if (sizeUpgrade) sizeUpgrade->SetTestValue(sizeTestLevel);
    SaveManager::SaveInt("Lala", 1);
  }
  SizeHole();

  int sessionNumber = 0;
  CountSessions(sessionNumber);
  SetupHomeScreen(sessionNumber);

  // Until the powerups exist: no combo offer (CheckForPowerupCombo) is made here.

  SetupTimer();
  SetText(timerPowerupText, fmt::format("+{}{}", timerPowerupValue, isFuelBased ? "" : "s"));

  if (pc) pc->InitSkinPerks();
  // Until the trial skins and the rating prompt exist: SetTrialSkin and CheckForRating are not
  // called here.

  SetActive(timerFillBar, !isFuelBased);
  SetActive(fuelFillBar, isFuelBased);

  co_await engine::Seconds(0.1f);

  SetActive(_transitionScreen, false);
  // Until the level banners exist: a bonus level starts without its banner.
  canStartGameplay = true;
}

void GameManager::DecideBossLevel() {
  const ABTestValues& ab = Values();
  const int level = CurrentLevel();
  const bool candidate = !isBonusLevel && bossLevelFrequency >= 1 && level % bossLevelFrequency == 0;
  if (!candidate) return;
  if (level > 1 && ab.boss_battle_needs_rv) {
    if (SaveManager::LoadInt(KEY_CURRENTBOSSLEVEL, -1) == level) {
      isBossLevel = SaveManager::LoadInt(KEY_BOSSLEVELACTIVE, 0) == 1;
    } else {
      SaveManager::SaveInt(KEY_CURRENTBOSSLEVEL, level);
      SaveManager::SaveInt(KEY_BOSSLEVELACTIVE, 0);
      isBossLevel = false;
      // Until the boss-level claim exists: the claim panel is shown, and its answer (a later
      // issue) sets isBossLevel.
      SetActive(bossLevelClaimPanel, true);
    }
    return;
  }
  isBossLevel = true;
}

void GameManager::ScaleHoleProgression() {
  const float progression = Values().hole_progression;
  holeSizeupThresholdMultiplier = progression;
  playerHoleSizeUpThreshold *= progression;
  for (int& requirement : upgradeRequirement)
    requirement = static_cast<int>(progression * static_cast<float>(requirement));
}

void GameManager::SizeHole() {
  if (!pc || !sizeUpgrade) return;
  if (!isBonusLevel) {
    pc->SetInitialScale(sizeUpgrade->GetValue());
    return;
  }
  const int level = CurrentLevel();
  size_t k = 0;
  if (level >= 4 && !bonusLevelHoleSizeLevels.empty())
    k = static_cast<size_t>(
        std::clamp(level / 4 - 1, 0, static_cast<int>(bonusLevelHoleSizeLevels.size()) - 1));
  if (bonusLevelHoleSizeLevels.empty()) {
    engine::LogWarning(
        "GameManager: bonusLevelHoleSizeLevels is empty; the bonus hole keeps the size upgrade's value");
    pc->SetInitialScale(sizeUpgrade->GetValue());
    return;
  }
  pc->SetInitialScale(sizeUpgrade->GetLevelValue(bonusLevelHoleSizeLevels[k]));
}

void GameManager::CountSessions(int& session) {
  session = SaveManager::LoadInt(KEY_GAMESESSIONS, 0) + 1;
  SaveManager::SaveInt(KEY_GAMESESSIONS, session);

  const engine::SystemTime now = engine::Clock::Now();
  double secondsAway = 0;
  if (SaveManager::KeyExists(KEY_LOGOUTTIME)) {
    const engine::DateTime logout =
        DateTimeUtils::ConvertFromString(SaveManager::LoadString(KEY_LOGOUTTIME, ""));
    secondsAway = std::chrono::duration<double>(now - logout.time).count();
  }
  if (secondsAway < kNewSessionSeconds) return;
  const int playSession = SaveManager::LoadInt(KEY_SESSION, 0) + 1;
  SaveManager::SaveInt(KEY_SESSION, playSession);
  if (playSession <= kMaxReportedSessions)
    engine::Analytics::DesignEvent(fmt::format("Session:{}:Started", playSession), secondsAway);
  SaveManager::SaveInt("FirstSessionRV", 0);
}

void GameManager::SetupHomeScreen(int session) {
  bool holeShop = true;
  bool weaponShop = true;
  SetActive(upgradePanel, !isBonusLevel);
  SetActive(_tutorialCanvas, false);
  SetActive(fortuneWheelButton, false);
  SetActive(chestRewardButton, false);

  if (isLevel0) {
    SetActive(level0Ground, true);
    SetActive(levelGround, false);
    SetActive(coinCounter, false);
    SetActive(gemCounter, false);
    SetActive(zoomButton, false);
    SetActive(upgradePanel, false);
    SetActive(powerupPanel, false);
    SetActive(powerupPopup, false);
    holeShop = weaponShop = false;
    SetActive(_firstTutorialSetup, true);
    SetActive(_firstTutorialCanvas, true);
    SetActive(timerTransform, false);
    engine::Analytics::DesignEvent("GameLaunched", 0);
  } else {
    const bool highestAboveOne = LevelManager::GetMaxUnlockedLevel() > 1;
    // Until the onboarding exists there is nothing to teach, so it counts as done.
    const bool onboardingDone = true;
    if (SaveManager::LoadInt("IsFirstLaunch", 1) == 1) {
      SetActive(powerupPanel, false);
      SetActive(powerupPopup, false);
      holeShop = weaponShop = false;
      SaveManager::SaveInt("IsFirstLaunch", 0);
    } else if (session != 2 && onboardingDone) {
      // Until the daily rewards and the powerups exist: their Init and offer are not set up here.
      SetActive(fortuneWheelButton, true);
      SetActive(upgradePanel, !isBonusLevel);
      holeShop = SaveManager::LoadInt("UnlockPlays", 0) > 2;
      weaponShop = highestAboveOne;
      SetActive(_tutorialCanvas, false);
    } else {
      SetActive(upgradePanel, !isBonusLevel);
      SetActive(powerupPanel, false);
      SetActive(powerupPopup, false);
      holeShop = false;
      weaponShop = highestAboveOne;
      SetActive(_tutorialCanvas, false);
    }
    // Until the onboarding exists: CheckForOnboarding follows here.
  }
  SetActive(holeSkinShopButton, holeShop);
  SetActive(weaponShopButton, weaponShop);
  canShopShop = holeShop;
  canShowWeaponShop = weaponShop;
}

void GameManager::SetupTimer() {
  const float value = timerUpgrade ? timerUpgrade->GetValue() : time;
  time = _totalTime = _tempTime = value;
  if (isFuelBased) {
    SetText(session::LevelTimerText(), FormatFuel(value));
    SetText(fuelText, FormatFuel(value));
    if (fuelSlider) {
      fuelSlider->maxValue = timerUpgrade ? timerUpgrade->GetMaxValue() : value;
      fuelSlider->SetValue(value);
    }
    for (engine::GameObject* image : timerImages) SetActive(image, false);
    for (engine::GameObject* image : fuelImages) SetActive(image, true);
  } else {
    SetText(session::LevelTimerText(), FormatTime(value));
  }
}

// ---- Play and the per-frame loop -----------------------------------------------------------

void GameManager::Play() {
  _fuelTime = _tempTime = time;
  SetActive(gameStartBlocker, false);
  engine::Analytics::DesignEvent("GamePlay_Started", totalGameplayInSeconds);
  SetActive(gemPlusButton, false);
  SetActive(homescreenGemRVButton, false);
  SetActive(fortuneWheelButton, false);
  SetActive(chestRewardButton, false);
  // Until the key chest exists: its canOpenPanel is cleared here.

  // A second Play (a button and a tap in one frame) must not run the counters twice as fast.
  CancelInvoke("UpdateGameplayDuration");
  InvokeRepeating(
      "UpdateGameplayDuration", [this] { UpdateGameplayDuration(); }, 1, 1);

  started = true;
  SetActive(startPanel, false);
  SetActive(upgradePanel, false);
  SetActive(_tutorialCanvas, false);
  SetActive(settingsButton, false);
  SetActive(restartButton, !isLevel0);
  SetActive(levelMenuButton, false);
  SetActive(holeSkinShopButton, false);
  SetActive(weaponShopButton, false);
  for (engine::GameObject* object : objectsToDisable) SetActive(object, false);
  for (engine::RawImage* image : rawImages)
    if (image) image->texture = 0;
  for (engine::RenderTexture* texture : renderTexs)
    if (texture) texture->Release();

  if (!Values().can_show_powerups) SetActive(powerupPanel, false);
  SetActive(powerupPopup, false);
  _arePowerupsActive = powerupPanel && powerupPanel->activeSelf();

  // Until the onboarding exists: IncrementSessionsWithoutUpgrade is called here.

  if (!timerWhenMoving && !isLevel0) {
    StartEverySecondTimer();
    StartTimerFillTween(1, time);
  }
  UpgradePower();
  if (canEnableMagnet && pc) pc->EnableMagnet();
}

void GameManager::Update() {
  using engine::Input;
  using engine::Key;
  if (!canStartGameplay) return;
  if (Input::GetKey(Key::R)) RestartGame();

  if (!started) {
    if (Input::GetMouseButtonDown(0) && !IsPointerOnUI()) {
      engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Start,
                                          session::ProgressionName(CurrentLevel()));
      started = true;
      Play();
    }
    if (!started) return;
  }
  if (gameOver) return;

  if (time > _totalTime - 1) {
    if (engine::Text* menuTimer = session::MenuTimerText(ui)) {
      if (engine::Transform* parent = menuTimer->transform().parent()) parent->gameObject().SetActive(true);
    }
  }

  const bool steering = pc && pc->isInteracting;
  if (isFuelBased && steering) {
    if (!isLevel0) time -= engine::Time::deltaTime();
    if (fuelSlider) fuelSlider->SetValue(time);
    SetText(fuelText, FormatFuel(std::clamp(time, 0.0f, 9999.0f)));
  } else {
    if (!timerWhenMoving || !steering) {
      if (Input::GetKey(Key::Space)) {
        GameOver(true);
        StopEverySecondTimer();
      }
      return;
    }
    if (!isLevel0) time -= engine::Time::deltaTime();
    if (engine::Image* fill = session::LevelTimerFill()) {
      engine::Tweens::Kill(*fill);
      engine::DOFillAmount(*fill, Utils::ReMap(time, 0, _totalTime, 0, 1), 0.05f)
          .SetEase(engine::Ease::Linear);
    }
  }

  if (_tempTime - time > 1 || time <= 0) {
    _tempTime -= 1;
    TimerTick(true);
  }
  if (Input::GetKey(Key::Space)) {
    GameOver(true);
    StopEverySecondTimer();
  }
}

void GameManager::StartEverySecondTimer() {
  CancelInvoke("UpdateTimer");
  InvokeRepeating(
      "UpdateTimer", [this] { UpdateTimer(); }, 0, 1);
}

void GameManager::StopEverySecondTimer() { CancelInvoke("UpdateTimer"); }

void GameManager::HideHomeScreen() {
  SetActive(startPanel, false);
  SetActive(upgradePanel, false);
  SetActive(_tutorialCanvas, false);
  SetActive(holeSkinShopButton, false);
  SetActive(weaponShopButton, false);
  SetActive(levelMenuButton, false);
  SetActive(gemPlusButton, false);
  SetActive(fortuneWheelButton, false);
  if (!Values().can_show_powerups) SetActive(powerupPanel, false);
}

void GameManager::ShowTimerTexts(float value) {
  if (isFuelBased) {
    SetText(session::LevelTimerText(), FormatFuel(value));
    SetText(fuelText, FormatFuel(value));
  } else {
    SetText(session::LevelTimerText(), FormatTime(value));
  }
}

void GameManager::UpdateTimer() { TimerTick(false); }

void GameManager::TimerTick(bool fromFrame) {
  HideHomeScreen();
  ShowTimerTexts(isFuelBased || !timerWhenMoving ? time : _tempTime);

  // Warnings: yellow below 60 % of the time, red and pulsing in the last 30 % (10 s at most).
  const float warn = std::min(0.3f * _totalTime, 10.0f);
  if (time > warn && isTimerBeeping) {
    isTimerBeeping = false;
    if (timerTransform) {
      engine::DOKill(*timerTransform);
      engine::DOScale(*timerTransform, 1.0f, 0.1f);
    }
    SetTimerFillColor(kTimerYellow, 0.1f);
  }
  if (time > 0.6f * _totalTime && hasColorChanged) {
    hasColorChanged = false;
    SetTimerFillColor(kTimerGreen, 0.1f);
  }
  if (time <= warn && !isTimerBeeping) {
    isTimerBeeping = true;
    if (timerTransform)
      engine::DOScale(*timerTransform, 1.08f, 0.1f)
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1, engine::LoopType::Yoyo);
    SetTimerFillColor(kTimerRed, 0.5f);
  }
  if (time <= 0.6f * _totalTime && !hasColorChanged) {
    hasColorChanged = true;
    SetTimerFillColor(kTimerYellow, 0.5f);
  }

  if (time <= 0) {
    wasMagnetActive = pc && pc->isMagnetActive;
    if (pc) pc->DisableMagnet();
    SetActive(powerupPanel, false);
    if (isFuelBased) {
      SetText(session::LevelTimerText(), "0.0");
      SetText(fuelText, "0.0");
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
  if (!timerWhenMoving && !fromFrame) time -= 1;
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
  _fillAmountTween.Kill();
  fill->SetFillAmount(from);
  _fillAmountTween = engine::DOFillAmount(*fill, 0, duration).SetEase(engine::Ease::Linear);
}

void GameManager::SetTimerFill(float value) {
  engine::Image* fill = session::LevelTimerFill();
  if (!fill) return;
  _fillAmountTween.Kill();
  fill->SetFillAmount(value);
}

std::string GameManager::FormatTime(float seconds) {
  // Shown time never goes below zero (the moving-only timer can overshoot within a frame).
  const float t = std::max(seconds, 0.0f);
  const int minutes = static_cast<int>(t / 60);
  const int secs = static_cast<int>(std::fmod(t, 60.0f));
  return fmt::format("{}:{:02}", minutes, secs);
}

std::string GameManager::FormatFuel(float value) { return fmt::format("{:.1f}", value); }

void GameManager::CheckForLevelComplete() {
  if (!levelManager) return;
  const bool anyLeft = std::any_of(levelManager->weapons.begin(), levelManager->weapons.end(),
                                   [](const auto& weapon) { return static_cast<bool>(weapon); });
  if (anyLeft) return;
  GameOver(false);
  StopEverySecondTimer();
}

bool GameManager::IsPointerOnUI() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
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
  std::array<bool, kWeaponTypeCount> present{};
  if (levelManager) {
    for (const auto& ref : levelManager->totalWeapons) {
      const Weapon* weapon = ref.Get();
      if (weapon && IsValidWeaponIndex(weapon->level - 1))
        present[static_cast<size_t>(weapon->level - 1)] = true;
    }
  }
  for (size_t i = 0; i < weaponButtons.size(); ++i)
    SetActive(weaponButtons[i], i < present.size() && present[i]);
}

void GameManager::WeaponsOfEachType(int weaponLevel) {
  if (!IsValidWeaponIndex(weaponLevel - 1)) {
    engine::LogWarning("GameManager::WeaponsOfEachType: weapon level {} is outside 1 ... {}; not counted",
                       weaponLevel, kWeaponTypeCount);
    return;
  }
  weaponsCount[static_cast<size_t>(weaponLevel - 1)] += 1;
  const size_t labels = std::min(weaponCount.size(), weaponsCount.size());
  for (size_t i = 0; i < labels; ++i) SetText(weaponCount[i], fmt::format("{}", weaponsCount[i]));
}

void GameManager::EnableWeaponsButtons() {
  SetActive(weaponsPanel, true);
  // Until the weapon skin shop exists: the icons keep their scene sprites (LoadSets(false) and the
  // pick of each kind's active skin set come with it).
  const size_t count = std::min(weaponButtons.size(), weaponsCount.size());
  for (size_t i = 0; i < count; ++i) {
    engine::Button* button = weaponButtons[i];
    if (!button || weaponsCount[i] == 0) continue;
    button->interactable = true;
    // The fifth child is the lock cover.
    if (engine::Transform* cover = button->transform().GetChild(4)) cover->gameObject().SetActive(false);
  }
}

const std::string* GameManager::FetchWeaponByType(WeaponType type) const {
  for (const WeaponData& entry : weaponData)
    if (entry.type == type) return &entry.weaponPrefab;
  return nullptr;
}

void GameManager::UpdateSkin(int weaponLevel, int skinIndex) {
  if (!levelManager) return;
  for (const auto& ref : levelManager->totalWeapons)
    if (Weapon* weapon = ref.Get(); weapon && weapon->level == weaponLevel) weapon->AssignSkin(skinIndex);
}

// ---- Rewarded videos and analytics ---------------------------------------------------------

bool GameManager::RewardedVideoAvailable() const {
  return advert::instance && engine::RewardedVideoService::Instance().IsRewardedVideoAvailable();
}

void GameManager::ShowRV(std::function<void()> callback, const std::string& placementID) {
  if (RewardedVideoAvailable()) {
    currentRvCallback = std::move(callback);
    _videoPending = true;
    advert::instance->showRewardedAd(placementID);
    return;
  }
  OnRVAvailabiltyChanged.Invoke();
  StartRoutine(CheckIfRVIsAvailable());
}

void GameManager::RVSuccessCallback() {
  // One payout per video shown: a repeated reward event must not grant twice.
  if (!_videoPending) {
    engine::LogWarning("GameManager::RVSuccessCallback: no video is waiting for its reward; ignored");
    return;
  }
  _videoPending = false;
  if (!currentRvCallback) return;
  // A copy: the callback may ask for the next video and replace the slot while it runs.
  const std::function<void()> callback = currentRvCallback;
  callback();
}

engine::Routine GameManager::CheckIfRVIsAvailable() {
  while (!RewardedVideoAvailable()) co_await engine::RealSeconds(kRvPollSeconds);
  OnRVAvailabiltyChanged.Invoke();
}

void GameManager::TrackResourceEvent(engine::ResourceFlow flowType, const std::string& currency,
                                     double amount, const std::string& itemType, const std::string& itemId) {
  engine::Analytics::ResourceEvent(flowType, currency, amount, itemType, itemId);
}

void GameManager::updateUpgradeVisuals() {
  if (timerUpgrade) timerUpgrade->UpdateVisuals();
  if (sizeUpgrade) sizeUpgrade->UpdateVisuals();
  if (powerUpgrade) powerUpgrade->UpdateVisuals();
}

// ---- Smaller services ----------------------------------------------------------------------

void GameManager::CameraTransitionLocal(engine::Transform* target, float duration) {
  engine::Camera* main = engine::Camera::main();
  if (!main || !target) return;
  engine::Transform& camera = main->transform();
  engine::DOKill(camera);
  engine::DOLocalMove(camera, target->localPosition(), duration).SetEase(engine::Ease::OutQuad);
  engine::DOLocalRotate(camera, target->localEulerAngles(), duration).SetEase(engine::Ease::OutQuad);
}

void GameManager::FirstTutorialOkayClicked() {
  if (_firstTutorialCanvas) {
    engine::GameObject* canvas = &_firstTutorialCanvas->gameObject();
    engine::GameObject* setup = _firstTutorialSetup;
    engine::DOFade(*_firstTutorialCanvas, 0, 0.2f).SetEase(engine::Ease::Linear).OnComplete([canvas, setup] {
      canvas->SetActive(false);
      SetActive(setup, false);
    });
  } else {
    SetActive(_firstTutorialSetup, false);
  }
  SetActive(_tutorialCanvas, true);
}

void GameManager::AddTestMoney(int value) {
  if (coinManager) coinManager->UpdateCurrency(value, true, false, false);
}

void GameManager::UpgradePower() {
  if (pc && powerUpgrade) pc->powerPercentModifier = powerUpgrade->GetValue();
}

void GameManager::UpgradeTimer() {
  if (!timerUpgrade) return;
  const float added = timerUpgrade->GetValue() - timerUpgrade->GetLevelValue(timerUpgrade->GetLevel() - 2);
  time = _tempTime = _totalTime = _totalTime + added;
  ShowTimerTexts(time);
  if (isFuelBased && fuelSlider) fuelSlider->SetValue(time);
  if (timerTransform) {
    engine::Transform& timer = *timerTransform;
    engine::Sequence& pulse = engine::Tweens::Sequence();
    pulse.Append(engine::DOScale(timer, 1.1f, 0.1f).SetEase(engine::Ease::Linear));
    pulse.Append(engine::DOScale(timer, 1.0f, 0.1f).SetEase(engine::Ease::Linear));
  }
  if (timerUpgradeText) {
    // A copy of the label floats up and fades, so quick purchases each show their own gain.
    engine::GameObject& copy =
        engine::CreateUIObject("TimerUpgradeText", timerUpgradeText->transform().parent());
    auto* rect = copy.rectTransform();
    const engine::RectTransform& from = timerUpgradeText->rectTransform();
    rect->SetAnchors(from.anchorMin(), from.anchorMax());
    rect->SetPivot(from.pivot());
    rect->SetSizeDelta(from.sizeDelta());
    rect->SetAnchoredPosition(from.anchoredPosition());
    auto& text = copy.AddComponent<engine::Text>();
    text.fontSize = timerUpgradeText->fontSize;
    text.color = timerUpgradeText->color;
    text.alignment = timerUpgradeText->alignment;
    text.outlineWidth = timerUpgradeText->outlineWidth;
    text.outlineColor = timerUpgradeText->outlineColor;
    text.raycastTarget = false;
    text.SetText(fmt::format("+{}{}", static_cast<int>(added), isFuelBased ? "" : "s"));
    engine::DOAnchorPosY(*rect, from.anchoredPosition().y + 90, 0.8f).SetEase(engine::Ease::OutQuad);
    engine::DOFade(text, 0, 0.8f).SetEase(engine::Ease::InQuad);
    engine::Destroy(copy, 0.8f);
  }
}

void GameManager::UpdateTimerPerk(float perkValue) {
  if (!pc) return;
  // A new skin replaces the old perk instead of stacking on it.
  if (pc->timerPerk > 0) time -= pc->timerPerk;
  pc->timerPerk = perkValue;
  time += perkValue;
  _tempTime = _totalTime = time;
  ShowTimerTexts(time);
  if (isFuelBased) {
    if (fuelSlider) fuelSlider->SetValue(time);
    if (fuelFillBar) {
      engine::Transform& bar = fuelFillBar->transform();
      engine::Sequence& pulse = engine::Tweens::Sequence();
      pulse.Append(engine::DOScale(bar, 1.1f, 0.1f).SetEase(engine::Ease::Linear));
      pulse.Append(engine::DOScale(bar, 1.0f, 0.1f).SetDelay(0.1f).SetEase(engine::Ease::Linear));
    }
  }
}

void GameManager::UpdateSpeedPerk(float perkValue) {
  if (!pc) return;
  if (pc->speedPerk > 0) pc->speed -= pc->speedPerk;
  pc->speedPerk = perkValue;
  pc->speed += perkValue;
}

void GameManager::ShowConfetti() {
  if (!confettiFx) return;
  // Bonus levels float their confetti down slowly.
  if (isBonusLevel) confettiFx->gravityModifier = 0.025f;
  confettiFx->gameObject().SetActive(true);
}

// ---- Shared queries ------------------------------------------------------------------------

int GameManager::CurrentLevel() const {
  return levelManager ? levelManager->level : LevelManager::GetMaxUnlockedLevel();
}

int GameManager::LevelAttempts() const { return SaveManager::LoadInt(KEY_LEVELATTEMPTS, 1); }

float GameManager::TotalPower() const { return pc ? pc->totalPower : 0.0f; }

bool GameManager::IsCustomLevel() const { return levelManager && levelManager->isCustomLevel; }

int GameManager::PercentOfRequiredPower() const {
  if (powerRequiredForThisLevel <= 0) return 0;
  return static_cast<int>(100.0f * TotalPower() / static_cast<float>(powerRequiredForThisLevel));
}

}  // namespace pitmaw
