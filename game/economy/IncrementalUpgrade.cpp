/*
 * Runs one upgrade track: it loads the level, draws the button state, and raises the level for
 * coins, for a video or for free. UpdateVisuals is the centre: it derives the labels and the
 * clickable flag from the level, the balance and the onboarding flags, and starts or stops the
 * RvState countdown. RvState later sets rvShown, which the next UpdateVisuals reads to decide
 * whether the video offer stays. Paths that gain a level save it first, then redraw, then raise
 * upgradeCallback, so listeners see the new level.
 */
#include "game/economy/IncrementalUpgrade.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/EconomyLinks.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"

namespace pitmaw {
namespace {

constexpr float kGreyWaitingAlpha = 0.39f;  // grey cover over a track waiting for its video state
constexpr float kGreyMaxAlpha = 0.01f;      // nearly clear: the "MAX" label shows through

// A number as the game's default text form: the shortest text that reads back as the same
// float, without an exponent ("150", "0.05", "2.5").
std::string DefaultNumber(float value) {
  char buffer[64];
  // Fixed format keeps 1000000 from turning into "1e+06". The buffer holds the longest fixed form
  // of a finite float, which is under 64 characters.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

std::string OneDecimal(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  return buffer;
}

}  // namespace

// ---- Queries ------------------------------------------------------------------------------------

int IncrementalUpgrade::TableSize() const { return data ? static_cast<int>(data->upgradeInfo.size()) : 0; }

const UpgradeInfo& IncrementalUpgrade::Entry(int index) const {
  // Static, because the function returns a reference that must outlive the call.
  static const UpgradeInfo kNone{};
  const int n = TableSize();
  // An empty table has to leave here: the clamp below would get an upper bound of -1, under its
  // lower bound, which is undefined.
  if (n == 0) return kNone;
  return data->upgradeInfo[static_cast<size_t>(std::clamp(index, 0, n - 1))];
}

// Entry i describes level i + 1, so at level L index L is the next level's cost and index L - 1
// the current value. At level 3 the price is entry 3 and the value entry 2. At the last level the
// clamp returns the last entry's cost.
float IncrementalUpgrade::GetCost() const { return Entry(upgradeLevel).cost; }
// An empty table counts as maxed, since level 1 is already at or above size 0.
bool IncrementalUpgrade::IsMaxLevel() const { return upgradeLevel >= TableSize(); }
// The inner max keeps the upper bound at 1 or more, so an empty table gives level 1.
int IncrementalUpgrade::GetLevel() const { return std::clamp(upgradeLevel, 1, std::max(1, TableSize())); }
float IncrementalUpgrade::GetValue() const { return Entry(upgradeLevel - 1).value; }
float IncrementalUpgrade::GetLevelValue(int level) const { return Entry(level).value; }
float IncrementalUpgrade::GetMaxValue() const { return Entry(TableSize() - 1).value; }

// ---- Lifecycle ----------------------------------------------------------------------------------

void IncrementalUpgrade::Start() {
  if (TableSize() == 0)
    engine::LogError("IncrementalUpgrade \"{}\": no upgrade table set; the track stays at \"MAX\"",
                     upgradeName);
  if (KEY_UPGRADE_LEVEL.empty())
    engine::LogError("IncrementalUpgrade \"{}\": KEY_UPGRADE_LEVEL is empty; the level is not kept",
                     upgradeName);
  upgradeLevel = SaveManager::LoadInt(KEY_UPGRADE_LEVEL, 1);
  if (upgradeLevel < 1) {
    engine::LogWarning("IncrementalUpgrade \"{}\": saved level {} under \"{}\" is below 1; using 1",
                       upgradeName, upgradeLevel, KEY_UPGRADE_LEVEL);
    upgradeLevel = 1;
  }
  UpdateVisuals();
}

// ---- Visual state -------------------------------------------------------------------------------

void IncrementalUpgrade::UpdateVisuals() {
  // An inactive track keeps its old labels and flags, so it needs another call once it is shown.
  if (!gameObject().activeInHierarchy()) return;
  const int n = TableSize();
  const int level = upgradeLevel;
  // Worked out afresh on each pass; only the branches that start the countdown set it again.
  isRvUpgrade = false;
  bool clickable = isOnboarding || level < n;

  const bool fuel = IsTimeTrack() && EconomyLinks::IsFuelBased();
  SetText(headerText, (fuel ? alternateHeaderTextPrefix : headerTextPrefix) + std::to_string(level));

  if (level < n) {
    const float price = Entry(level).cost;
    if (isOnboarding) {
      clickable = true;
    } else {
      const CurrencyManager* wallet = EconomyLinks::CoinWallet();
      const double balance = wallet ? static_cast<double>(wallet->_currencyOwned) : 0.0;
      // Compared as double because a float is exact only up to 16777216, and a larger balance
      // could round across the price.
      const bool affordable = static_cast<double>(price) <= balance;
      // Price 150, balance 100, no video showing: the price stays, the button greys and the
      // countdown starts. Once rvShown is set, the same balance takes the else branch and the
      // offer stays. With balance 200 the offer is withdrawn and the price is clickable.
      if (!rvShown || affordable) {
        ShowAdText(false);
        ShowPrice(true);
        StopRvRoutine();
        HideOverlay();
        rvShown = false;
        if (!affordable && !isFree) {
          StartRvRoutine();
          isRvUpgrade = true;
        }
        clickable = affordable || isFree;
      } else {
        // The video state shows and the price is still out of reach: count the delay again.
        StopRvRoutine();
        // The old countdown is stopped first because starting overwrites rvRoutine, the only
        // handle to it. clickable keeps its initial true, so the offer can still be taken during
        // the new wait.
        StartRvRoutine();
        isRvUpgrade = true;
      }
    }

    SetText(upgradeLevelText, "LVL " + std::to_string(level));

    if (isOnboarding && isFree) {
      ShowAdText(false);
      ShowPrice(true);
      SetText(upgradeCostText, "FREE");
      HideOverlay();
    } else {
      SetText(upgradeCostText, "<sprite=0>" + DefaultNumber(price));
    }

    // What the next level adds: at level 1, entry 1 minus entry 0. Size values are shown times
    // 100, so 1.0 to 1.05 reads "+5.0"; the single decimal hides the rounding left by the float
    // subtraction.
    const float gain = Entry(level).value - Entry(level - 1).value;
    if (isSizeUpgrade)
      SetText(upgradeValueText, "+" + OneDecimal(gain * 100.0f));
    else if (isPowerUpgrade)
      SetText(upgradeValueText, "+" + DefaultNumber(gain) + "%");
    else
      SetText(upgradeValueText, "+" + DefaultNumber(gain) + (fuel ? "" : "s"));

    if (isRvUpgrade && EconomyLinks::RvUpgradeUsed() && ABTest::Current().upgrade_rv_once_per_attempt) {
      // The one video upgrade of this attempt is spent: "MAX" and grey until the next attempt.
      // A track that was showing its video state would otherwise stay clickable here and could
      // ask for a second video.
      SetText(upgradeCostText, "MAX");
      clickable = false;
    }
  } else {
    // Also reached with an empty table, where the level is never below the size.
    ShowAdText(false);
    ShowPrice(true);
    SetText(upgradeCostText, "MAX");
    SetText(upgradeLevelText, "LVL " + std::to_string(level));
    SetText(upgradeValueText, DefaultNumber(GetMaxValue()));
    clickable = false;
  }

  SetClickable(clickable);
}

// The countdown behind an unaffordable price. It ends in the video offer, or in "MAX" when the
// attempt's one video is spent and the test limits it to one. Stopping it during the wait means
// none of the steps after the wait happen, so rvShown stays false.
engine::Routine IncrementalUpgrade::RvState() {
  SetGreyChildAlpha(kGreyWaitingAlpha);
  if (!EconomyLinks::RvUpgradeUsed() || !ABTest::Current().upgrade_rv_once_per_attempt) {
    co_await engine::Seconds(ABTest::Current().upgrade_rv_delay);
    // Tells later UpdateVisuals calls to keep the offer while the price is out of reach.
    rvShown = true;
    SetClickable(true);
    ShowAdText(true);
    ShowPrice(false);
    EconomyLinks::SetOverlayCanCheck(rvLoadingOverlay, false);
    EconomyLinks::ShowOverlay(rvLoadingOverlay, true);
    if (!EconomyLinks::IsLevel0()) EconomyLinks::SendRewardedSuggestion(Placement());
  } else {
    // The one video upgrade of this attempt is spent.
    ShowAdText(false);
    HideOverlay();
    ShowPrice(true);
    SetText(upgradeCostText, "MAX");
    SetClickable(false);
    SetGreyChildAlpha(kGreyMaxAlpha);
  }
}

void IncrementalUpgrade::StartRvRoutine() {
  if (!gameObject().activeInHierarchy()) return;
  rvRoutine = StartRoutine(RvState());
}

void IncrementalUpgrade::StopRvRoutine() { StopRoutine(rvRoutine); }

// ---- Buying -------------------------------------------------------------------------------------

void IncrementalUpgrade::UpgradeClicked() {
  // Guards the purchase itself, whatever the button shows; past this point the table has an entry
  // for the next level.
  if (upgradeLevel >= TableSize()) return;
  EconomyLinks::HideOnboardingHand();
  engine::Analytics::DesignEvent(
      "Upragde:" + upgradeName + ":" + std::to_string(EconomyLinks::CurrentLevel()), 0);

  // The price and the level bought land in one transaction: a crash or a full disk between the
  // two saves must neither lose the coins nor hand out the level for free.
  SaveManager::Batch purchase;
  // Both flags are needed to skip the payment.
  if (isOnboarding && isFree) {
    EconomyLinks::IncrementOnboarding();
    isOnboarding = false;
    isFree = false;
  } else {
    const float price = Entry(upgradeLevel).cost;
    CurrencyManager* wallet = EconomyLinks::CoinWallet();
    const double balance = wallet ? static_cast<double>(wallet->_currencyOwned) : 0.0;
    // The balance is tested again here because the wallet accepts any subtraction. A shortfall
    // leaves level and coins untouched; the level comes later, through UpgradeRVCallback.
    if (static_cast<double>(price) > balance) {
      EconomyLinks::ShowRV(
          [self = engine::Ref<IncrementalUpgrade>(this)] {
            if (IncrementalUpgrade* track = self.Get()) track->UpgradeRVCallback();
          },
          Placement());
      return;
    }
    // The cast drops a fraction, so a price of 99.5 takes 99 coins. Without a wallet the balance
    // counted as 0, so only a price of zero or less gets this far.
    if (wallet) wallet->UpdateCurrency(-static_cast<int64_t>(price), true, false, false);
    EconomyLinks::TrackUpgradeSpend(price, upgradeName);
  }

  upgradeLevel += 1;
  isOnboarding = false;
  isFree = false;
  SetActive(upgradeVFX, true);
  SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
  // Cleared before the redraw; otherwise an unaffordable next price would go straight to the video
  // state without its waiting time.
  rvShown = false;
  StopRvRoutine();
  UpdateVisuals();
  upgradeCallback.Invoke();
  EconomyLinks::ResetSessionsWithoutUpgrade();
}

void IncrementalUpgrade::UpgradeRVCallback() {
  // With ten entries, level 9 becomes 10 and level 10 stays 10, so a late reward cannot pass the
  // table's end.
  upgradeLevel = std::clamp(upgradeLevel + 1, 1, std::max(1, TableSize()));
  SetActive(upgradeVFX, true);
  SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
  UpdateVisuals();
  upgradeCallback.Invoke();
  EconomyLinks::MarkRvUpgradeUsed();
  // Must follow the mark, so that the redrawn tracks see the video as used and can show "MAX".
  if (ABTest::Current().upgrade_rv_once_per_attempt) EconomyLinks::RefreshUpgradeButtons();
}

// ---- Onboarding, reset, test hook ---------------------------------------------------------------

void IncrementalUpgrade::InitForOnboarding(bool free) {
  // The onboarding branch of UpdateVisuals leaves the countdown alone, so one still running would
  // turn the highlighted button into a video offer.
  StopRvRoutine();
  isOnboarding = true;
  isFree = free;
  UpdateVisuals();
}

void IncrementalUpgrade::StopOnboarding() {
  EconomyLinks::HideOnboardingHand();
  isOnboarding = false;
  engine::DOKill(transform());
  UpdateVisuals();
}

void IncrementalUpgrade::ResetUpgrade() {
  if (EconomyLinks::IsCustomLevel()) return;
  // Saves and sets the level but does not redraw; the labels change at the next UpdateVisuals.
  SaveManager::SaveInt(KEY_UPGRADE_LEVEL, 1);
  upgradeLevel = 1;
}

void IncrementalUpgrade::SetTestValue(int testLevel) {
  upgradeLevel = testLevel;
  // The level is kept like a bought one, but no coins move and upgradeCallback is not raised.
  SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
  UpdateVisuals();
}

// ---- Widgets ------------------------------------------------------------------------------------

void IncrementalUpgrade::SetClickable(bool clickable) {
  EconomyLinks::SetClickable(buttonAnimator, clickable);
  // The grey cover is the exact opposite of clickable, so both must change together through this
  // method.
  SetActive(_greyOverlay, !clickable);
}

void IncrementalUpgrade::ShowPrice(bool shown) {
  if (upgradeCostText) upgradeCostText->gameObject().SetActive(shown);
}

void IncrementalUpgrade::ShowAdText(bool shown) { SetActive(adText, shown); }

void IncrementalUpgrade::HideOverlay() {
  EconomyLinks::SetOverlayCanCheck(rvLoadingOverlay, false);
  EconomyLinks::ShowOverlay(rvLoadingOverlay, false);
}

void IncrementalUpgrade::SetGreyChildAlpha(float alpha) {
  // The tint sits on the overlay's first child; without an overlay or a child there is nothing to
  // fade.
  if (!_greyOverlay || _greyOverlay->transform().childCount() == 0) return;
  if (auto* image = _greyOverlay->transform().GetChild(0)->gameObject().GetComponent<engine::Image>())
    image->color.a = alpha;
}

}  // namespace pitmaw
