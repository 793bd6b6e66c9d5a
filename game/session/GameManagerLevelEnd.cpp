// The end of an attempt: the finish sequence of the hole phase, the one revive, the reward, the
// coin hand-out and the reload of the scene; also the pause and quit bookkeeping.
#include <algorithm>
#include <cfenv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/foundation/DateTimeUtils.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/Weapon.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "game/session/GameManagerShared.h"
#include "game/session/SceneLoadingController.h"

namespace pitmaw {

using session::SetActive;
using session::SetText;
using session::Values;

namespace {

constexpr float kResumeEventSeconds = 600;  // a resume this soon after the pause is reported

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value) {
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(previous);
  return rounded;
}

}  // namespace

// ---- End of the hole phase -----------------------------------------------------------------

void GameManager::GameOver(bool timeup) {
  if (gameOver) return;
  CancelInvoke("UpdateGameplayDuration");
  gameOver = true;
  hasPlayerRevived = false;
  SetActive(floatingJoystick, false);
  SetActive(restartButton, false);
  SetActive(zoomButton, false);
  _finishRoutine = StartRoutine(FinishSequence(timeup));
}

void GameManager::LevelComplete() {
  if (pc) pc->DisableMagnet();
  SetActive(powerupPanel, false);
  StopEverySecondTimer();
  GameOver(false);
}

engine::Routine GameManager::FinishSequence(bool timeup) {
  isGameplayDone = true;
  if (pc) pc->DisableMagnet();
  SetActive(powerupPanel, false);

  const bool shortOfPower = TotalPower() < static_cast<float>(powerRequiredForThisLevel);
  if (timeUpText) {
    timeUpText->gameObject().SetActive(true);
    if (!timeup || !shortOfPower)
      timeUpText->SetText("Well Done!");
    else if (isFuelBased)
      timeUpText->SetText("Out of fuel!");
    engine::DOAnchorPosX(timeUpText->rectTransform(), 0, 0.4f).SetEase(engine::Ease::OutQuad);
  }
  if (timerTransform) {
    engine::DOKill(*timerTransform);
    engine::GameObject* timer = &timerTransform->gameObject();
    engine::DOScale(*timerTransform, 0.0f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([timer] {
      timer->SetActive(false);
    });
  }

  co_await engine::Seconds(1);
  canCollectWeapons = false;  // what is still falling in no longer counts

  const ABTestValues& ab = Values();
  if (ab.can_show_revive && !isBonusLevel && timeup && !isReviveGranted &&
      TotalPower() < static_cast<float>(powerRequiredForThisLevel)) {
    isReviveActive = true;
    reviveRoutine = StartRoutine(ReviveOffer());
    co_await engine::Until([this] { return !isReviveActive; });
  }
  if (hasPlayerRevived) co_return;

  const bool failed = TotalPower() < static_cast<float>(powerRequiredForThisLevel);
  SaveManager::SaveInt(KEY_COMBO_ATTEMPTS, failed ? SaveManager::LoadInt(KEY_COMBO_ATTEMPTS, 0) + 1 : 0);

  SetActive(fightGround, true);
  SetActive(levelGround, false);
  if (timeUpText) engine::DOAnchorPosX(timeUpText->rectTransform(), 3000, 0.4f).SetEase(engine::Ease::InQuad);
  if (cam) cam->SetEnabled(false);
  CalculateMoneyEarned();
  // Until the trial skins exist: the level's trial pick-up is hidden here.

  if (isBonusLevel) {
    co_await engine::Seconds(0.3f);
    LoadBonusRewardScreen();
    co_return;
  }
  // Until the run and the boss battle exist: their outcome goes straight to the end screen. The
  // level is won exactly when the collected power, truncated to an integer, reaches the
  // requirement (9.99 of 10 is a loss).
  const bool won = static_cast<int>(TotalPower()) >= powerRequiredForThisLevel;
  ShowEndScreen(won, 0.5f, 1);
}

void GameManager::CalculateMoneyEarned() {
  if (!pc || !coinManager) return;
  for (const Weapon* weapon : pc->collectedWeapons) {
    if (!weapon) continue;
    coinManager->UpdateCurrency(isBonusLevel ? weapon->bonusScore : weapon->collectibleCoinsValue, false,
                                true, false);
  }
}

// ---- Revive ------------------------------------------------------------------------------

engine::Routine GameManager::ReviveOffer() {
  const ABTestValues& ab = Values();
  reviveValue = static_cast<float>(ab.revive_duration);
  SetText(reviveValueText, fmt::format("+{}{}", ab.revive_duration, isFuelBased ? "<sprite=0>" : "s"));
  advert::SendRewardedSuggestion("Revive");

  if (ab.powerups_gem_based) {
    SetText(reviveGemsText, fmt::format("<size=85>{}</size> <sprite=0>", ab.powerups_gems_cost));
    SetActive(reviveButtonGems, true);
    if (reviveButtonGems)
      reviveButtonGems->interactable =
          diamondManager && diamondManager->_currencyOwned >= ab.powerups_gems_cost;
  }

  SetActive(reviveBlocker, true);
  if (revivePanel) {
    revivePanel->gameObject().SetActive(true);
    revivePanel->alpha = 1;
    revivePanel->transform().SetLocalScale(0);
    engine::DOScale(revivePanel->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
  }
  co_await engine::Seconds(0.5f);

  SetActive(reviveBlocker, false);
  if (reviveFillBar) {
    reviveFillBar->SetFillAmount(1);
    engine::DOFillAmount(*reviveFillBar, 0, reviveTimer).SetEase(engine::Ease::Linear);
  }
  SetActive(reviveButton, true);
  co_await engine::Seconds(reviveTimer);

  SetActive(reviveBlocker, true);
  if (revivePanel) engine::DOScale(revivePanel->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
  co_await engine::Seconds(0.3f);
  isReviveActive = false;
}

void GameManager::ReviveClicked() {
  ShowRV([this] { ReviveRVCallback(); }, "Revive");
}

void GameManager::ReviveRVCallback() {
  // A video that pays out after the offer closed (or a second one) buys nothing: the attempt
  // has moved on, and there is one revive per attempt.
  if (!isReviveActive || isReviveGranted) return;
  isReviveGranted = hasPlayerRevived = true;
  StartRoutine(Revive());
}

void GameManager::ReviveGemsClicked() {
  if (!isReviveActive || isReviveGranted) return;
  const int64_t cost = Values().powerups_gems_cost;
  if (!diamondManager || diamondManager->_currencyOwned < cost) return;
  diamondManager->UpdateCurrency(-cost, true, false, false);
  isReviveGranted = hasPlayerRevived = true;
  StartRoutine(Revive());
}

void GameManager::ReviveNoThanksClicked() {
  isReviveActive = false;
  SetActive(reviveBlocker, true);
  if (reviveFillBar) engine::Tweens::Kill(*reviveFillBar);
  if (revivePanel) engine::DOScale(revivePanel->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
}

engine::Routine GameManager::Revive() {
  engine::Analytics::DesignEvent(
      fmt::format("Booster:Revive_Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()), 0);
  percentBeforeRevive = PercentOfRequiredPower();

  StopRoutine(reviveRoutine);
  // The finish sequence that offered this revive ends here; the next GameOver starts a new one.
  StopRoutine(_finishRoutine);
  isReviveActive = false;
  SetActive(reviveBlocker, true);
  if (reviveFillBar) engine::Tweens::Kill(*reviveFillBar);
  SetActive(reviveButton, false);
  SetActive(reviveButtonGems, false);
  if (revivePanel) engine::DOScale(revivePanel->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
  if (timeUpText) {
    engine::DOKill(timeUpText->rectTransform());
    timeUpText->gameObject().SetActive(false);
    timeUpText->rectTransform().SetAnchoredPosition(
        {-2000, timeUpText->rectTransform().anchoredPosition().y});
  }
  co_await engine::Seconds(0.3f);

  time = _totalTime = _tempTime = reviveValue;
  if (wasMagnetActive && pc) pc->EnableMagnet();

  if (isFuelBased) {
    SetText(fuelText, FormatFuel(time));
    if (fuelSlider) fuelSlider->SetValue(time);
  } else {
    StartEverySecondTimer();
  }

  isTimerBeeping = false;
  if (timerTransform) {
    timerTransform->gameObject().SetActive(true);
    engine::DOKill(*timerTransform);
    engine::DOScale(*timerTransform, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
  }
  _fillColorTween.Kill();
  if (engine::Image* fill = session::LevelTimerFill()) fill->color = {0, 1, 0, 1};
  SetTimerFill(1);
  if (!timerWhenMoving) StartTimerFillTween(1, time);

  gameOver = false;
  canCollectWeapons = true;
  if (floatingJoystick) {
    floatingJoystick->gameObject().SetActive(true);
    engine::PointerEventData release;  // a pointer-up starts the stick centred, whatever the finger did
    floatingJoystick->OnPointerUp(release);
  }
  SetActive(restartButton, true);
  SetActive(zoomButton, true);
  if (_arePowerupsActive) SetActive(powerupPanel, true);
  CancelInvoke("UpdateGameplayDuration");
  InvokeRepeating(
      "UpdateGameplayDuration", [this] { UpdateGameplayDuration(); }, 1, 1);
}

// ---- Rewards -----------------------------------------------------------------------------

void GameManager::LoadBonusRewardScreen() {
  const int level = CurrentLevel();
  if (!IsCustomLevel()) {
    engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Complete, session::ProgressionName(level));
    engine::Analytics::DesignEvent(fmt::format("Levels:Attempts:{}", level), 1);
    engine::Analytics::DesignEvent(fmt::format("Rank:{}:True:Bonus", level), 0);
  }
  SetActive(bonusLevelText, false);
  if (levelManager) levelManager->MarkBonusLevelComplete();
  const int64_t coins = coinManager ? coinManager->GetCurrentLevelEarnings() : 0;
  // Until the end screen exists: the bonus items' coins are paid where its banner would open
  // (ShowBanner(-1, coins, 1, false, 0)).
  GrantCoins(coins);
  if (levelManager) levelManager->IncreaseLevel();
}

void GameManager::ShowEndScreen(bool isWin, float delay, float multiplier) {
  if (isRoundDone) return;
  SetActive(weaponsPanel, false);
  isRoundDone = true;

  percentCompleted = static_cast<float>(RoundHalfEven(static_cast<double>(multiplier) * 10.0) / 10.0);
  this->isWin = isWin;
  if (isLevel0) {
    this->isWin = true;
    if (pc) pc->totalPower = static_cast<float>(powerRequiredForThisLevel);
  }
  engine::Analytics::DesignEvent(fmt::format("Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()),
                                 PercentOfRequiredPower());
  if (this->isWin)
    StartRoutine(LevelCompletedRoutine(delay, multiplier));
  else
    StartRoutine(LevelFailedRoutine(delay, multiplier));
}

void GameManager::ChooseRewardsList() {
  rewardsList = Values().baseRewardConfig != 0 ? rewardsList_v12 : rewardsList_v11;
}

int GameManager::BaseReward() const {
  if (rewardsList.empty()) {
    engine::LogWarning("GameManager: the reward list is empty; the base reward is 0");
    return 0;
  }
  const int index = (levelManager ? levelManager->levelIndex : 1) - 1;
  const int last = static_cast<int>(rewardsList.size()) - 1;
  if (index < 0 || index > last)
    engine::LogWarning("GameManager: no reward for level index {} (list of {}); the nearest entry is used",
                       index + 1, rewardsList.size());
  return rewardsList[static_cast<size_t>(std::clamp(index, 0, last))];
}

engine::Routine GameManager::LevelCompletedRoutine(float delay, float multiplier) {
  co_await engine::Seconds(delay);
  const int level = CurrentLevel();
  const int attempts = LevelAttempts();
  if (percentBeforeRevive != -1)
    engine::Analytics::DesignEvent(fmt::format("Level:{}_Attempt:{}_Revive:", level, attempts),
                                   percentBeforeRevive);
  if (!IsCustomLevel()) {
    engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Complete, session::ProgressionName(level));
    engine::Analytics::DesignEvent(fmt::format("Levels:Attempts:{}", level), attempts);
    if (attempts > 1) SaveManager::DeleteKey(KEY_LEVELATTEMPTS);
  }
  if (sizeUpgrade) sizeUpgrade->ResetUpgrade();
  if (timerUpgrade) timerUpgrade->ResetUpgrade();
  if (powerUpgrade) powerUpgrade->ResetUpgrade();
  // Until the onboarding exists: its sessions-without-upgrade counter is reset here.

  ChooseRewardsList();
  double reward = 0;
  if (isLevel0) {
    SetActive(coinCounter, true);
    reward = static_cast<double>(level0_reward) * static_cast<double>(level0_multiplier);
  } else {
    reward = static_cast<double>(BaseReward()) * static_cast<double>(percentCompleted);
  }
  const auto coins = static_cast<int64_t>(RoundHalfEven(reward));
  _wonThisAttempt = true;
  // Until the end screen exists: the reward is paid where it would open
  // (ShowBanner(level, coins, multiplier, true, the runner's gems)).
  (void)multiplier;
  GrantCoins(coins);
  if (levelManager) levelManager->IncreaseLevel();
}

engine::Routine GameManager::LevelFailedRoutine(float delay, float multiplier) {
  co_await engine::Seconds(delay);
  if (!IsCustomLevel()) {
    engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Fail,
                                        session::ProgressionName(CurrentLevel()));
    SaveManager::SaveInt(KEY_LEVELATTEMPTS, LevelAttempts() + 1);
  }
  ChooseRewardsList();
  const auto coins =
      static_cast<int64_t>(RoundHalfEven(static_cast<double>(percentCompleted) * BaseReward()));
  // Until the end screen exists: the reward is paid where it would open
  // (ShowBanner(level, coins, multiplier, false, 0)).
  (void)multiplier;
  GrantCoins(coins);
}

void GameManager::GrantCoins(int64_t value) { StartRoutine(GrantCoinsRoutine(value)); }

engine::Routine GameManager::GrantCoinsRoutine(int64_t value) {
  co_await engine::Seconds(0.5f);
  if (coinManager) coinManager->SpawnCoins2D({0, 0, 0}, value);
  co_await engine::Seconds(1.5f);
  SaveManager::SaveInt(KEY_LEVEL0, 1);
  RestartGame();
}

// ---- Restart -----------------------------------------------------------------------------

void GameManager::RestartGame() {
  // A reload already under way is refused (and logged) by the loader; the bookkeeping of a won
  // attempt must not run twice for it.
  if (!SceneLoadingController::IsLoading()) {
    if (_wonThisAttempt) {
      // Until the rating prompt exists: it counts a won level here (IncrementLevel).
      SaveManager::SaveInt(KEY_TRIALSKINLEVEL, -1);
    }
    engine::Tweens::KillAll();
  }
  SceneLoadingController::LoadScene(engine::SceneManager::Get().activeScene().name());
}

void GameManager::RestartGameForCustomLevel() {
  if (!SceneLoadingController::IsLoading()) engine::Tweens::KillAll();
  SceneLoadingController::LoadScene(engine::SceneManager::Get().activeScene().name());
}

void GameManager::SetCanvasPos() {
  // The end canvas is a screen overlay here, so it has no plane distance to move; only the
  // confetti stops falling.
  if (confettiFx) confettiFx->gravityModifier = 0;
  // Until the boss battle exists: its weaponUnlockConfetti gets the same.
}

// ---- Pause and quit ----------------------------------------------------------------------

void GameManager::OnApplicationPause(bool paused) {
  if (paused) {
    engine::Analytics::DesignEvent("paused:True", 0);
    SaveManager::SaveString(KEY_PAUSETIME, session::DateTimeText(engine::Clock::Now()));
    return;
  }
  if (!SaveManager::KeyExists(KEY_PAUSETIME)) return;
  const engine::DateTime pausedAt =
      DateTimeUtils::ConvertFromString(SaveManager::LoadString(KEY_PAUSETIME, ""));
  const double away = std::chrono::duration<double>(engine::Clock::Now() - pausedAt.time).count();
  if (away < kResumeEventSeconds) engine::Analytics::DesignEvent("paused:False", 0);
}

void GameManager::OnApplicationQuit() {
  SaveManager::SaveString(KEY_LOGOUTTIME, session::DateTimeText(engine::Clock::Now()));
}

}  // namespace pitmaw
