#pragma once
// The values the ABTest holder keeps: a copy of every remote variable, taken when the holder is
// created and again at each LoadABTests, plus four plain settings of the holder itself. Field
// names are the ones every other part of the game reads (ABTest::instance->hole_speed).
#include <cstdint>

namespace pitmaw {

struct ABTestValues {
  // Copied from the remote variables; the initial values are their built-in defaults.
  bool can_show_revive = true;
  int32_t revive_duration = 5;
  bool can_show_powerups = true;
  bool powerups_gem_based = false;
  int32_t powerups_gems_cost = 1;
  bool powerups_as_popup = false;
  int32_t powerups_as_popup_chance = 70;
  bool can_show_powerup_combo = true;
  int32_t powerup_combo_attempts_1 = 3;
  int32_t powerup_combo_attempts_2 = 5;
  int32_t powerup_combo_attempts_3 = 5;
  int32_t powerup_combo_attempts_4 = 5;
  int32_t powerup_combo_attempts_5 = 5;
  int32_t powerup_combo_attempts_6 = 5;
  int32_t powerup_combo_attempts_7 = 5;
  int32_t powerup_combo_attempts_8 = 5;
  int32_t powerup_combo_attempts_9 = 5;
  int32_t powerup_combo_attempts_10 = 5;
  float no_thanks_delay = 2.0f;
  float iap_close_button_delay = 2.0f;
  float hole_progression = 1.4f;
  float hole_speed = 1.3f;
  bool can_joystick_move = true;
  bool timer_when_moving = false;
  int32_t powerup_onboarding = 6;
  int32_t forced_upgrade_frequency = 1;
  int32_t rating_launch_first_level_delay = 2;
  int32_t rating_session_first_level_delay = 2;
  int32_t rating_next_level_delay = 2;
  bool hole_skin_auto_claim = false;
  int32_t gems_reward = 2;
  int32_t gems_frequency = 3;
  int32_t baseRewardConfig = 1;
  bool eol_backward_camera = true;
  int32_t boss_frequency = 1;
  bool boss_hold_to_fire = true;
  bool boss_battle_animate_banner = true;
  bool is_haptics_enabled = true;
  float haptics_delay = 0.1f;
  bool blackout_locked_weapons = true;
  bool all_skins_gem_based = false;
  int32_t rv_gems = 2;
  bool homescreen_gem_rv = false;
  int32_t homescreen_gems_rv_value = 1;
  int32_t trial_skin_frequency = 1;
  bool trial_skin_once_per_level = true;
  bool can_show_no_internet_popup = true;
  float upgrade_rv_delay = 0.0f;
  bool upgrade_rv_once_per_attempt = false;

  // Plain settings of the holder, never read from the remote service.
  bool weapon_unlock_rv = true;       // a weapon unlock at the end of a level may be claimed with a video
  bool boss_battle_needs_rv = false;  // from level 2 on, a boss level is claimed with a video first
  bool super_coin_multiplier = true;  // the reward multiplier may come up as the super multiplier
  int32_t super_coin_multiplier_frequency = 3;  // every how many multiplier screens it comes up (1 or more)

  // Reads every remote variable once into its field; "F_" values are narrowed to float. The four
  // plain settings are left alone.
  void CopyRemoteValues();
};

}  // namespace pitmaw
