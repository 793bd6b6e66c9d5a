// The end screen's banner routine: the win sequence with its count-ups and hand-over to the
// reward multiplier, and the lose sequence that pays by itself. The skin progress and its claim
// panel are in EndScreenSkinOffer.cpp.
#include "game/rewards/EndScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/economy/ShopCard.h"
#include "game/economy/ShopManager.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/rewards/EndScreenShared.h"
#include "game/rewards/RewardCoins.h"
#include "game/rewards/RewardMultiplier.h"
#include "game/services/AudioManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

using rewards::SetActive;
using rewards::SetText;
using rewards::SetTextf;

namespace {

constexpr float kFadeInSeconds = 0.15f;
constexpr float kPopSeconds = 0.15f;
constexpr float kBossDamageMax = 100;

}  // namespace

void EndScreen::ShowBanner(int levelNumber, double coinsEarned, float multiplier, bool isWin,
                           double gemsEarned) {
  if (_started) return;
  // Faded in by the routine: the frame before it runs must not show the screen at full strength.
  if (rootCanvasGroup) rootCanvasGroup->alpha = 0;
  gameObject().SetActive(true);
  _started = true;
  StartRoutine(AnimateBanner({levelNumber, coinsEarned, multiplier, isWin, gemsEarned}));
}

int EndScreen::CrossedGates(float multiplier) {
  // Single precision as the run counts its gates; nearbyint rounds halves to even.
  const float steps = multiplier * 10.0f - 10.0f;
  return static_cast<int>(std::nearbyint(steps));
}

int EndScreen::LevelBonus() {
  const GameManager* gm = GameManager::gm;
  if (!gm) return 0;
  if (gm->state().isLevel0) return gm->tuning().level0_reward;
  const std::vector<int>& list = gm->state().rewardsList;
  if (list.empty()) return 0;
  const LevelManager* levels = gm->managers().levelManager;
  const int index = (levels ? levels->levelIndex : 1) - 1;
  return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

engine::Routine EndScreen::AnimateBanner(Banner b) {
  // Labels here lay themselves out when drawn; one frame lets the screen come up first.
  co_await engine::NextFrame();
  const GameManager* gm = GameManager::gm;
  const bool bonus = gm && gm->state().isBonusLevel;
  // The boss line needs the fight's damage; without a boss fight in the scene the multiplier is
  // counted as on any other level.
  const bool boss = gm && gm->state().isBossLevel && links.fetchPercentDamage;
  const int64_t coins = rewards::WholeCoins(b.coinsEarned);

  SetTextf(multiplierText, "x{:.1f}", b.multiplier);
  SetTextf(moneyEarnedText, "+ <sprite=0>{}", coins);
  if (bonus) {
    SetActive(skinUnlockPanel, false);
    SetActive(multiplierText, false);
  }
  const int levelBonus = LevelBonus();
  if (rootCanvasGroup) {
    engine::Tweens::Kill(*rootCanvasGroup);
    rootCanvasGroup->alpha = 0;
    engine::DOFade(*rootCanvasGroup, 1, kFadeInSeconds).SetEase(engine::Ease::Linear);
  }
  if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Success, -1);

  if (!isWinScreen) {
    co_await LoseSequence(b);
    co_return;
  }

  // ---- Win sequence ----
  if (b.isWin && !bonus)
    SetTextf(bannerText, "LEVEL {}\nCOMPLETE!", b.levelNumber);
  else
    SetText(bannerText, "WELL DONE!");
  if (bonus) {
    SetText(levelBonusText, "BONUS LEVEL");
    SetActive(levelBonusCaption, false);
    if (engine::Transform* line = levelBonusText ? levelBonusText->transform().parent() : nullptr)
      if (engine::RectTransform* rect = line->gameObject().rectTransform())
        rect->SetAnchoredPosition(bonusLevelLinePosition);
  } else {
    SetTextf(levelBonusText, "<sprite=0>{}", levelBonus);
  }
  if (rewardMultiplier) rewardMultiplier->baseCoinsEarned = coins;
  canShowReward = true;
  engine::Haptics::Success();
  if (GameManager::gm) GameManager::gm->ShowConfetti();

  // The skin panel follows the plays-unlockable skin; a bonus level shows none.
  ShopManager* shop = gm ? gm->managers().shopManager : nullptr;
  skin = shop && !bonus ? shop->FetchPlaysUnlockableSkin() : nullptr;
  if (skin)
    StartSkinProgress();
  else
    SetActive(skinUnlockPanel, false);

  co_await engine::Until([this] { return canShowReward; });
  SaveManager::SaveInt(ShopCard::KEY_UNLOCK_PLAYS, SaveManager::LoadInt(ShopCard::KEY_UNLOCK_PLAYS, 0) + 1);
  co_await engine::Seconds(0.15f);

  // Second phase: the lines pop in and the multiplier (or the boss damage) counts up.
  _value = 1;
  SetTextf(multiplierText, "x{:.1f}", _value);
  engine::Transform* counted = multiplierParent;
  if (boss && !bonus) {
    _value = 0;
    SetTextf(bossDamageText, "{:.0f}%", _value);
    counted = bossDamageParent;
  }
  _canShowMultiplier = false;
  engine::Sequence& lines = engine::Tweens::Sequence();
  lines.AppendInterval(kPopSeconds);
  if (levelBonusTransform)
    lines.Append(engine::DOScale(*levelBonusTransform, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack));
  else
    lines.AppendInterval(kPopSeconds);
  if (counted)
    lines.Append(engine::DOScale(*counted, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack));
  else
    lines.AppendInterval(kPopSeconds);
  lines.AppendCallback([this] { _canShowMultiplier = true; });
  lines.SetTarget(*this, gameObject());
  co_await engine::Until([this] { return _canShowMultiplier; });

  if (!bonus) {
    multiplierCrossed = CrossedGates(b.multiplier);
    if (boss) {
      int damage = links.fetchPercentDamage();
      if (damage < 0 || damage > kBossDamageMax) {
        engine::LogWarning("EndScreen: the boss fight reports {}% damage; shown as {}%", damage,
                           std::clamp(damage, 0, static_cast<int>(kBossDamageMax)));
        damage = std::clamp(damage, 0, static_cast<int>(kBossDamageMax));
      }
      for (int i = 0; i < damage; ++i) {
        _value += 1;
        SetTextf(bossDamageText, "{:.0f}%", _value);
        // Even steps only: the label moves two percent per wait.
        if (i % 2 == 0) co_await engine::Seconds(kBossCountStepSeconds);
      }
    } else {
      for (int i = 0; i < multiplierCrossed; ++i) {
        _value += 0.1f;
        SetTextf(multiplierText, "x{:.1f}", _value);
        co_await engine::Seconds(kCountStepSeconds);
      }
    }
  }

  const int64_t gems = rewards::WholeCoins(b.gemsEarned);
  if (gems > 0) {
    SetActive(gemsEarnedText, true);
    SetTextf(gemsEarnedText, "+ <sprite=0>{}", gems);
    if (earningsBg) earningsBg->SetSizeDelta({earningsBg->sizeDelta().x, kEarningsHeightWithGems});
    if (moneyEarnedText) moneyEarnedText->rectTransform().SetAnchoredPosition(kMoneyLineWithGems);
  }
  if (moneyEarnedTransform) engine::DOScale(*moneyEarnedTransform, 1.0f, 0.2f).SetEase(engine::Ease::OutQuad);
  co_await engine::Seconds(0.7f);

  if (rewardMultiplier) rewardMultiplier->gameObject().SetActive(true);
  co_await engine::Seconds(1);
}

engine::Routine EndScreen::LoseSequence(Banner b) {
  SetText(bannerText, "TRY AGAIN!");
  const int64_t coins = rewards::WholeCoins(b.coinsEarned);
  engine::Sequence& s = engine::Tweens::Sequence();
  if (rootCanvasGroup) {
    engine::Tweens::Kill(*rootCanvasGroup);
    rootCanvasGroup->alpha = 0;
    s.Append(engine::DOFade(*rootCanvasGroup, 1, 0.3f).SetEase(engine::Ease::Linear));
  } else {
    s.AppendInterval(0.3f);
  }
  if (banner)
    s.Append(engine::DOAnchorPosX(*banner, 0, 0.35f).SetEase(engine::Ease::OutQuad));
  else
    s.AppendInterval(0.35f);
  if (scaleContainer) s.Append(engine::DOScale(*scaleContainer, 1.15f, 0));
  s.AppendCallback([this] {
    engine::Haptics::Failure();
    if (moneyEarnedTransform)
      engine::DOScale(*moneyEarnedTransform, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
  });
  if (scaleContainer)
    s.Append(engine::DOScale(*scaleContainer, 1.0f, 0.35f).SetEase(engine::Ease::Linear));
  else
    s.AppendInterval(0.35f);
  if (bannerCanvasGroup) s.Join(engine::DOFade(*bannerCanvasGroup, 1, 0.35f).SetEase(engine::Ease::Linear));
  // The coins go as the banner settles: a failed level pays what it earned, nothing more.
  s.AppendCallback([coins] {
    if (GameManager::gm) GameManager::gm->GrantCoins(coins);
  });
  s.AppendInterval(2);
  if (interactionButton)
    s.Append(engine::DOScale(*interactionButton, 1.0f, 0.3f).SetEase(engine::Ease::OutBack));
  s.SetTarget(*this, gameObject());
  co_await engine::Seconds(1);
}

}  // namespace pitmaw
