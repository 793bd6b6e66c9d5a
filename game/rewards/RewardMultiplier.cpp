/*
 * Runs the meter as a chain of tweens: MoveHand turns the needle to the current waypoint, and on
 * arrival Advance picks the next one, the label is refreshed and MoveHand starts again. The label
 * and the claim both read wayPoint and dir through GetRewardValue, so they agree on the
 * multiplier. Claiming freezes that multiplier and pays later from the video's callback, while
 * declining pays at once. Both paths pass through _paid, which is set before coins are granted.
 */
#include "game/rewards/RewardMultiplier.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/rewards/RewardCoins.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// An index outside the table gives x1, so a table shorter than the waypoint list costs the player
// the bonus but not the base coins.
double At(const std::vector<double>& table, int index) {
  return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)] : 1.0;
}

}  // namespace

// ---- Opening -----------------------------------------------------------------------------

void RewardMultiplier::Start() {
  // Super mode is decided first because it may replace both tables, and the check and the first
  // label must see the ones in use.
  DecideSuperMode();
  CheckTables();
  advert::SendRewardedSuggestion("RewardMultiplier");
  wayPoint = 0;
  ShowRewardValue();
  // Set before MoveHand, which returns at once while this is false.
  _sweeping = true;
  MoveHand();
  SetActive(noThanksButton, false);
  Invoke(
      "EnableNoThanksButton", [this] { SetActive(noThanksButton, true); }, ABTest::Current().no_thanks_delay);
}

void RewardMultiplier::DecideSuperMode() {
  const ABTestValues& ab = ABTest::Current();
  if (!ab.super_coin_multiplier) return;
  const int64_t showing = SaveManager::LoadLong(KEY_SUPER_MULT_COUNT, 1);
  // A frequency of 0 never comes up (and must not divide by zero).
  const int frequency = ab.super_coin_multiplier_frequency;
  // With a frequency of 3, showings 3, 6 and 9 are super; the count starts at 1, so the first is
  // not.
  if (frequency != 0 && showing % frequency == 0) {
    isSuperMultiplierActive = true;
    SetActive(superMultiplierUI, true);
    SetActive(normalMultiplierUI, false);
    multiplierValues_clockwise = superMultiplierValues_clockwise;
    multiplierValues_counterClockwise = superMultiplierValues_counterClockwise;
    SetActive(gemReward, true);
  }
  SaveManager::SaveLong(KEY_SUPER_MULT_COUNT, showing + 1);
}

void RewardMultiplier::CheckTables() const {
  const size_t waypoints = wayPoints.size();
  if (waypoints == 0)
    engine::LogWarning("RewardMultiplier \"{}\": no waypoints; the needle stands still and a claim pays x1",
                       gameObject().name());
  const struct {
    const char* name;
    const std::vector<double>& table;
  } tables[] = {{"multiplierValues_clockwise", multiplierValues_clockwise},
                {"multiplierValues_counterClockwise", multiplierValues_counterClockwise}};
  for (const auto& t : tables)
    if (waypoints > 0 && t.table.size() != waypoints)
      engine::LogWarning(
          "RewardMultiplier \"{}\": {} has {} entries for {} waypoints; a waypoint without one pays x1",
          gameObject().name(), t.name, t.table.size(), waypoints);
}

// ---- The needle --------------------------------------------------------------------------

void RewardMultiplier::MoveHand() {
  if (!_sweeping || !hand || wayPoint < 0 || wayPoint >= static_cast<int>(wayPoints.size())) return;
  const engine::Transform* target = wayPoints[static_cast<size_t>(wayPoint)];
  if (!target) return;
  // Speed-based, so the time follows the angle: 36 degrees at 150 per second take 0.24 s. Each
  // completion starts the next turn until StopNeedle breaks the chain.
  engine::DOLocalRotate(*hand, target->localEulerAngles(), kHandDegreesPerSecond)
      .SetSpeedBased()
      .SetEase(engine::Ease::Linear)
      .SetTarget(*hand, gameObject())
      .OnComplete([this] {
        Advance();
        ShowRewardValue();
        MoveHand();
      });
}

// count marks the way back: it keeps its top value until waypoint 0 is reached, so the needle does
// not turn round halfway. With five waypoints the order is 0 1 2 3 4 3 2 1 0 1; at 3 on the way
// back count is still 4, so the first branch fails. The far end is therefore entered moving
// forward, and waypoint 0, after the opening, moving back.
void RewardMultiplier::Advance() {
  const int last = static_cast<int>(wayPoints.size()) - 1;
  if (wayPoint < last && count < last) {
    count += 1;
    dir = 1;
    wayPoint += 1;
  } else if (wayPoint > 0) {
    dir = -1;
    wayPoint -= 1;
    if (wayPoint == 0) count = 0;
  }
}

double RewardMultiplier::GetRewardValue() const {
  return At(dir == -1 ? multiplierValues_counterClockwise : multiplierValues_clockwise, wayPoint);
}

int64_t RewardMultiplier::RewardAtTarget() const {
  return rewards::CoinsFor(baseCoinsEarned, GetRewardValue());
}

void RewardMultiplier::ShowRewardValue() {
  if (rewardValue) rewardValue->SetText(fmt::format("<sprite=0> {}", RewardAtTarget()));
}

void RewardMultiplier::StopNeedle() {
  // Cleared before the tween is killed, so MoveHand cannot start another turn.
  _sweeping = false;
  StopAllRoutines();
  if (hand) engine::DOKill(*hand);
}

// ---- Answers -----------------------------------------------------------------------------

void RewardMultiplier::ClaimClicked() {
  if (_paid) return;
  StopNeedle();
  // Stored for the callback. A repeated claim finds the needle where it stopped and takes the same
  // multiplier.
  multiplierValue = GetRewardValue();
  GameManager* gm = GameManager::gm;
  if (!gm) return;
  // The video may end after the meter is gone, so the callback holds a reference it can test
  // instead of a bare this.
  engine::Ref<RewardMultiplier> self(this);
  gm->ShowRV(
      [self] {
        if (RewardMultiplier* meter = self.Get()) meter->RVCallback();
      },
      "RewardMultiplier");
}

void RewardMultiplier::RVCallback() {
  if (_paid) {
    engine::LogWarning("RewardMultiplier: a video paid out after the reward was taken; nothing more is paid");
    return;
  }
  _paid = true;
  SetActive(touchBlocker, true);
  CancelInvoke("EnableNoThanksButton");
  const int64_t amount = rewards::CoinsFor(baseCoinsEarned, multiplierValue);
  GameManager* gm = GameManager::gm;
  if (!gm) return;
  gm->GrantCoins(amount);
  if (isSuperMultiplierActive) StartRoutine(BonusGem());
  gm->TrackResourceEvent(engine::ResourceFlow::Source, GameManager::KEY_COINS, static_cast<double>(amount),
                         "Reward", "Multiplier");
}

engine::Routine RewardMultiplier::BonusGem() {
  co_await engine::Seconds(kBonusGemDelay);
  // Looked up again after the wait, since the manager present at the claim may have gone by now.
  GameManager* gm = GameManager::gm;
  if (!gm) co_return;
  if (CurrencyManager* gems = gm->managers().diamondManager) gems->SpawnCoins2D({0, 0, 0}, 1);
  gm->TrackResourceEvent(engine::ResourceFlow::Source, GameManager::KEY_DIAMONDS, 1, "Reward", "Multiplier");
}

void RewardMultiplier::NoThanksClicked() {
  if (_paid) return;
  // Set before paying: a video reward that arrives later finds it and pays nothing.
  _paid = true;
  SetActive(touchBlocker, true);
  StopNeedle();
  CancelInvoke("EnableNoThanksButton");
  GameManager* gm = GameManager::gm;
  if (!gm) return;
  gm->GrantCoins(baseCoinsEarned);
  gm->TrackResourceEvent(engine::ResourceFlow::Source, GameManager::KEY_COINS,
                         static_cast<double>(baseCoinsEarned), "Reward", "Basic");
}

}  // namespace pitmaw
