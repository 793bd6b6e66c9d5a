#pragma once
// The end-of-level run's builders of the game scene (not part of GameSceneParts.h): the run's
// world (EndOfLevelWorld.cpp) and its interface (EndOfLevelPanels.cpp), put together by
// BuildEndOfLevel (EndOfLevel.cpp).
//
// The run lies far ahead of the level (kRunOrigin), out of the hole phase's sight; in the run's
// own space z runs along the path from the measured start (z = 0):
//   -34 ... 0      the start island; the runner and the hole cover at kRunnerStart
//   0 ... 20       the fixed path with its two gates (z 7 and 17)
//   20 + 30 (n-1)  section n, three gates 10 m apart
//   after them     the finish island: the line, the end of the walk, the gem, the hole
#include "engine/core/Math.h"
#include "game/run/EOLTuning.h"

namespace engine {
class Transform;
}

namespace pitmaw {

struct GameSceneParts;
class EOLManager;
class PlayerStickman;

inline const engine::Vector3 kRunOrigin{0, 0, 600};
inline constexpr float kRunnerStart = -24;  // metres: the first group stands out of reach at the start

struct EndOfLevelParts {
  EOLTuning tuning;
  EOLManager* eol = nullptr;
  PlayerStickman* runner = nullptr;
  engine::Transform* root = nullptr;  // the run's space
};

void BuildRunWorld(GameSceneParts& parts, EndOfLevelParts& run);
void BuildRunPanels(GameSceneParts& parts, EndOfLevelParts& run);

}  // namespace pitmaw
