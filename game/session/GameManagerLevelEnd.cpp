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
#include "engine/services/Analytics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/boss/BossBattle.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/foundation/CurrencyFormat.h"
#include "game/foundation/DateTimeUtils.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelManager.h"
#include "game/hole/OnboardingManager.h"
#include "game/hole/PlayerController.h"
#include "game/rewards/EndScreen.h"
#include "game/rewards/RewardCoins.h"
#include "game/run/EOLManager.h"
#include "game/run/Weapon.h"
#include "game/services/Advert.h"
#include "game/services/RatingManager.h"
#include "game/session/GameManager.h"
#include "game/session/GameManagerShared.h"
#include "game/session/SceneLoadingController.h"

namespace pitmaw {

namespace {

constexpr float kResumeEventSeconds = 600;  // a resume this soon after the pause is reported

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value) {
  // nearbyint follows the thread's current rounding mode, so the mode is set to nearest for the
  // one call and then put back. 2.5 gives 2 and 3.5 gives 4.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(previous);
  return rounded;
}

}  // namespace

// ---- End of the hole phase -----------------------------------------------------------------

void GameManager::GameOver(bool timeup) {
  // The end of a phase can be asked for from several places; the first call wins. Revive clears
  // this flag, so a revived attempt can end a second time.
  if (_state.gameOver) return;
  CancelInvoke("UpdateGameplayDuration");
  _state.gameOver = true;
  // Cleared for each phase end. Left set from an earlier revive, it would make the new
  // FinishSequence return before it reaches the end phase. isReviveGranted stays set, which is
  // what keeps the revive to one per attempt.
  _state.hasPlayerRevived = false;
  SetActive(_managers.floatingJoystick, false);
  SetActive(_views.hud.restartButton, false);
  SetActive(_views.hud.zoomButton, false);
  // The handle is kept because Revive has to stop this routine from outside.
  _finishRoutine = StartRoutine(FinishSequence(timeup));
  OnPhaseEnded.Invoke(timeup);
}

// Ends the phase before the time is up. Passing false to GameOver makes FinishSequence show the
// praise text and skip the revive offer, whatever the collected power is.
void GameManager::LevelComplete() {
  if (_managers.pc) _managers.pc->DisableMagnet();
  SetActive(_views.home.powerupPanel, false);
  StopEverySecondTimer();
  GameOver(false);
}

// Runs from the phase end to the hand-over: banner, one second of grace, an optional revive offer,
// then the bonus reward, the boss fight or the run. A granted revive stops it midway, so
// everything below the offer happens once per attempt.
engine::Routine GameManager::FinishSequence(bool timeup) {
  _state.isGameplayDone = true;
  if (_managers.pc) _managers.pc->DisableMagnet();
  SetActive(_views.home.powerupPanel, false);

  // Decides only the banner text. Weapons still falling in can add power during the next second,
  // so the later checks read TotalPower again instead of reusing this value.
  const bool shortOfPower = TotalPower() < static_cast<float>(_state.powerRequiredForThisLevel);
  if (_views.banners.timeUpText) {
    _views.banners.timeUpText->gameObject().SetActive(true);
    // When the time ran out short of the power in a level that is not fuel based, neither branch
    // applies and the text object keeps the text it already has.
    if (!timeup || !shortOfPower)
      _views.banners.timeUpText->SetText("Well Done!");
    else if (_tuning.isFuelBased)
      _views.banners.timeUpText->SetText("Out of fuel!");
    engine::DOAnchorPosX(_views.banners.timeUpText->rectTransform(), 0, 0.4f).SetEase(engine::Ease::OutQuad);
  }
  if (_views.hud.timerTransform) {
    // A scale tween still running on the timer would fight the shrinking one, so it is killed
    // first.
    engine::DOKill(*_views.hud.timerTransform);
    engine::GameObject* timer = &_views.hud.timerTransform->gameObject();
    engine::DOScale(*_views.hud.timerTransform, 0.0f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([timer] {
      timer->SetActive(false);
    });
  }

  co_await engine::Seconds(1);
  _state.canCollectWeapons = false;  // what is still falling in no longer counts

  const ABTestValues& ab = ABTest::Current();
  // The offer needs all of these: the remote switch on, no bonus level, an end by time, no revive
  // taken yet, and power still short after the grace second.
  if (ab.can_show_revive && !_state.isBonusLevel && timeup && !_state.isReviveGranted &&
      TotalPower() < static_cast<float>(_state.powerRequiredForThisLevel)) {
    // Set before the offer starts, since the wait below passes as soon as the flag is false. The
    // offer running out, the no-thanks button and Revive each clear it.
    _state.isReviveActive = true;
    reviveRoutine = StartRoutine(ReviveOffer());
    co_await engine::Until([this] { return !_state.isReviveActive; });
  }
  // Revive normally stops this routine outright; this check covers a resume after the revive was
  // granted, so the end phase cannot start under a running hole phase.
  if (_state.hasPlayerRevived) co_return;

  const bool failed = TotalPower() < static_cast<float>(_state.powerRequiredForThisLevel);
  // Counts failed phases in a row: a stored 2 becomes 3 on a failure and 0 on a pass. It sits
  // below the revive offer, so a phase that was revived is not counted as a failure.
  SaveManager::SaveInt(KEY_COMBO_ATTEMPTS, failed ? SaveManager::LoadInt(KEY_COMBO_ATTEMPTS, 0) + 1 : 0);

  SetActive(_views.grounds.fightGround, true);
  SetActive(_views.grounds.levelGround, false);
  if (_views.banners.timeUpText)
    engine::DOAnchorPosX(_views.banners.timeUpText->rectTransform(), 3000, 0.4f)
        .SetEase(engine::Ease::InQuad);
  if (_managers.cam) _managers.cam->SetEnabled(false);
  // Comes after the revive question is settled, so the swallowed weapons are added once per
  // attempt, and before LoadBonusRewardScreen, which reads the earnings this call builds up.
  CalculateMoneyEarned();
  if (engine::GameObject* pickup = _trialPickup.Get()) pickup->SetActive(false);

  if (_state.isBonusLevel) {
    co_await engine::Seconds(0.3f);
    LoadBonusRewardScreen();
    co_return;
  }
  // The run or the boss fight presents the outcome and then asks for the end screen itself.
  if (_state.isBossLevel && _managers.bossBattleManager) {
    // A revive offer that closed leaves its blocker over the screen, and the fight's weapon
    // buttons lie under it.
    SetActive(_views.revive.reviveBlocker, false);
    _managers.bossBattleManager->InitBattle();
    co_return;
  }
  if (!_state.isBossLevel && _managers.eolManager) {
    _managers.eolManager->StartTransition();
    co_return;
  }
  // Reached when the manager this kind of level needs is missing. The result then comes from the
  // hole phase's power alone.
  engine::LogWarning("GameManager: the scene has no {}; the level goes straight to its result",
                     _state.isBossLevel ? "boss fight" : "run manager");
  // The level is won exactly when the collected power, truncated to an integer, reaches the
  // requirement (9.99 of 10 is a loss).
  const bool won = static_cast<int>(TotalPower()) >= _state.powerRequiredForThisLevel;
  // A multiplier of 1 makes percentCompleted 1.0, so the base reward is paid unscaled.
  ShowEndScreen(won, 0.5f, 1);
}

void GameManager::CalculateMoneyEarned() {
  // Without a hole there are no weapons to count, and without a coin wallet nowhere to put the
  // coins.
  if (!_managers.pc || !_managers.coinManager) return;
  for (const Weapon* weapon : _managers.pc->collectedWeapons) {
    if (!weapon) continue;
    _managers.coinManager->UpdateCurrency(
        _state.isBonusLevel ? weapon->bonusScore : weapon->collectibleCoinsValue, false, true, false);
  }
}

// ---- Revive ------------------------------------------------------------------------------

engine::Routine GameManager::ReviveOffer() {
  // The offer lasts 0.5 s to open, reviveTimer seconds to answer and 0.3 s to close. The blocker
  // is up during the opening and the closing, so presses count only while the bar runs.
  const ABTestValues& ab = ABTest::Current();
  // Revive takes the new time from this field, so the text shown here and the time given come from
  // the same remote value; 20 shows "+20s" and gives 20 seconds.
  _state.reviveValue = static_cast<float>(ab.revive_duration);
  SetText(_views.revive.reviveValueText,
          fmt::format("+{}{}", ab.revive_duration, _tuning.isFuelBased ? "<sprite=0>" : "s"));
  advert::SendRewardedSuggestion("Revive");
  // The level passes on the truncated power, so that is what is short.
  const double collected = _managers.pc ? std::floor(static_cast<double>(_managers.pc->TotalPower())) : 0;
  // With 50 required and 42.7 collected, the floor gives 42 and the text says 8. For 9.99 of 10 it
  // says 1, matching the loss the truncated check would give. Without a hole the whole requirement
  // is missing.
  const double missing = std::max(1.0, static_cast<double>(_state.powerRequiredForThisLevel) - collected);
  SetText(_views.revive.reviveMissingText,
          fmt::format("{} more power to pass", CurrencyFormat::FormatNumber(missing)));

  if (ab.powerups_gem_based) {
    SetText(_views.revive.reviveGemsText,
            fmt::format("<size=85>{}</size> <sprite=0>", ab.powerups_gems_cost));
    SetActive(_views.revive.reviveButtonGems, true);
    // Too few gems, or no gem wallet, leaves the button visible but unusable. ReviveGemsClicked
    // checks the balance again before it charges.
    if (_views.revive.reviveButtonGems)
      _views.revive.reviveButtonGems->interactable =
          _managers.diamondManager && _managers.diamondManager->_currencyOwned >= ab.powerups_gems_cost;
  }

  SetActive(_views.revive.reviveBlocker, true);
  if (_views.revive.revivePanel) {
    _views.revive.revivePanel->gameObject().SetActive(true);
    _views.revive.revivePanel->alpha = 1;
    // The scale starts from 0 each time so the panel pops open from nothing.
    _views.revive.revivePanel->transform().SetLocalScale(0);
    engine::DOScale(_views.revive.revivePanel->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
  }
  co_await engine::Seconds(0.5f);

  SetActive(_views.revive.reviveBlocker, false);
  if (_views.revive.reviveFillBar) {
    // The bar empties linearly over the same reviveTimer seconds the routine waits below, so an
    // empty bar means the offer is closing.
    _views.revive.reviveFillBar->SetFillAmount(1);
    engine::DOFillAmount(*_views.revive.reviveFillBar, 0, _tuning.reviveTimer).SetEase(engine::Ease::Linear);
  }
  SetActive(_views.revive.reviveButton, true);
  co_await engine::Seconds(_tuning.reviveTimer);

  SetActive(_views.revive.reviveBlocker, true);
  if (_views.revive.revivePanel)
    engine::DOScale(_views.revive.revivePanel->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
  co_await engine::Seconds(0.3f);
  // Cleared last, after the closing animation: a video that pays out while the panel shrinks is
  // still honoured, and FinishSequence goes on only once the panel is gone.
  _state.isReviveActive = false;
}

void GameManager::ReviveClicked() {
  ShowRV([this] { ReviveRVCallback(); }, "Revive");
}

void GameManager::ReviveRVCallback() {
  // A video that pays out after the offer closed (or a second one) buys nothing: the attempt
  // has moved on, and there is one revive per attempt.
  if (!_state.isReviveActive || _state.isReviveGranted) return;
  // Both flags are set before Revive starts. isReviveGranted refuses a second payout for the rest
  // of the attempt, while hasPlayerRevived concerns this phase end only and is reset by the next
  // GameOver.
  _state.isReviveGranted = _state.hasPlayerRevived = true;
  StartRoutine(Revive());
}

void GameManager::ReviveGemsClicked() {
  // Checked before the charge, so a second press, or one after the offer closed, costs no gems.
  if (!_state.isReviveActive || _state.isReviveGranted) return;
  const int64_t cost = ABTest::Current().powerups_gems_cost;
  if (!_managers.diamondManager || _managers.diamondManager->_currencyOwned < cost) return;
  _managers.diamondManager->UpdateCurrency(-cost, true, false, false);
  _state.isReviveGranted = _state.hasPlayerRevived = true;
  StartRoutine(Revive());
}

void GameManager::ReviveNoThanksClicked() {
  // Releases the wait in FinishSequence without granting anything, so the attempt goes on to its
  // end phase.
  _state.isReviveActive = false;
  SetActive(_views.revive.reviveBlocker, true);
  // Stops the countdown bar where it stands while the panel shrinks.
  if (_views.revive.reviveFillBar) engine::Tweens::Kill(*_views.revive.reviveFillBar);
  if (_views.revive.revivePanel)
    engine::DOScale(_views.revive.revivePanel->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
}

engine::Routine GameManager::Revive() {
  engine::Analytics::DesignEvent(
      fmt::format("Booster:Revive_Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()), 0);
  // Taken before play resumes, because power collected after the revive would raise it. -1 stands
  // for no revive, and LevelCompletedRoutine reports any other value.
  _state.percentBeforeRevive = PercentOfRequiredPower();

  // Otherwise the offer would run on and raise its blocker over the resumed game when its time is
  // up.
  StopRoutine(reviveRoutine);
  // The finish sequence that offered this revive ends here; the next GameOver starts a new one.
  StopRoutine(_finishRoutine);
  // Cleared only after the finish routine is stopped, since that routine is waiting for exactly
  // this flag.
  _state.isReviveActive = false;
  SetActive(_views.revive.reviveBlocker, true);
  if (_views.revive.reviveFillBar) engine::Tweens::Kill(*_views.revive.reviveFillBar);
  SetActive(_views.revive.reviveButton, false);
  SetActive(_views.revive.reviveButtonGems, false);
  if (_views.revive.revivePanel)
    engine::DOScale(_views.revive.revivePanel->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
  if (_views.banners.timeUpText) {
    // A slide still running would overwrite the position set below. The text goes back off screen
    // at x = -2000, so the next phase end can slide it in to 0 again.
    engine::DOKill(_views.banners.timeUpText->rectTransform());
    _views.banners.timeUpText->gameObject().SetActive(false);
    _views.banners.timeUpText->rectTransform().SetAnchoredPosition(
        {-2000, _views.banners.timeUpText->rectTransform().anchoredPosition().y});
  }
  // As long as the panel's closing tween. gameOver is still true here, so the per-frame loop idles
  // and does not see the spent timer.
  co_await engine::Seconds(0.3f);

  // The revive starts a fresh countdown instead of adding to the old one. _totalTime moves along
  // with time so that ratios start from full again.
  _state.time = _state._totalTime = _state._tempTime = _state.reviveValue;
  // FinishSequence switched the magnet off when the phase ended; it comes back only if it was
  // running before.
  if (_state.wasMagnetActive && _managers.pc) _managers.pc->EnableMagnet();

  if (_tuning.isFuelBased) {
    SetText(_views.hud.fuelText, FormatFuel(_state.time));
    if (_views.hud.fuelSlider) _views.hud.fuelSlider->SetValue(_state.time);
  } else {
    StartEverySecondTimer();
  }

  // Lets the low-time warning start again for the new countdown.
  _state.isTimerBeeping = false;
  if (_views.hud.timerTransform) {
    _views.hud.timerTransform->gameObject().SetActive(true);
    // Also drops the shrinking tween and its completion callback, which would hide the timer
    // again.
    engine::DOKill(*_views.hud.timerTransform);
    engine::DOScale(*_views.hud.timerTransform, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
  }
  // A colour change still running would paint over the green set on the next line.
  _fillColorTween.Kill();
  if (engine::Image* fill = session::LevelTimerFill()) fill->color = {0, 1, 0, 1};
  SetTimerFill(1);
  // When time runs only while the player steers, a tween of fixed length would run ahead of the
  // real countdown, so it is not started in that mode.
  if (!_state.timerWhenMoving) StartTimerFillTween(1, _state.time);

  // Comes after the time is refilled, because this wakes the per-frame loop and lets GameOver be
  // accepted again.
  _state.gameOver = false;
  _state.canCollectWeapons = true;
  // The blocker has kept taps off the closing popup; left up it would take the finger off the stick.
  SetActive(_views.revive.reviveBlocker, false);
  if (_managers.floatingJoystick) {
    _managers.floatingJoystick->gameObject().SetActive(true);
    engine::PointerEventData release;  // a pointer-up starts the stick centred, whatever the finger did
    _managers.floatingJoystick->OnPointerUp(release);
  }
  SetActive(_views.hud.restartButton, true);
  SetActive(_views.hud.zoomButton, true);
  if (_state._arePowerupsActive) SetActive(_views.home.powerupPanel, true);
  // Cancelled first so the counter cannot run twice and count two per second. gameplayDuration is
  // not reset and goes on from the seconds before the revive.
  CancelInvoke("UpdateGameplayDuration");
  InvokeRepeating(
      "UpdateGameplayDuration", [this] { UpdateGameplayDuration(); }, 1, 1);
}

// ---- Rewards -----------------------------------------------------------------------------

void GameManager::LoadBonusRewardScreen() {
  // Read before IncreaseLevel below moves the level on, so the analytics name the level just
  // played.
  const int level = CurrentLevel();
  // A replay chosen from the level menu stays out of the progression figures; the win and fail
  // routines make the same exception.
  if (!IsCustomLevel()) {
    engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Complete, session::ProgressionName(level));
    engine::Analytics::DesignEvent(fmt::format("Levels:Attempts:{}", level), 1);
    engine::Analytics::DesignEvent(fmt::format("Rank:{}:True:Bonus", level), 0);
  }
  SetActive(_views.hud.bonusLevelText, false);
  if (_managers.levelManager) _managers.levelManager->MarkBonusLevelComplete();
  const int64_t coins = _managers.coinManager ? _managers.coinManager->GetCurrentLevelEarnings() : 0;
  // The number -1 marks a bonus level, and OpenEndScreen picks the win screen for it even though
  // isWin is false.
  ShowEndBanner(-1, static_cast<double>(coins), 1, false, 0);
  if (_managers.levelManager) _managers.levelManager->IncreaseLevel();
}

void GameManager::ShowEndScreen(bool isWin, float delay, float multiplier, int gemsEarned) {
  // The result is taken once; a later call cannot pay a second reward or turn a loss into a win.
  if (_state.isRoundDone) return;
  SetActive(_views.hud.weaponsPanel, false);
  _state.isRoundDone = true;

  // Rounds to one decimal with halves to even: 1.26 becomes 1.3, and 1.25 becomes 1.2. The rewards
  // are scaled by this value, while the end screen is given the raw multiplier.
  _state.percentCompleted = static_cast<float>(RoundHalfEven(static_cast<double>(multiplier) * 10.0) / 10.0);
  _state.isWin = isWin;
  // Level 0 cannot be lost. The power is raised to the requirement as well, before the analytics
  // line below reads the percentage.
  if (_state.isLevel0) {
    _state.isWin = true;
    if (_managers.pc) _managers.pc->SetTotalPower(static_cast<float>(_state.powerRequiredForThisLevel));
  }
  engine::Analytics::DesignEvent(fmt::format("Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()),
                                 PercentOfRequiredPower());
  if (_state.isWin)
    StartRoutine(LevelCompletedRoutine(delay, multiplier, gemsEarned));
  else
    StartRoutine(LevelFailedRoutine(delay, multiplier));
}

void GameManager::ChooseRewardsList() {
  // Both result routines call this just before BaseReward, which reads the list chosen here.
  _state.rewardsList =
      ABTest::Current().baseRewardConfig != 0 ? _tuning.rewardsList_v12 : _tuning.rewardsList_v11;
}

int GameManager::BaseReward() const {
  if (_state.rewardsList.empty()) {
    engine::LogWarning("GameManager: the reward list is empty; the base reward is 0");
    return 0;
  }
  // levelIndex counts from 1. With a list of 10, level index 12 gives index 11 and is clamped to
  // the last entry, while 0 gives -1 and the first. Without a level manager the first entry is
  // used.
  const int index = (_managers.levelManager ? _managers.levelManager->levelIndex : 1) - 1;
  const int last = static_cast<int>(_state.rewardsList.size()) - 1;
  if (index < 0 || index > last)
    engine::LogWarning("GameManager: no reward for level index {} (list of {}); the nearest entry is used",
                       index + 1, _state.rewardsList.size());
  return _state.rewardsList[static_cast<size_t>(std::clamp(index, 0, last))];
}

engine::Routine GameManager::LevelCompletedRoutine(float delay, float multiplier, int gemsEarned) {
  co_await engine::Seconds(delay);
  // Level and attempts are read up front, because the steps below delete the attempts key and
  // raise the level.
  const int level = CurrentLevel();
  const int attempts = LevelAttempts();
  if (_state.percentBeforeRevive != -1)
    engine::Analytics::DesignEvent(fmt::format("Level:{}_Attempt:{}_Revive:", level, attempts),
                                   _state.percentBeforeRevive);
  if (!IsCustomLevel()) {
    engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Complete, session::ProgressionName(level));
    engine::Analytics::DesignEvent(fmt::format("Levels:Attempts:{}", level), attempts);
    // Without the key LevelAttempts falls back to 1, so the next level starts its count afresh. At
    // 1 there is nothing to reset.
    if (attempts > 1) SaveManager::DeleteKey(KEY_LEVELATTEMPTS);
  }
  if (_managers.sizeUpgrade) _managers.sizeUpgrade->ResetUpgrade();
  if (_managers.timerUpgrade) _managers.timerUpgrade->ResetUpgrade();
  if (_managers.powerUpgrade) _managers.powerUpgrade->ResetUpgrade();
  // Without an onboarding manager the saved counter is zeroed directly, so a win clears it either
  // way.
  if (_managers.onboardingManager)
    _managers.onboardingManager->ClearSessionsWithoutUpgrade();
  else
    SaveManager::SaveInt(OnboardingManager::KEY_SESSIONS_WITHOUT_UPGRADE, 0);

  ChooseRewardsList();
  double reward = 0;
  if (_state.isLevel0) {
    SetActive(_views.hud.coinCounter, true);
    reward = static_cast<double>(_tuning.level0_reward) * static_cast<double>(_tuning.level0_multiplier);
  } else {
    // A base of 50 at 1.3 should pay 65, but the stored float is slightly below 1.3 and the
    // product comes to 64.99999...; the rounding below restores 65.
    reward = static_cast<double>(BaseReward()) * static_cast<double>(_state.percentCompleted);
  }
  const int64_t coins = rewards::WholeCoins(RoundHalfEven(reward));
  // RestartGame reads this when the scene reloads and does the bookkeeping of a won level.
  _wonThisAttempt = true;
  ShowEndBanner(level, static_cast<double>(coins), multiplier, true, gemsEarned);
  // Comes after the banner, which was given the number of the level just won.
  if (_managers.levelManager) _managers.levelManager->IncreaseLevel();
}

engine::Routine GameManager::LevelFailedRoutine(float delay, float multiplier) {
  co_await engine::Seconds(delay);
  if (!IsCustomLevel()) {
    engine::Analytics::ProgressionEvent(engine::ProgressionStatus::Fail,
                                        session::ProgressionName(CurrentLevel()));
    // The first failure stores 2, since a missing key counts as attempt 1. The level itself is not
    // raised, so the next attempt plays it again.
    SaveManager::SaveInt(KEY_LEVELATTEMPTS, LevelAttempts() + 1);
  }
  ChooseRewardsList();
  const int64_t coins =
      rewards::WholeCoins(RoundHalfEven(static_cast<double>(_state.percentCompleted) * BaseReward()));
  ShowEndBanner(CurrentLevel(), static_cast<double>(coins), multiplier, false, 0);
}

// Opens the end screen with the level's result: a won level on the win screen, a failed one on
// the lose screen, a bonus level (number -1) on the win screen configured for it; a scene with a
// single end screen shows it for every outcome. A scene built without one (the manager's own
// tests) still ends the attempt: the reward is paid at once.
void GameManager::OpenEndScreen(int levelNumber, int64_t coins, float multiplier, bool isWin,
                                int gemsEarned) {
  EndScreen* screen =
      isWin || levelNumber < 0 || !_managers.losePanel ? _managers.winPanel : _managers.losePanel;
  if (screen) {
    screen->ShowBanner(levelNumber, static_cast<double>(coins), multiplier, isWin, gemsEarned);
    return;
  }
  engine::LogWarning("GameManager: the scene has no end screen; the reward of {} coins is paid at once",
                     coins);
  // This also reloads the scene once the coins have been handed out, so the attempt ends without
  // any screen.
  GrantCoins(coins);
}

void GameManager::GrantCoins(int64_t value) { StartRoutine(GrantCoinsRoutine(value)); }

engine::Routine GameManager::GrantCoinsRoutine(int64_t value) {
  co_await engine::Seconds(0.5f);
  if (_managers.coinManager) _managers.coinManager->SpawnCoins2D({0, 0, 0}, value);
  // Leaves the spawned coins time to be seen before the reload removes them.
  co_await engine::Seconds(1.5f);
  // Saved before the reload so that the new scene already finds it.
  SaveManager::SaveInt(KEY_LEVEL0, 1);
  RestartGame();
}

// ---- Restart -----------------------------------------------------------------------------

void GameManager::RestartGame() {
  // A reload already under way is refused (and logged) by the loader; the bookkeeping of a won
  // attempt must not run twice for it.
  if (!SceneLoadingController::IsLoading()) {
    if (_wonThisAttempt) {
      if (RatingManager::instance) RatingManager::instance->IncrementLevel();
      SaveManager::SaveInt(KEY_TRIALSKINLEVEL, -1);
    }
    // Tweens and their callbacks point at objects of this scene, which the reload destroys, so
    // they must be gone before it starts.
    engine::Tweens::KillAll();
  }
  SceneLoadingController::LoadScene(engine::SceneManager::Get().activeScene().name());
}

void GameManager::RestartGameForCustomLevel() {
  // Skips the won-level bookkeeping of RestartGame. Tweens are left alone while a load is already
  // under way, as there.
  if (!SceneLoadingController::IsLoading()) engine::Tweens::KillAll();
  SceneLoadingController::LoadScene(engine::SceneManager::Get().activeScene().name());
}

void GameManager::SetCanvasPos() {
  // The end canvas is a screen overlay here, so it has no plane distance to move; only the
  // confetti stops falling.
  if (_views.banners.confettiFx) _views.banners.confettiFx->gravityModifier = 0;
  // The boss battle stills its unlock confetti itself when it calls this.
}

// ---- Pause and quit ----------------------------------------------------------------------

void GameManager::OnApplicationPause(bool paused) {
  if (paused) {
    engine::Analytics::DesignEvent("paused:True", 0);
    SaveManager::SaveString(KEY_PAUSETIME, session::DateTimeText(engine::Clock::Now()));
    return;
  }
  // A resume with no stored pause has no time to measure against.
  if (!SaveManager::KeyExists(KEY_PAUSETIME)) return;
  const engine::DateTime pausedAt =
      DateTimeUtils::ConvertFromString(SaveManager::LoadString(KEY_PAUSETIME, ""));
  const double away = std::chrono::duration<double>(engine::Clock::Now() - pausedAt.time).count();
  // A return after 300 s is reported, while one after 600 s or more sends nothing.
  if (away < kResumeEventSeconds) engine::Analytics::DesignEvent("paused:False", 0);
}

void GameManager::OnApplicationQuit() {
  SaveManager::SaveString(KEY_LOGOUTTIME, session::DateTimeText(engine::Clock::Now()));
}

}  // namespace pitmaw
