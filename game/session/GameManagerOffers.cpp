// The smaller offers and announcements around a level: the boss-level claim, the boss and bonus
// level banners and the home screen's gems for a video.
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/SaveManager.h"
#include "game/session/GameManager.h"
#include "game/session/GameManagerShared.h"

namespace pitmaw {

// ---- The boss-level claim ------------------------------------------------------------------

void GameManager::ShowBossLevelClaimPanel() {
  if (!_views.banners.bossLevelClaimPanel) {
    engine::LogWarning("GameManager: the scene has no boss claim; the level plays without its boss fight");
    return;
  }
  _bossClaimOpen = true;
  _views.banners.bossLevelClaimPanel->SetActive(true);
  SetActive(_views.banners.bossLevelnoThanksButton, false);
  CancelInvoke("EnableNoThanksButton");
  Invoke(
      "EnableNoThanksButton", [this] { EnableNoThanksButton(); }, ABTest::Current().no_thanks_delay);
}

void GameManager::EnableNoThanksButton() {
  if (_bossClaimOpen) SetActive(_views.banners.bossLevelnoThanksButton, true);
}

void GameManager::BossLevelClaimClicked() {
  if (!_bossClaimOpen) return;
  ShowRV([this] { BossLevelRVCallback(); }, "BossLevelClaim");
}

void GameManager::BossLevelRVCallback() { CloseBossLevelClaimPanel(true); }

void GameManager::BossLevelNoThanksClicked() { CloseBossLevelClaimPanel(false); }

void GameManager::CloseBossLevelClaimPanel(bool claimed) {
  // The first answer stands: a video that pays out after a decline does not turn the level into
  // a boss level, and the attempts after it read the same answer back.
  if (!_bossClaimOpen) return;
  _bossClaimOpen = false;
  CancelInvoke("EnableNoThanksButton");
  _state.isBossLevel = claimed;
  SaveManager::SaveInt(KEY_BOSSLEVELACTIVE, claimed ? 1 : 0);
  SetActive(_views.banners.bossLevelClaimPanel, false);
}

// ---- Level banners -------------------------------------------------------------------------

void GameManager::AnimateBossLevelBanner() {
  if (!ABTest::Current().boss_battle_animate_banner) return;
  const BannersView& v = _views.banners;
  _bossBanner.Play(
      {v.boss_mainPanel, v.boss_topText, v.boss_bottomText, v.boss_topPanel, v.boss_bottomPanel});
}

void GameManager::AnimateBonusLevelBanner() {
  const BannersView& v = _views.banners;
  _bonusBanner.Play(
      {v.bonus_mainPanel, v.bonus_topText, v.bonus_bottomText, v.bonus_topPanel, v.bonus_bottomPanel});
}

// ---- Gems for a video ----------------------------------------------------------------------

void GameManager::HomescreenGemRVClicked() {
  ShowRV([this] { HomescreenGemRVCallback(); }, "HomescreenGemRV");
}

void GameManager::HomescreenGemRVCallback() {
  const int gems = ABTest::Current().homescreen_gems_rv_value;
  // The owned gems, not the level's earnings: the end screen's multiplier never touches them.
  if (_managers.diamondManager)
    _managers.diamondManager->UpdateCurrency(gems, true, false, false);
  else
    engine::LogWarning("GameManager: the gem video paid out, but the scene has no gem wallet");
  TrackResourceEvent(engine::ResourceFlow::Source, KEY_DIAMONDS, gems, "Homescreen", "RV");
}

}  // namespace pitmaw
