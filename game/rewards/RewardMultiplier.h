#pragma once
// The last stage of a won level's end screen: a semicircular meter whose needle sweeps back and
// forth over its waypoints, each worth a coin multiplier. While it moves, a label shows the coins
// of the waypoint the needle is heading for (the forward table while it moves forward, the
// backward one on the way back). Claim stops the needle and asks for a video; when the video
// pays out, the base coins times that waypoint's multiplier are paid. Decline pays the base
// coins. Either way the game manager's GrantCoins pays and restarts the level.
//
// Every few showings (super_coin_multiplier_frequency, counted in "SuperMultiplierCount") the
// meter runs in super mode: larger tables, a gem badge, and one bonus gem on a paid claim.
//
// One answer pays: whichever comes first of the video's reward and the decline pays once, and
// nothing after it (a second reward event, a late reward after a decline, a second press) pays
// again. Claim may be pressed again while no video has paid (one may have been closed early).
//
// Saved: "SuperMultiplierCount" (long, default 1), only while super_coin_multiplier is on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class RewardMultiplier final : public engine::Component {
 public:
  static inline const std::string KEY_SUPER_MULT_COUNT = "SuperMultiplierCount";
  static constexpr float kHandDegreesPerSecond = 150;
  static constexpr float kBonusGemDelay = 0.5f;  // seconds after the paid claim

  // ---- scene-set ---------------------------------------------------------------------------
  engine::GameObject* noThanksButton = nullptr;  // decline; shown no_thanks_delay seconds after opening
  engine::GameObject* touchBlocker = nullptr;    // covers the screen once the player has chosen
  engine::Transform* hand = nullptr;             // the needle, turned about its local z axis
  std::vector<engine::Transform*> wayPoints;     // in sweep order; the needle turns to their local rotation
  // One multiplier per waypoint, while the needle moves forward and back.
  std::vector<double> multiplierValues_clockwise;
  std::vector<double> multiplierValues_counterClockwise;
  engine::GameObject* superMultiplierUI = nullptr;   // shown in super mode
  engine::GameObject* normalMultiplierUI = nullptr;  // the normal tables' labels; hidden in super mode
  std::vector<double> superMultiplierValues_clockwise;
  std::vector<double> superMultiplierValues_counterClockwise;
  engine::Text* rewardValue = nullptr;      // "<sprite=0> " and the coins at the target waypoint
  engine::GameObject* gemReward = nullptr;  // the gem badge of super mode
  int64_t baseCoinsEarned = 0;              // written by the end screen before the meter is shown

  // ---- state -------------------------------------------------------------------------------
  bool isSuperMultiplierActive = false;
  int wayPoint = 0;            // the waypoint the needle is moving to
  int count = 0;               // forward steps since the needle last left waypoint 0
  int dir = 0;                 // 1 forward, -1 back, 0 before the first step (read as forward)
  double multiplierValue = 1;  // taken at claim

  // Opening: super mode, the first label, the needle set going, the decline button delayed.
  void Start() override;

  void ClaimClicked();
  void NoThanksClicked();
  // The video asked for by ClaimClicked paid out.
  void RVCallback();

  // The multiplier of the waypoint the needle is heading for, by direction (1 outside a table).
  [[nodiscard]] double GetRewardValue() const;
  // The coins that waypoint pays: what the label shows and a claim now would pay.
  [[nodiscard]] int64_t RewardAtTarget() const;
  // An answer has paid (the claim's video or the decline); nothing pays after it.
  [[nodiscard]] bool hasPaid() const { return _paid; }
  [[nodiscard]] bool isSweeping() const { return _sweeping; }

 private:
  void DecideSuperMode();
  void CheckTables() const;
  void MoveHand();
  void Advance();
  void ShowRewardValue();
  void StopNeedle();
  engine::Routine BonusGem();

  bool _sweeping = false;
  bool _paid = false;
};

}  // namespace pitmaw
