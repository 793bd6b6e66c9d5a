#pragma once
// The meter of the reward multiplier as authored in data/scene/RewardMultiplier.json: where its
// waypoints stand and what each pays, in the normal and the super showing. Every table has one
// entry per waypoint; a file that breaks that (or is missing) is logged with the file and the
// field, and the built-in meter below is used instead, so the meter never pays from a short table.
#include <string>
#include <vector>

namespace pitmaw {

struct RewardMultiplierTuning {
  // Needle angles of the waypoints in sweep order, degrees from straight up (positive: to the left).
  std::vector<float> waypointAngles{72, 36, 0, -36, -72};
  // The multiplier of each waypoint while the needle heads to it moving forward (clockwise) or back.
  std::vector<double> clockwise{2, 3, 4, 3, 2};
  std::vector<double> counterClockwise{2, 3, 4, 3, 2};
  std::vector<double> superClockwise{3, 4, 5, 4, 3};
  std::vector<double> superCounterClockwise{3, 4, 5, 4, 3};
};

inline constexpr const char* kRewardMultiplierTuningPath = "scene/RewardMultiplier";

[[nodiscard]] RewardMultiplierTuning LoadRewardMultiplierTuning(
    const std::string& path = kRewardMultiplierTuningPath);

}  // namespace pitmaw
