#pragma once
// The pieces of the end screens (EndScreens.cpp) built in files of their own.
#include "game/scene/GameSceneParts.h"

namespace engine {
class Transform;
}

namespace pitmaw {

class RewardMultiplier;

namespace endscreen {

// The reward multiplier's meter under `parent`, its dial centred `centreY` reference pixels from
// the parent's centre: the dial with its waypoints and multipliers, the needle, the coins at the
// target, claim and "No thanks". Inactive until the end screen shows it. Its touch blocker is
// made under `screen`, which it covers whole.
RewardMultiplier& BuildRewardMultiplier(engine::Transform& parent, engine::Transform& screen, float centreY);

}  // namespace endscreen
}  // namespace pitmaw
