/*
 * Gives each tuned value a getter that makes one lookup in the engine's RemoteValues singleton and
 * returns the answer unchanged. A getter passes the key, the built-in default and, for most
 * numbers, the lowest and highest accepted value. The key's prefix matches the call: B_ goes
 * through GetBool, I_ through GetInt and F_ through GetDouble. The getters share nothing but
 * Remote() and may be called in any order once the engine can supply that singleton.
 */
#include "game/foundation/DVR.h"

#include "engine/services/RemoteValues.h"

// Every tuned number carries the range a game can be played with: a speed or progression of 0
// would leave a level impossible to finish, a delay of a day would hide a button for good. A
// delivered value outside its range is logged and the built-in default applies. The ranges in
// short: delays 0 ... 60 s (the upgrade video delay 0 ... 600 s), speed and progression
// multipliers 0.1 ... 10, counts and frequencies 0 ... 1000, rewards and prices 0 ... 1,000,000.
namespace pitmaw {
namespace {
// Asked for inside each getter instead of being kept in a namespace-scope variable, so this code
// adds no static initialisation that could run before the engine's own.
engine::RemoteValues& Remote() { return engine::RemoteValues::Instance(); }
}  // namespace

bool DVR::CAN_SHOW_REVIVE() { return Remote().GetBool("B_CAN_SHOW_REVIVE", true); }
// The lower bound is 1, not 0. A delivered 0 is out of range and reads as 5; it is not raised to
// 1.
int32_t DVR::REVIVE_DURATION() { return Remote().GetInt("I_REVIVE_DURATION", 5, 1, 600); }
bool DVR::CAN_SHOW_POWERUPS() { return Remote().GetBool("B_CAN_SHOW_POWERUPS", true); }
bool DVR::POWERUPS_GEM_BASED() { return Remote().GetBool("B_POWERUPS_GEM_BASED", false); }
// Zero is inside the range, so a delivered price of 0 gems reaches the caller as it is.
int32_t DVR::POWERUPS_GEMS_COST() { return Remote().GetInt("I_POWERUPS_GEMS_COST", 1, 0, 1000000); }
bool DVR::POWERUPS_AS_POPUP() { return Remote().GetBool("B_POWERUPS_AS_POPUP", false); }
// A percentage, hence the upper bound of 100. A delivered 101 reads as 70, not as 100.
int32_t DVR::POWERUPS_AS_POPUP_CHANCE() { return Remote().GetInt("I_POWERUPS_AS_POPUP_CHANCE", 70, 0, 100); }
bool DVR::CAN_SHOW_POWERUP_COMBO() { return Remote().GetBool("B_CAN_SHOW_POWERUP_COMBO", true); }
// The ten attempt counts have separate keys and are checked one by one. Nothing here makes them
// rise or fall in order, so delivering only ONE = 8 leaves TWO to TEN at 5. Without delivered
// values the first is 3 and the others are 5.
int32_t DVR::POWERUP_COMBO_ATTEMPTS_ONE() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_ONE", 3, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_TWO() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_TWO", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_THREE() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_THREE", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_FOUR() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_FOUR", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_FIVE() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_FIVE", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_SIX() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_SIX", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_SEVEN() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_SEVEN", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_EIGHT() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_EIGHT", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_NINE() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_NINE", 5, 0, 1000);
}
int32_t DVR::POWERUP_COMBO_ATTEMPTS_TEN() {
  return Remote().GetInt("I_POWERUP_COMBO_ATTEMPTS_TEN", 5, 0, 1000);
}
// A delivered 75 lies above the 60 second limit and gives the default of 2 seconds.
double DVR::NO_THANKS_DELAY() { return Remote().GetDouble("F_NO_THANKS_DELAY", 2.0, 0.0, 60.0); }
double DVR::IAP_CLOSE_BUTTON_DELAY() {
  return Remote().GetDouble("F_IAP_CLOSE_BUTTON_DELAY", 2.0, 0.0, 60.0);
}
// The bound of 0.1 keeps the multiplier above zero. A delivered 0.05 gives 1.4, the default, and
// not the nearest bound.
double DVR::HOLE_PROGRESSION() { return Remote().GetDouble("F_HOLE_PROGRESSION", 1.4, 0.1, 10.0); }
double DVR::HOLE_SPEED() { return Remote().GetDouble("F_HOLE_SPEED", 1.3, 0.1, 10.0); }
bool DVR::CAN_JOYSTICK_MOVE() { return Remote().GetBool("B_CAN_JOYSTICK_MOVE", true); }
bool DVR::TIMER_WHEN_MOVING() { return Remote().GetBool("B_TIMER_WHEN_MOVING", false); }
// The upper bound is 100000 here and for TRIAL_SKIN_FREQUENCY, wider than the 1000 used for the
// other bounded counts and frequencies.
int32_t DVR::POWERUP_ONBOARDING() { return Remote().GetInt("I_POWERUP_ONBOARDING", 6, 0, 100000); }
// Zero is an accepted value, so a caller that divides by this number or takes a remainder with it
// has to handle 0 first.
int32_t DVR::FORCED_UPGRADE_FREQUENCY() { return Remote().GetInt("I_FORCED_UPGRADE_FREQUENCY", 1, 0, 1000); }
int32_t DVR::RATING_LAUNCH_FIRST_LEVEL_DELAY() {
  return Remote().GetInt("I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 2, 0, 1000);
}
int32_t DVR::RATING_SESSION_FIRST_LEVEL_DELAY() {
  return Remote().GetInt("I_RATING_SESSION_FIRST_LEVEL_DELAY", 2, 0, 1000);
}
int32_t DVR::RATING_NEXT_LEVEL_DELAY() { return Remote().GetInt("I_RATING_NEXT_LEVEL_DELAY", 2, 0, 1000); }
bool DVR::HOLE_SKIN_AUTO_CLAIM() { return Remote().GetBool("B_HOLE_SKIN_AUTO_CLAIM", false); }
int32_t DVR::GEMS_REWARD() { return Remote().GetInt("I_GEMS_REWARD", 2, 0, 1000000); }
int32_t DVR::GEMS_FREQUENCY() { return Remote().GetInt("I_GEMS_FREQUENCY", 3, 0, 1000); }
int32_t DVR::BASE_REWARD_CONFIG() { return Remote().GetInt("I_BASE_REWARD_CONFIG", 1); }
bool DVR::EOL_BACKWARD_CAMERA() { return Remote().GetBool("B_EOL_BACKWARD_CAMERA", true); }
int32_t DVR::BOSS_FREQUENCY() { return Remote().GetInt("I_BOSS_FREQUENCY", 1); }
bool DVR::BOSS_HOLD_TO_FIRE() { return Remote().GetBool("B_BOSS_HOLD_TO_FIRE", true); }
bool DVR::BOSS_BATTLE_ANIMATE_BANNER() { return Remote().GetBool("B_BOSS_BATTLE_ANIMATE_BANNER", true); }
bool DVR::IS_HAPTICS_ENABLED() { return Remote().GetBool("B_IS_HAPTICS_ENABLED", true); }
// Held to 10 seconds, tighter than the 60 allowed for the button delays.
double DVR::HAPTICS_DELAY() { return Remote().GetDouble("F_HAPTICS_DELAY", 0.1, 0.0, 10.0); }
bool DVR::BLACKOUT_LOCKED_WEAPONS() { return Remote().GetBool("B_BLACKOUT_LOCKED_WEAPONS", true); }
bool DVR::ALL_SKINS_GEM_BASED() { return Remote().GetBool("B_ALL_SKINS_GEM_BASED", false); }
int32_t DVR::RV_GEMS() { return Remote().GetInt("I_RV_GEMS", 2, 0, 1000000); }
bool DVR::HOMESCREEN_GEM_RV() { return Remote().GetBool("B_HOMESCREEN_GEM_RV", false); }
int32_t DVR::HOMESCREEN_GEMS_RV_VALUE() {
  return Remote().GetInt("I_HOMESCREEN_GEMS_RV_VALUE", 1, 0, 1000000);
}
int32_t DVR::TRIAL_SKIN_FREQUENCY() { return Remote().GetInt("I_TRIAL_SKIN_FREQUENCY", 1, 0, 100000); }
bool DVR::TRIAL_SKIN_ONCE_PER_LEVEL() { return Remote().GetBool("B_TRIAL_SKIN_ONCE_PER_LEVEL", true); }
bool DVR::CAN_SHOW_NO_INTERNET_POPUP() { return Remote().GetBool("B_CAN_SHOW_NO_INTERNET_POPUP", true); }
// The default equals the lower bound, so there is no delay until a positive value is delivered.
double DVR::UPGRADE_RV_DELAY() { return Remote().GetDouble("F_UPGRADE_RV_DELAY", 0.0, 0.0, 600.0); }
bool DVR::UPGRADE_RV_ONCE_PER_ATTEMPT() { return Remote().GetBool("B_UPGRADE_RV_ONCE_PER_ATTEMPT", false); }

}  // namespace pitmaw
