#pragma once
// The daily rewards (DailyRewardsHandler): a track of reward tiles on a panel of the home screen,
// one claim per day. Each claim moves the player one tile along; after the last tile the track
// starts again, and from then on skin tiles pay their alternates. A new day begins 24 hours
// after the last claim (UTC), not at midnight; missed days cost nothing, the next claim simply
// continues the track. A clock set back before the last claim counts as the same day until it
// passes the claim by a day.
//
// Saved (typed store, dates in UTC): "StartDate" (present once the track started),
// "DailyLoginCount" (tiles claimed in this round: the next tile), "LastDailyLoginDate" (the last
// claim), "CollectRewardToday" (today's tile is claimed), "TotalLoginCount" (claims in all),
// "HasResetRewards" (the track went round at least once).
//
// The panel is rebuilt from those keys by every check: at Init (the home screen of a returning
// player) and whenever the panel opens.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "game/rewards/FortuneWheelReward.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace pitmaw {

class ButtonAnimator;
class DailyRewardItem;

class DailyRewardsHandler final : public engine::Component {
 public:
  static inline const std::string START_DATE = "StartDate";
  static inline const std::string COLLECT_REWARD_TODAY = "CollectRewardToday";
  static inline const std::string DAILY_LOGIN_COUNT = "DailyLoginCount";
  static inline const std::string TOTAL_LOGIN_COUNT = "TotalLoginCount";
  static inline const std::string LAST_DAILY_LOGIN_DATE = "LastDailyLoginDate";
  static inline const std::string HAS_RESET_REWARDS = "HasResetRewards";
  static constexpr const char* kTrackPath = "rewards/DailyRewards";

  struct RewardIcon {
    RewardType rewardType = RewardType::Coins;
    engine::Sprite rewardIcon;
  };

  // ---- scene-set ----------------------------------------------------------------------------
  std::vector<RewardIcon> rewardIcons;            // icon per reward kind
  engine::GameObject* _newRewardAlert = nullptr;  // badge while a reward can be claimed
  engine::GameObject* _claimedText = nullptr;     // caption once today's reward is taken
  engine::Button* _claimRewardButton = nullptr;
  ButtonAnimator* _claimRewardButtonAnimator = nullptr;
  std::vector<DailyRewardItem*> _rewardItems;  // the track, in order
  engine::GameObject* _rewardsPanel = nullptr;
  engine::GameObject* _openButton = nullptr;  // the home screen's entry, shown from Init

  // ---- state --------------------------------------------------------------------------------
  int _maxRewardDays = 7;  // the track's length; the number of tiles once Init ran
  int _totalDays = 0;      // whole days since the last claim, at the last check

  // The track of data/rewards/DailyRewards.json, one offer per day; a bad day is logged and
  // left out.
  [[nodiscard]] static std::vector<RewardOffer> LoadTrack(const std::string& path = kTrackPath);

  // The home screen of a returning player: checks the day and draws the track.
  void Init(bool isFirstTime);
  // Opens or closes the panel; opening checks the day again.
  void OnOpenRewardPanelButtonClicked();
  // The panel's claim button: the claim of the current tile, through that tile.
  void ClaimButtonClicked();
  // Records the claim and pays `data`.
  void ClaimCurrentReward(const RewardData& data);
  [[nodiscard]] engine::Sprite FetchRewardSprite(const RewardData& data) const;
  // The check of the day (see the class comment); with isFirstTime nothing happens.
  void Check(bool isFirstTime);
  // The tile claiming would pay now ("DailyLoginCount", within the track).
  [[nodiscard]] int CurrentIndex() const;

 private:
  void SetClaimButton(bool open);
  [[nodiscard]] DailyRewardItem* Tile(int index) const;
};

}  // namespace pitmaw
