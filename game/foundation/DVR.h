#pragma once
// The remote-tuned values, one read-only property per remote variable. Every call asks the
// publisher layer again with the key and the built-in default; nothing is cached, so two reads
// may differ when new values were delivered in between. Game code reads ABTest::instance instead.
// A delivered number outside the range the game can be played with (a hole speed of 0, a popup
// chance of 1000 %) is logged and reads as the default; DVR.cpp holds the ranges.
#include <cstdint>

namespace pitmaw {

class DVR {
 public:
  DVR() = delete;

  [[nodiscard]] static bool CAN_SHOW_REVIVE();
  [[nodiscard]] static int32_t REVIVE_DURATION();
  [[nodiscard]] static bool CAN_SHOW_POWERUPS();
  [[nodiscard]] static bool POWERUPS_GEM_BASED();
  [[nodiscard]] static int32_t POWERUPS_GEMS_COST();
  [[nodiscard]] static bool POWERUPS_AS_POPUP();
  [[nodiscard]] static int32_t POWERUPS_AS_POPUP_CHANCE();
  [[nodiscard]] static bool CAN_SHOW_POWERUP_COMBO();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_ONE();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_TWO();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_THREE();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_FOUR();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_FIVE();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_SIX();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_SEVEN();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_EIGHT();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_NINE();
  [[nodiscard]] static int32_t POWERUP_COMBO_ATTEMPTS_TEN();
  [[nodiscard]] static double NO_THANKS_DELAY();
  [[nodiscard]] static double IAP_CLOSE_BUTTON_DELAY();
  [[nodiscard]] static double HOLE_PROGRESSION();
  [[nodiscard]] static double HOLE_SPEED();
  [[nodiscard]] static bool CAN_JOYSTICK_MOVE();
  [[nodiscard]] static bool TIMER_WHEN_MOVING();
  [[nodiscard]] static int32_t POWERUP_ONBOARDING();
  [[nodiscard]] static int32_t FORCED_UPGRADE_FREQUENCY();
  [[nodiscard]] static int32_t RATING_LAUNCH_FIRST_LEVEL_DELAY();
  [[nodiscard]] static int32_t RATING_SESSION_FIRST_LEVEL_DELAY();
  [[nodiscard]] static int32_t RATING_NEXT_LEVEL_DELAY();
  [[nodiscard]] static bool HOLE_SKIN_AUTO_CLAIM();
  [[nodiscard]] static int32_t GEMS_REWARD();
  [[nodiscard]] static int32_t GEMS_FREQUENCY();
  [[nodiscard]] static int32_t BASE_REWARD_CONFIG();
  [[nodiscard]] static bool EOL_BACKWARD_CAMERA();
  [[nodiscard]] static int32_t BOSS_FREQUENCY();
  [[nodiscard]] static bool BOSS_HOLD_TO_FIRE();
  [[nodiscard]] static bool BOSS_BATTLE_ANIMATE_BANNER();
  [[nodiscard]] static bool IS_HAPTICS_ENABLED();
  [[nodiscard]] static double HAPTICS_DELAY();
  [[nodiscard]] static bool BLACKOUT_LOCKED_WEAPONS();
  [[nodiscard]] static bool ALL_SKINS_GEM_BASED();
  [[nodiscard]] static int32_t RV_GEMS();
  [[nodiscard]] static bool HOMESCREEN_GEM_RV();
  [[nodiscard]] static int32_t HOMESCREEN_GEMS_RV_VALUE();
  [[nodiscard]] static int32_t TRIAL_SKIN_FREQUENCY();
  [[nodiscard]] static bool TRIAL_SKIN_ONCE_PER_LEVEL();
  [[nodiscard]] static bool CAN_SHOW_NO_INTERNET_POPUP();
  [[nodiscard]] static double UPGRADE_RV_DELAY();
  [[nodiscard]] static bool UPGRADE_RV_ONCE_PER_ATTEMPT();
};

}  // namespace pitmaw
