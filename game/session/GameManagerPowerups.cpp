// Powerups and combos: the offer of the home screen, the three powerups' effects, the combo
// offer after a run of failed attempts, and the permanent boosts that change the same
// quantities (the timer and power upgrades, the hole skin's perks).
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/Utils.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/services/Advert.h"
#include "game/services/AudioManager.h"
#include "game/session/GameManager.h"
#include "game/session/GameManagerShared.h"
#include "game/session/Powerup.h"

namespace pitmaw {

namespace {

// Also the answer for an ordinal outside the table. CheckForPowerupCombo compares for equality, so
// this value keeps the offer away until the stored count is exactly 999.
constexpr int kNoCombo = 999;     // attempts no run of failures reaches
constexpr int kComboLevels = 10;  // level ordinals with a combo threshold of their own
constexpr float kComboShowSeconds = 0.2f;
constexpr float kComboHideSeconds = 0.15f;

// A scene without an AudioManager skips the sound, and the caller's effect goes on.
void PlayCue(AudioType type) {
  if (AudioManager::instance) AudioManager::instance->PlayAudio(type, -1);
}

// The remote combo threshold of level ordinal k (1 ... 10).
int ComboAttemptsFor(const ABTestValues& ab, int k) {
  const int thresholds[kComboLevels] = {ab.powerup_combo_attempts_1, ab.powerup_combo_attempts_2,
                                        ab.powerup_combo_attempts_3, ab.powerup_combo_attempts_4,
                                        ab.powerup_combo_attempts_5, ab.powerup_combo_attempts_6,
                                        ab.powerup_combo_attempts_7, ab.powerup_combo_attempts_8,
                                        ab.powerup_combo_attempts_9, ab.powerup_combo_attempts_10};
  // Ordinals start at 1 and the array at 0, so k = 1 reads thresholds[0] and k = 10 reads
  // thresholds[9]. The range test comes first: 0 or 11 yields kNoCombo instead of a read outside
  // the array.
  return k >= 1 && k <= kComboLevels ? thresholds[k - 1] : kNoCombo;
}

// Grows to 1.1, waits delayBack, then shrinks back; a delayBack of 0.1 makes 0.3 seconds in all.
// The end scale is a fixed 1.0, so the target should be one that rests at that scale.
void Pulse(engine::Transform& target, float delayBack) {
  engine::Sequence& pulse = engine::Tweens::Sequence();
  pulse.Append(engine::DOScale(target, 1.1f, 0.1f).SetEase(engine::Ease::Linear));
  pulse.Append(engine::DOScale(target, 1.0f, 0.1f).SetDelay(delayBack).SetEase(engine::Ease::Linear));
}

}  // namespace

// ---- The offer of the home screen ----------------------------------------------------------

void GameManager::SetupPowerupOffer(int session) {
  const ABTestValues& ab = ABTest::Current();
  // Without the popup variant the panel is simply there from the onboarding session on, and no
  // chance is rolled.
  if (!_state.powerupsAsPopup) {
    SetActive(_views.home.powerupPanel, session >= ab.powerup_onboarding);
    return;
  }
  SetActive(_views.home.powerupPanel, false);
  // The onboarding session shows the popup for certain and lets the player close it at once. Later
  // sessions depend on the roll below and get the close button after a delay.
  if (session == ab.powerup_onboarding) {
    _state.isPowerupPopupShown = true;
    SetActive(_views.home.powerupPopup, true);
    SetActive(_views.home.powerupPopupCloseButton, true);
    return;
  }
  if (!Utils::HasPercentChance(static_cast<float>(ab.powerups_as_popup_chance))) return;
  _state.isPowerupPopupShown = true;
  if (session >= ab.powerup_onboarding) SetActive(_views.home.powerupPopup, true);
  SetActive(_views.home.powerupPopupCloseButton, false);
  Invoke(
      "EnablePowerupPopupCloseButton", [this] { EnablePowerupPopupCloseButton(); },
      ab.iap_close_button_delay);
  if (!ab.powerups_gem_based) advert::SendRewardedSuggestion("PowerupPopup");
}

void GameManager::EnablePowerupPopupCloseButton() { SetActive(_views.home.powerupPopupCloseButton, true); }

void GameManager::PowerupPopupClosed() {
  if (!_state.powerupsAsPopup) return;
  // Read before the popup is hidden, since afterwards it would be false every time and the bonus
  // banner would not play. It also keeps a second close from playing the banner again.
  const bool wasUp = _views.home.powerupPopup && _views.home.powerupPopup->activeSelf();
  SetActive(_views.home.powerupPopup, false);
  // A bonus level plays its banner once the popup that held it back has gone.
  if (_state.isBonusLevel && wasUp) AnimateBonusLevelBanner();
}

void GameManager::CheckPowerupPanel() {
  // Each powerup sets its own flag before it calls this, so whichever is taken last finds all
  // three set and closes the popup.
  if (_state.powerupsAsPopup && _state.timerPowerupTaken && _state.speedPowerupTaken &&
      _state.magnetPowerupTaken)
    SetActive(_views.home.powerupPopup, false);
}

// ---- The three powerups --------------------------------------------------------------------

void GameManager::Powerup_Speed() {
  _state.speedPowerupTaken = true;
  // Assigned rather than multiplied in, so taking the powerup twice does not compound the speed.
  if (_managers.pc) _managers.pc->speedMultiplier = _tuning.speedPowerupValue;
  SetActive(_views.home.speedPowerupText, true);
  SetActive(_views.home.speedPowerupVFX, true);
  engine::Analytics::DesignEvent(
      fmt::format("Booster:Speed_Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()), 0);
  CheckPowerupPanel();
}

void GameManager::Powerup_Magnet() {
  _state.magnetPowerupTaken = true;
  if (_managers.pc) {
    // Before the level starts the magnet is only noted in canEnableMagnet; once it runs, the
    // magnet is switched on directly. The effect on the hole shows in both cases.
    if (_state.started)
      _managers.pc->EnableMagnet();
    else
      _state.canEnableMagnet = true;
    SetActive(_managers.pc->magnetVFX, true);
  }
  PlayCue(AudioType::Powerup_Magnet);
  engine::Analytics::DesignEvent(
      fmt::format("Booster:Magnet_Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()), 0);
  CheckPowerupPanel();
}

void GameManager::Powerup_Timer() {
  _state.timerPowerupTaken = true;
  const auto added = static_cast<float>(_tuning.timerPowerupValue);
  // The gain goes to the time left and to both totals alike, so time already used stays used. With
  // 30 of 60 left and a gain of 15, the clock stands at 45 of 75.
  _state.time += added;
  _state._totalTime += added;
  _state._tempTime += added;
  ShowTimeGain(added, true);
  // The fill shows the share of the new total that is left, and runs down from there.
  _fillAmountTween.Kill();
  // Before the start there is no running fill to replace, and the test for a positive total guards
  // the division. In the example of 45 of 75, left is 0.6.
  if (_state.started && _state._totalTime > 0) {
    const float left = _state.time / _state._totalTime;
    // When time passes only with movement, the fill is set once here; a tween would run it down
    // while the player stands still.
    if (_state.timerWhenMoving) {
      if (engine::Image* fill = session::LevelTimerFill()) fill->SetFillAmount(left);
    } else {
      StartTimerFillTween(left, _state.time);
    }
  }
  PlayCue(AudioType::Upgrade_Timer);
  engine::Analytics::DesignEvent(
      fmt::format("Booster:Timer_Level:{}_Attempt:{}", CurrentLevel(), LevelAttempts()), 0);
  CheckPowerupPanel();
}

// Reads the clock from _state, so callers change the time fields first. The added amount is used
// only for the floating text.
void GameManager::ShowTimeGain(float added, bool floatingText) {
  if (_tuning.isFuelBased) {
    SetText(session::LevelTimerText(), FormatFuel(_state._tempTime));
    SetText(_views.hud.fuelText, FormatFuel(_state.time));
    if (_views.hud.fuelSlider) _views.hud.fuelSlider->SetValue(_state.time);
    if (_views.hud.fuelFillBar) Pulse(_views.hud.fuelFillBar->transform(), 0.1f);
  } else {
    SetText(session::LevelTimerText(), FormatTime(_state.timerWhenMoving ? _state._tempTime : _state.time));
  }
  if (floatingText) FloatTimeGainText(added);
}

void GameManager::FloatTimeGainText(float added) {
  engine::Text* label = _views.hud.timerUpgradeText;
  if (!label) return;
  // A copy of the label floats up and fades, so quick gains each show their own.
  engine::GameObject& copy = engine::CreateUIObject("TimerUpgradeText", label->transform().parent());
  auto* rect = copy.rectTransform();
  const engine::RectTransform& from = label->rectTransform();
  // The copy has the same parent as the label, so the same anchors, pivot, size and position place
  // it exactly on top.
  rect->SetAnchors(from.anchorMin(), from.anchorMax());
  rect->SetPivot(from.pivot());
  rect->SetSizeDelta(from.sizeDelta());
  rect->SetAnchoredPosition(from.anchoredPosition());
  auto& text = copy.AddComponent<engine::Text>();
  text.fontSize = label->fontSize;
  text.color = label->color;
  text.alignment = label->alignment;
  text.outlineWidth = label->outlineWidth;
  text.outlineColor = label->outlineColor;
  // The copy lies over the HUD and must not catch touches meant for what is beneath it.
  text.raycastTarget = false;
  // The cast drops the fraction: a gain of 7.9 reads "+7s", or "+7" when the level runs on fuel.
  text.SetText(fmt::format("+{}{}", static_cast<int>(added), _tuning.isFuelBased ? "" : "s"));
  engine::DOAnchorPosY(*rect, from.anchoredPosition().y + 90, 0.8f).SetEase(engine::Ease::OutQuad);
  engine::DOFade(text, 0, 0.8f).SetEase(engine::Ease::InQuad);
  // The delay equals the length of both tweens, so the copy goes just as it has faded out.
  engine::Destroy(copy, 0.8f);
}

// ---- The combo offer -----------------------------------------------------------------------

void GameManager::CheckForPowerupCombo(int /*currentSession*/) {
  const ABTestValues& ab = ABTest::Current();
  if (!ab.can_show_powerup_combo) return;
  _state.combo_minAttemptsRequired = kNoCombo;
  int k = 0;
  // Up to three levels past maxLevel the ordinal leaves out bonus levels; beyond that levelIndex
  // is used. With maxLevel 20, level 23 takes the first way and level 24 the second. Without a
  // LevelManager k stays 0, which gives kNoCombo.
  if (const LevelManager* levels = _managers.levelManager)
    k = levels->level > levels->maxLevel + 3 ? levels->levelIndex
                                             : LevelManager::GetLevelNumberExcludingBonus(levels->level);
  _state.combo_minAttemptsRequired = ComboAttemptsFor(ab, k);
  const int failures = SaveManager::LoadInt(KEY_COMBO_ATTEMPTS, 0);
  // An exact match, not "at least": with a threshold of 3, the offer comes at 3 failures, and the
  // 4 saved below no longer matches.
  if (failures != _state.combo_minAttemptsRequired) return;

  SetActive(_views.home.powerupComboPanel, true);
  if (engine::RectTransform* popup = _views.home.powerupComboPopup) {
    // Set to zero first so that the popup grows from nothing instead of flashing at full size.
    popup->SetLocalScale(0.0f);
    engine::DOScale(*popup, 1.0f, kComboShowSeconds).SetEase(engine::Ease::OutBack);
  }
  advert::SendRewardedSuggestion("LevelSkipCombo");
  SetActive(_views.home.powerupComboCloseButton, false);
  Invoke(
      "EnablePowerupComboCloseButton", [this] { EnablePowerupComboCloseButton(); },
      ab.iap_close_button_delay);
  // The combo covers the same three powerups, so the single offer gives way to it.
  SetActive(_views.home.powerupPopup, false);
  // Past the required number, so the offer waits for the next run of failures.
  SaveManager::SaveInt(KEY_COMBO_ATTEMPTS, failures + 1);
}

void GameManager::EnablePowerupComboCloseButton() { SetActive(_views.home.powerupComboCloseButton, true); }

void GameManager::Powerup_Combo() {
  // The powerups are handed out only in the callback, not on the click.
  ShowRV([this] { PowerupComboSuccess(); }, "LevelSkipCombo");
}

void GameManager::PowerupComboSuccess() {
  CloseComboPanel();
  for (Powerup* powerup : {_managers.timerPowerup, _managers.magnetPowerup, _managers.speedPowerup})
    if (powerup) powerup->RVCallback();  // a powerup taken already is left as it is
}

void GameManager::PowerupComboClosed() { CloseComboPanel(); }

void GameManager::CloseComboPanel() {
  // Drops the pending call, which would otherwise bring the close button back after the panel has
  // closed.
  CancelInvoke("EnablePowerupComboCloseButton");
  SetActive(_views.home.powerupComboCloseButton, false);
  engine::GameObject* panel = _views.home.powerupComboPanel;
  engine::RectTransform* popup = _views.home.powerupComboPopup;
  // With nothing visible to shrink, the panel is switched off at once and no tween starts.
  if (!popup || !panel || !panel->activeInHierarchy()) {
    SetActive(panel, false);
    return;
  }
  // Starts from full size whatever the popup's present scale, and the panel is hidden only when
  // the shrink has finished.
  engine::DOScale(*popup, 0.0f, kComboHideSeconds)
      .From(engine::Vector3(1.0f))
      .SetEase(engine::Ease::InBack)
      .OnComplete([panel] { panel->SetActive(false); });
}

// ---- Permanent boosts ----------------------------------------------------------------------

void GameManager::UpgradePower() {
  if (_managers.pc && _managers.powerUpgrade)
    _managers.pc->powerPercentModifier = _managers.powerUpgrade->GetValue();
}

void GameManager::UpgradeTimer() {
  if (!_managers.timerUpgrade) return;
  // Only the difference between two upgrade values is added, not the whole current value. At level
  // 5 the amount taken off is GetLevelValue(3); values of 15 and 10 would add 5.
  const float added = _managers.timerUpgrade->GetValue() -
                      _managers.timerUpgrade->GetLevelValue(_managers.timerUpgrade->GetLevel() - 2);
  // Evaluated from right to left: the total grows first, then both other fields take it over. A
  // total of 60 with 5 added leaves all three at 65, so unlike Powerup_Timer this refills the
  // clock.
  _state.time = _state._tempTime = _state._totalTime = _state._totalTime + added;
  ShowTimeGain(added, true);
  if (_views.hud.timerTransform) Pulse(*_views.hud.timerTransform, 0);
  PlayCue(AudioType::Upgrade_Timer);
}

void GameManager::UpdateTimerPerk(float perkValue) {
  if (!_managers.pc) return;
  // A new skin replaces the old perk instead of stacking on it.
  if (_managers.pc->timerPerk > 0) _state.time -= _managers.pc->timerPerk;
  // Stored only after the old perk has been taken off, since that step needs the old value. With
  // 65 on the clock, an old perk of 5 and a new one of 8, the time becomes 68.
  _managers.pc->timerPerk = perkValue;
  _state.time += perkValue;
  // Both totals follow the new time, so the clock counts as full after a change of skin.
  _state._tempTime = _state._totalTime = _state.time;
  ShowTimeGain(perkValue, false);
}

void GameManager::UpdateSpeedPerk(float perkValue) {
  if (!_managers.pc) return;
  // The same exchange as for the timer perk: a speed of 7 that includes a perk of 1 becomes 8 with
  // a new perk of 2. Overwriting speedPerk first would take off the wrong amount.
  if (_managers.pc->speedPerk > 0) _managers.pc->speed -= _managers.pc->speedPerk;
  _managers.pc->speedPerk = perkValue;
  _managers.pc->speed += perkValue;
}

}  // namespace pitmaw
