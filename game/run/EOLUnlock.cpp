// The run manager's weapon-unlock progress: the widget set up for the level, the fill after the
// finish, the unlock presentation and its claim, and the hand-over to the end screen.
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/hole/LevelManager.h"
#include "game/run/EOLManager.h"
#include "game/run/PlayerStickman.h"
#include "game/run/WeaponLooks.h"
#include "game/services/AudioManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// The icons of the default weapon look, one per kind: level 0 shows the second kind's, level n
// the kind n + 2's.
constexpr int kLevel0Icon = 1;
// An index from 0 for _unlockIndex 0. The third level without bonus levels has _unlockIndex 2 and
// so shows icon 2 + 2 = 4, the fifth in the list.
constexpr int kFirstLevelIcon = 2;

// A won run's end: the gems it picked up are already in the wallet; the end screen shows them.
void ShowEndScreen(float delay, const PlayerStickman* runner) {
  // Without a runner the screen gets multiplier 1 and 0 gems; without a game manager nothing
  // happens.
  if (GameManager* gm = GameManager::gm)
    gm->ShowEndScreen(true, delay, runner ? runner->multiplierValue : 1, runner ? runner->gemsCollected : 0);
}

// Every image of `icon` and its children shows `sprite`.
void SetIconSprite(engine::GameObject& icon, const std::string& sprite) {
  // Inactive images are included because SetupUnlockHolder sets the sprite before it activates the
  // icon.
  std::vector<engine::Image*> images;
  icon.GetComponentsInChildren<engine::Image>(images, /*includeInactive*/ true);
  for (engine::Image* image : images) image->SetSprite(sprite);
}

// Scales `go` up from 0 to the scale it has now.
void ScaleIn(engine::GameObject& go, float duration, float delay, engine::Ease ease) {
  // The current scale is the goal, so it has to be read before the 0 is written, and `go` must be
  // at full size on the call: a second call halfway through would take the half-grown size as the
  // goal.
  const engine::Vector3 own = go.transform().localScale();
  go.transform().SetLocalScale(0);
  engine::DOScale(go.transform(), own, duration).SetDelay(delay).SetEase(ease);
}

}  // namespace

// Null when _unlockIndex lies outside the table, as with an empty one; callers test for it.
WeaponUnlockData* EOLManager::ProgressEntry() {
  if (_unlockIndex < 0 || _unlockIndex >= static_cast<int>(unlockDataPerLevel.size())) return nullptr;
  return &unlockDataPerLevel[static_cast<size_t>(_unlockIndex)];
}

// Level 0 has its own entry for the objects and the name, while the unlock test still goes by
// ProgressEntry.
WeaponUnlockData* EOLManager::ShownEntry() {
  return IsLevel0() ? &level0_unlockDataPerLevel : ProgressEntry();
}

// Picks this level's step and puts the widget in its state before the fill. _showUnlockProgress is
// cleared first, so each early return leaves it false and ShowProgress goes straight to the end
// screen.
void EOLManager::SetupUnlockHolder() {
  const int counted = LevelManager::GetLevelNumberExcludingBonus(CurrentLevelNumber());
  _showUnlockProgress = false;
  // With 5 steps listed, counted level 5 still has one (index 4), while level 6 hides the widget.
  // Custom levels have no progress at all.
  if (static_cast<int>(unlockDataPerLevel.size()) < counted || IsCustom()) {
    SetActive(unlockHolder, false);
    return;
  }
  // Level n uses entry n - 1; the max keeps a count of 0 on entry 0.
  _unlockIndex = std::max(counted - 1, 0);
  WeaponUnlockData* shown = ShownEntry();
  if (!shown || !ProgressEntry()) {
    // Level 0 with no steps listed: nothing to fill.
    SetActive(unlockHolder, false);
    return;
  }
  SetActive(unlockHolder, true);
  _showUnlockProgress = true;
  const std::vector<std::string> icons = LoadWeaponIcons(WeaponLook::Default);
  const int sprite = IsLevel0() ? kLevel0Icon : _unlockIndex + kFirstLevelIcon;
  if (shown->icon) {
    if (sprite < static_cast<int>(icons.size()))
      SetIconSprite(*shown->icon, icons[static_cast<size_t>(sprite)]);
    else
      engine::LogWarning(
          "EOLManager: the weapon sprite set has no icon {} for unlock step {}; the icon is kept", sprite,
          _unlockIndex + 1);
    shown->icon->SetActive(true);
  }
  // The starting point from which ShowProgress runs the fill up to endValue.
  if (shown->fillImage) shown->fillImage->SetFillAmount(shown->startValue);
}

// Ends the level's time count, reports it, then takes one of three ways: no progress to show leads
// to the end screen, a partial fill leads there after a longer delay, and a full one starts the
// unlock, where the claim opens the end screen instead.
void EOLManager::ShowProgress() {
  if (!IsCustom()) {
    // The count of seconds stops here, so time spent on the unlock widget isn't added to
    // levelDuration.
    CancelInvoke("UpdateLevelDuration");
    const int level = CurrentLevelNumber();
    engine::Analytics::DesignEvent(fmt::format("Runner_Levels:Duration:{}", level), levelDuration);
    engine::Analytics::DesignEvent(fmt::format("Runner_Levels:Attempts:{}", level),
                                   SaveManager::LoadInt(KEY_LEVELATTEMPTS, 1));
  }
  WeaponUnlockData* progress = _showUnlockProgress ? ProgressEntry() : nullptr;
  if (!progress) {
    ShowEndScreen(0.5f, _playerStickman);
    return;
  }
  if (progress->fillImage)
    engine::DOFillAmount(*progress->fillImage, progress->endValue, 0.6f).SetEase(engine::Ease::Linear);
  // Exactly 1: a fill that merely comes close is progress, not an unlock.
  if (progress->endValue != 1.0f) {
    // The delay of 1 outlasts the 0.6 of the fill, so the player sees it finish.
    ShowEndScreen(1, _playerStickman);
    return;
  }
  if (WeaponUnlockData* shown = ShownEntry()) ShowUnlock(*shown);
}

// Sets off a chain of delayed tweens: at 0.6 s, as the fill ends, the icon shrinks and the model
// grows in its place, the overlays darken from 0.65 s, and the text pops up at 1 s. The text's
// tween drives the rest, calling UnlockTextShown when it starts and UnlockButtonsShown when it is
// done.
void EOLManager::ShowUnlock(WeaponUnlockData& shown) {
  _unlockShown = true;
  if (shown.icon) engine::DOScale(shown.icon->transform(), 0.0f, 0.1f).SetDelay(0.6f);
  if (shown.model) {
    shown.model->SetActive(true);
    ScaleIn(*shown.model, 0.1f, 0.6f, engine::Ease::OutQuad);
  }
  for (engine::Image* overlay : unlockOverlays) {
    if (!overlay) continue;
    overlay->gameObject().SetActive(true);
    // Made fully transparent first, so that the overlay doesn't flash up during the 0.65 s before
    // its fade.
    engine::Color c = overlay->color;
    c.a = 0;
    overlay->color = c;
    engine::DOFade(*overlay, 0.5f, 0.2f).SetDelay(0.65f);
  }
  SetActive(weaponModelHolder, true);
  // Must be set before the text's tween starts, since UnlockTextShown reads the name and the burst
  // from it.
  _shownUnlock = &shown;
  if (!weaponUnlockedText) return;
  weaponUnlockedText->transform().SetLocalScale(0);
  engine::DOScale(weaponUnlockedText->transform(), 1.0f, 0.3f)
      .SetDelay(1)
      .SetEase(engine::Ease::OutBack)
      .OnStart([this] { UnlockTextShown(); })
      .OnComplete([this] { UnlockButtonsShown(); });
}

void EOLManager::UnlockTextShown() {
  const WeaponUnlockData* progress = ProgressEntry();
  // The progress entry's glow comes first; it is the one ClaimButtonClicked shrinks again.
  engine::GameObject* glow = progress ? progress->glow : (_shownUnlock ? _shownUnlock->glow : nullptr);
  if (weaponUnlockedText) {
    weaponUnlockedText->SetText((_shownUnlock ? _shownUnlock->weaponName : std::string()) + "\nUNLOCKED!");
    weaponUnlockedText->gameObject().SetActive(true);
  }
  if (_shownUnlock) SetActive(_shownUnlock->unlockVFX, true);
  if (glow) {
    glow->SetActive(true);
    glow->transform().SetLocalScale(0);
    engine::DOScale(glow->transform(), 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
  }
  if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Unlock, -1);
}

void EOLManager::UnlockButtonsShown() {
  // The tween may complete after a claim; without this test the buttons would come back under the
  // end screen.
  if (_claimed) return;
  // The test variant offers the rewarded video at once and the refusal after no_thanks_delay;
  // otherwise the plain claim button stands alone.
  if (ABTest::Current().weapon_unlock_rv) {
    if (claimButton) claimButton->gameObject().SetActive(false);
    if (weaponRvButton) {
      weaponRvButton->gameObject().SetActive(true);
      ScaleIn(weaponRvButton->gameObject(), 0.2f, 0, engine::Ease::OutBack);
    }
    SetActive(weaponNoThanksButton, false);
    Invoke(
        "EnableNoThanksButton", [this] { EnableNoThanksButton(); }, ABTest::Current().no_thanks_delay);
  } else if (claimButton) {
    claimButton->gameObject().SetActive(true);
    ScaleIn(claimButton->gameObject(), 0.2f, 0, engine::Ease::OutBack);
  }
}

void EOLManager::EnableNoThanksButton() { SetActive(weaponNoThanksButton, true); }

void EOLManager::WeaponClaimRVClicked() {
  GameManager* gm = GameManager::gm;
  if (!gm || _claimed) return;
  // The claim runs in the callback, not on the click, so the widget stays as it is until ShowRV
  // calls back.
  gm->ShowRV(
      [this] {
        if (weaponRvButton) weaponRvButton->gameObject().SetActive(false);
        ClaimButtonClicked();
      },
      "WeaponClaim");
}

// The common end of the claim button, the video and "no thanks". _claimed lets it through once, so
// a double tap can't ask for the end screen twice.
void EOLManager::ClaimButtonClicked() {
  if (_claimed) return;
  _claimed = true;
  // A refusal button still waiting for its delay would otherwise appear after the claim.
  CancelInvoke("EnableNoThanksButton");
  WeaponUnlockData* progress = ProgressEntry();
  for (engine::GameObject* go :
       {weaponModelHolder, weaponUnlockedText ? &weaponUnlockedText->gameObject() : nullptr,
        progress ? progress->glow : nullptr})
    if (go) engine::DOScale(go->transform(), 0.0f, 0.3f).SetEase(engine::Ease::InBack);
  // The answer is given: its buttons and the burst go, so that none shows under the end screen.
  for (engine::Transform* button : {claimButton, weaponRvButton})
    if (button) button->gameObject().SetActive(false);
  SetActive(weaponNoThanksButton, false);
  if (_shownUnlock) SetActive(_shownUnlock->unlockVFX, false);
  ShowEndScreen(0, _playerStickman);
}

void EOLManager::NoThanksClicked() { ClaimButtonClicked(); }

}  // namespace pitmaw
