/*
 * Runs the daily track from a handful of saved keys: a check works out whether a claim is open and
 * sets every tile to match, and a claim moves the saved count on and pays. The count doubles as
 * the index of the next tile, so it equals the track's length between the last claim of a round
 * and the check that starts the next one. Init must come before any check, since it drops null
 * tiles and sets the track's length.
 */
#include "game/rewards/DailyRewardsHandler.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/rewards/DailyRewardItem.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

std::vector<RewardOffer> DailyRewardsHandler::LoadTrack(const std::string& path) {
  std::vector<RewardOffer> days;
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) return days;  // reported by the load
  const engine::JsonReader root(doc.get(), "data/" + path + ".json");
  // A day that can't be read leaves no gap: the days after it move up one place.
  for (const engine::JsonReader& d : root.Array("days"))
    if (std::optional<RewardOffer> offer = ReadRewardOffer(d)) days.push_back(*offer);
  return days;
}

DailyRewardItem* DailyRewardsHandler::Tile(int index) const {
  if (index < 0 || index >= static_cast<int>(_rewardItems.size())) return nullptr;
  return _rewardItems[static_cast<size_t>(index)];
}

// Only the lower end is clamped. Once the last tile is claimed the result is one past the track,
// for which Tile returns null.
int DailyRewardsHandler::CurrentIndex() const {
  return std::max(SaveManager::LoadInt(DAILY_LOGIN_COUNT, 0), 0);
}

void DailyRewardsHandler::Init(bool isFirstTime) {
  // Null tiles go first, as the loops here and in Check use each entry without testing it.
  _rewardItems.erase(std::remove(_rewardItems.begin(), _rewardItems.end(), nullptr), _rewardItems.end());
  _maxRewardDays = static_cast<int>(_rewardItems.size());
  if (_rewardItems.empty()) {
    engine::LogError("Daily rewards: the track has no tiles; the daily rewards are not offered");
    SetActive(_openButton, false);
    return;
  }
  for (size_t i = 0; i < _rewardItems.size(); ++i) {
    ReportSkinReward(fmt::format("Daily reward of day {}", i + 1), _rewardItems[i]->_rewardData);
    _rewardItems[i]->ToggleRewardInteractability(false);
  }
  // Check comes before the tiles are drawn because it may set HAS_RESET_REWARDS, which InitItem
  // reads to choose between a skin and its alternate.
  Check(isFirstTime);
  for (DailyRewardItem* tile : _rewardItems) tile->InitItem();
  SetActive(_openButton, true);
}

void DailyRewardsHandler::OnOpenRewardPanelButtonClicked() {
  if (!_rewardsPanel) return;
  if (_rewardsPanel->activeSelf()) {
    _rewardsPanel->SetActive(false);
    return;
  }
  _rewardsPanel->SetActive(true);
  Check(false);
  for (DailyRewardItem* tile : _rewardItems) tile->InitItem();
}

void DailyRewardsHandler::Check(bool isFirstTime) {
  if (isFirstTime || _rewardItems.empty()) return;
  // Every check draws the whole track again from the saved keys.
  for (DailyRewardItem* tile : _rewardItems) {
    tile->ToggleRewardInteractability(false);
    tile->SetCollected(false);
    tile->SetItemActive(false);
  }
  // No start date means the track has never been opened: the first reward is on offer at once,
  // with no wait of a day.
  if (!SaveManager::KeyExists(START_DATE)) {
    {
      SaveManager::Batch start;
      SaveManager::SaveDate(START_DATE, engine::Clock::UtcNow());
      SaveManager::SaveBool(COLLECT_REWARD_TODAY, false);
    }
    _totalDays = 1;
    SetActive(_newRewardAlert, true);
    if (DailyRewardItem* tile = Tile(CurrentIndex())) tile->ToggleRewardInteractability(true);
    Tile(0)->SetItemActive(true);
    SetClaimButton(true);
    return;
  }
  int count = SaveManager::LoadInt(DAILY_LOGIN_COUNT, 0);
  if (count < 0) {
    engine::LogWarning("Daily rewards: the saved \"{}\" is {}; the track goes on from its first tile",
                       DAILY_LOGIN_COUNT, count);
    count = 0;
  }
  // Whole days, truncated: a clock set back before the last claim gives 0 or less.
  const auto sinceClaim = engine::Clock::Now() - SaveManager::LoadDate(LAST_DAILY_LOGIN_DATE).time;
  // Hours are cut to whole ones, then divided by 24: 23 h 59 min gives 0, 47 hours give 1, and a
  // clock 30 hours behind the claim gives -1.
  _totalDays = static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(sinceClaim).count() / 24);

  // Both conditions matter: with the flag false, a reward left unclaimed stays on offer however
  // little time has passed.
  if (_totalDays <= 0 && SaveManager::LoadBool(COLLECT_REWARD_TODAY)) {
    SetActive(_newRewardAlert, false);
    for (int i = 0; i < std::min(count, _maxRewardDays); ++i) Tile(i)->SetCollected(true);
    // With 3 claimed, tiles 0 to 2 are ticked and tile 2 gets the claimed highlight. A count of 0
    // asks for tile -1, which is null and skipped.
    if (DailyRewardItem* last = Tile(std::min(count, _maxRewardDays) - 1)) last->EnableCurrentCollectedItem();
    SetClaimButton(false);
    return;
  }
  {
    SaveManager::Batch open;
    SaveManager::SaveBool(COLLECT_REWARD_TODAY, false);
    // On a track of 7, a count of 7 wraps to 0 here, on the first check after the day has passed,
    // so the full row of ticks stays until then. It also keeps count below the track's length,
    // which the unchecked Tile(count) calls below rely on.
    if (count >= _maxRewardDays) {
      SaveManager::SaveInt(DAILY_LOGIN_COUNT, 0);
      SaveManager::SaveBool(HAS_RESET_REWARDS, true);
      count = 0;
    }
  }
  SetActive(_newRewardAlert, true);
  Tile(count)->ToggleRewardInteractability(true);
  for (int i = 0; i < count; ++i) Tile(i)->SetCollected(true);
  Tile(count)->SetItemActive(true);
  SetClaimButton(true);
}

void DailyRewardsHandler::SetClaimButton(bool open) {
  // A claim waiting: the button works and the claimed caption goes; claimed: the reverse.
  if (_claimRewardButton) _claimRewardButton->interactable = open;
  if (_claimRewardButtonAnimator) _claimRewardButtonAnimator->canBeClicked = open;
  SetActive(_claimedText, !open);
}

// Going through the tile applies its own claimable test. After a claim the index points at the
// next tile, which is still locked, or past the end, so a second press pays nothing.
void DailyRewardsHandler::ClaimButtonClicked() {
  if (DailyRewardItem* tile = Tile(CurrentIndex())) tile->RewardClicked();
}

void DailyRewardsHandler::ClaimCurrentReward(const RewardData& data) {
  // Read before the count is saved below, so that i stays the tile being claimed throughout.
  const int i = CurrentIndex();
  DailyRewardItem* tile = Tile(i);
  if (!tile) {
    engine::LogWarning("Daily rewards: tile {} of {} cannot be claimed; nothing is paid", i,
                       _rewardItems.size());
    return;
  }
  SetActive(_newRewardAlert, false);
  // The claim and what it pays are saved together.
  SaveManager::Batch claim;
  SaveManager::SaveBool(COLLECT_REWARD_TODAY, true);
  SaveManager::SaveDate(LAST_DAILY_LOGIN_DATE, engine::Clock::UtcNow());
  const int total = SaveManager::LoadInt(TOTAL_LOGIN_COUNT, 0);
  tile->SetCollected(true);
  tile->SetItemActive(false);
  // Every tile is locked before the payout, so RewardClicked turns down another tap until a check
  // opens a tile again.
  for (DailyRewardItem* t : _rewardItems) t->ToggleRewardInteractability(false);
  tile->EnableCurrentCollectedItem();
  SaveManager::SaveInt(DAILY_LOGIN_COUNT, i + 1);
  SaveManager::SaveInt(TOTAL_LOGIN_COUNT, total + 1);
  SetClaimButton(false);
  engine::LogInfo("Daily rewards: day {} pays {} {}", i + 1, data.rewardAmount,
                  RewardTypeName(data.rewardType));
  PayReward(data, tile->transform().position());
}

engine::Sprite DailyRewardsHandler::FetchRewardSprite(const RewardData& data) const {
  // A skin draws its own picture (see ShowRewardIcon).
  if (data.rewardType == RewardType::Skin || data.rewardType == RewardType::SkinTrial) return {};
  const RewardIcon* found = nullptr;
  // The search runs to the end, so the last of several entries for one kind wins. A kind with no
  // entry falls back to the first icon.
  for (const RewardIcon& entry : rewardIcons)
    if (entry.rewardType == data.rewardType) found = &entry;
  if (found) return found->rewardIcon;
  return rewardIcons.empty() ? engine::Sprite{} : rewardIcons.front().rewardIcon;
}

}  // namespace pitmaw
