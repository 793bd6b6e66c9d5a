/*
 * Refills the values from the remote variables in one straight pass, one getter for each copied
 * field. ABTest runs it when the resident holder wakes and again on LoadABTests, and each run
 * overwrites what the fields held. A field without a line here keeps its initial value.
 */
#include "game/foundation/ABTestValues.h"

#include "game/foundation/DVR.h"

namespace pitmaw {

// Values are taken as they come, with no range check, so code that divides by a frequency or uses
// a count has to guard its own limits.
void ABTestValues::CopyRemoteValues() {
  can_show_revive = DVR::CAN_SHOW_REVIVE();
  revive_duration = DVR::REVIVE_DURATION();
  can_show_powerups = DVR::CAN_SHOW_POWERUPS();
  powerups_gem_based = DVR::POWERUPS_GEM_BASED();
  powerups_gems_cost = DVR::POWERUPS_GEMS_COST();
  powerups_as_popup = DVR::POWERUPS_AS_POPUP();
  powerups_as_popup_chance = DVR::POWERUPS_AS_POPUP_CHANCE();
  can_show_powerup_combo = DVR::CAN_SHOW_POWERUP_COMBO();
  // The fields end in digits and the getters in words, so each pair has to be matched by hand when
  // a line is added or moved.
  powerup_combo_attempts_1 = DVR::POWERUP_COMBO_ATTEMPTS_ONE();
  powerup_combo_attempts_2 = DVR::POWERUP_COMBO_ATTEMPTS_TWO();
  powerup_combo_attempts_3 = DVR::POWERUP_COMBO_ATTEMPTS_THREE();
  powerup_combo_attempts_4 = DVR::POWERUP_COMBO_ATTEMPTS_FOUR();
  powerup_combo_attempts_5 = DVR::POWERUP_COMBO_ATTEMPTS_FIVE();
  powerup_combo_attempts_6 = DVR::POWERUP_COMBO_ATTEMPTS_SIX();
  powerup_combo_attempts_7 = DVR::POWERUP_COMBO_ATTEMPTS_SEVEN();
  powerup_combo_attempts_8 = DVR::POWERUP_COMBO_ATTEMPTS_EIGHT();
  powerup_combo_attempts_9 = DVR::POWERUP_COMBO_ATTEMPTS_NINE();
  powerup_combo_attempts_10 = DVR::POWERUP_COMBO_ATTEMPTS_TEN();
  no_thanks_delay = static_cast<float>(DVR::NO_THANKS_DELAY());
  iap_close_button_delay = static_cast<float>(DVR::IAP_CLOSE_BUTTON_DELAY());
  hole_progression = static_cast<float>(DVR::HOLE_PROGRESSION());
  hole_speed = static_cast<float>(DVR::HOLE_SPEED());
  can_joystick_move = DVR::CAN_JOYSTICK_MOVE();
  timer_when_moving = DVR::TIMER_WHEN_MOVING();
  powerup_onboarding = DVR::POWERUP_ONBOARDING();
  forced_upgrade_frequency = DVR::FORCED_UPGRADE_FREQUENCY();
  rating_launch_first_level_delay = DVR::RATING_LAUNCH_FIRST_LEVEL_DELAY();
  rating_session_first_level_delay = DVR::RATING_SESSION_FIRST_LEVEL_DELAY();
  rating_next_level_delay = DVR::RATING_NEXT_LEVEL_DELAY();
  hole_skin_auto_claim = DVR::HOLE_SKIN_AUTO_CLAIM();
  gems_reward = DVR::GEMS_REWARD();
  gems_frequency = DVR::GEMS_FREQUENCY();
  baseRewardConfig = DVR::BASE_REWARD_CONFIG();
  eol_backward_camera = DVR::EOL_BACKWARD_CAMERA();
  boss_frequency = DVR::BOSS_FREQUENCY();
  boss_hold_to_fire = DVR::BOSS_HOLD_TO_FIRE();
  boss_battle_animate_banner = DVR::BOSS_BATTLE_ANIMATE_BANNER();
  is_haptics_enabled = DVR::IS_HAPTICS_ENABLED();
  haptics_delay = static_cast<float>(DVR::HAPTICS_DELAY());
  // WeaponsShop reads this each time it refreshes its sets, so a new value shows at the next
  // opening.
  blackout_locked_weapons = DVR::BLACKOUT_LOCKED_WEAPONS();
  all_skins_gem_based = DVR::ALL_SKINS_GEM_BASED();
  // WeaponsShop copies this once in Start, so a later change does not reach a shop already
  // running.
  rv_gems = DVR::RV_GEMS();
  homescreen_gem_rv = DVR::HOMESCREEN_GEM_RV();
  homescreen_gems_rv_value = DVR::HOMESCREEN_GEMS_RV_VALUE();
  trial_skin_frequency = DVR::TRIAL_SKIN_FREQUENCY();
  trial_skin_once_per_level = DVR::TRIAL_SKIN_ONCE_PER_LEVEL();
  can_show_no_internet_popup = DVR::CAN_SHOW_NO_INTERNET_POPUP();
  upgrade_rv_delay = static_cast<float>(DVR::UPGRADE_RV_DELAY());
  upgrade_rv_once_per_attempt = DVR::UPGRADE_RV_ONCE_PER_ATTEMPT();
}

}  // namespace pitmaw
