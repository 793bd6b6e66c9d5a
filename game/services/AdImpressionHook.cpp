/*
 * Turns on the rewarded-video service's ad-impression analytics when the component starts.
 */
#include "game/services/AdImpressionHook.h"

#include "engine/services/RewardedVideoService.h"

namespace pitmaw {

void AdImpressionHook::Start() { engine::RewardedVideoService::Instance().EnableAdImpressionAnalytics(); }

}  // namespace pitmaw
