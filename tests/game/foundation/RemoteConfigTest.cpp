/*
 * Checks the path of a remote value from delivery to use: JSON goes into RemoteValues, DVR
 * properties read it from there on each call, and ABTestValues::CopyRemoteValues takes a snapshot
 * into plain fields. One table ties each key to its default, property and field, and the first two
 * tests loop over it. The others cover range limits, narrowing to float and values of the wrong
 * type. In both of those refusals the field ends up at its default.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/services/RemoteValues.h"
#include "game/foundation/ABTestValues.h"
#include "game/foundation/DVR.h"

namespace {

using nlohmann::json;
using pitmaw::ABTestValues;
using pitmaw::DVR;

// One remote variable: its key, built-in default, DVR property and ABTest field.
struct Variable {
  const char* key;
  // A double holds all three kinds exactly as the table needs them: bools as 0 or 1, and small
  // integers without loss.
  double def;
  // The alternatives differ from those of the field below in one place: a floating property
  // returns double, while its field stores float. This is why the tests treat the two precisions
  // separately.
  std::variant<bool (*)(), int32_t (*)(), double (*)()> property;
  std::variant<bool ABTestValues::*, int32_t ABTestValues::*, float ABTestValues::*> field;
};

// The first letter of a key must match the type of its row, because Changed picks the replacement
// value by that letter. The position of a row matters as well, since it feeds into the number that
// Changed returns.
const std::vector<Variable> kVariables = {
    {"B_CAN_SHOW_REVIVE", true, &DVR::CAN_SHOW_REVIVE, &ABTestValues::can_show_revive},
    {"I_REVIVE_DURATION", 5, &DVR::REVIVE_DURATION, &ABTestValues::revive_duration},
    {"B_CAN_SHOW_POWERUPS", true, &DVR::CAN_SHOW_POWERUPS, &ABTestValues::can_show_powerups},
    {"B_POWERUPS_GEM_BASED", false, &DVR::POWERUPS_GEM_BASED, &ABTestValues::powerups_gem_based},
    {"I_POWERUPS_GEMS_COST", 1, &DVR::POWERUPS_GEMS_COST, &ABTestValues::powerups_gems_cost},
    {"B_POWERUPS_AS_POPUP", false, &DVR::POWERUPS_AS_POPUP, &ABTestValues::powerups_as_popup},
    {"I_POWERUPS_AS_POPUP_CHANCE", 70, &DVR::POWERUPS_AS_POPUP_CHANCE,
     &ABTestValues::powerups_as_popup_chance},
    {"B_CAN_SHOW_POWERUP_COMBO", true, &DVR::CAN_SHOW_POWERUP_COMBO, &ABTestValues::can_show_powerup_combo},
    {"I_POWERUP_COMBO_ATTEMPTS_ONE", 3, &DVR::POWERUP_COMBO_ATTEMPTS_ONE,
     &ABTestValues::powerup_combo_attempts_1},
    {"I_POWERUP_COMBO_ATTEMPTS_TWO", 5, &DVR::POWERUP_COMBO_ATTEMPTS_TWO,
     &ABTestValues::powerup_combo_attempts_2},
    {"I_POWERUP_COMBO_ATTEMPTS_THREE", 5, &DVR::POWERUP_COMBO_ATTEMPTS_THREE,
     &ABTestValues::powerup_combo_attempts_3},
    {"I_POWERUP_COMBO_ATTEMPTS_FOUR", 5, &DVR::POWERUP_COMBO_ATTEMPTS_FOUR,
     &ABTestValues::powerup_combo_attempts_4},
    {"I_POWERUP_COMBO_ATTEMPTS_FIVE", 5, &DVR::POWERUP_COMBO_ATTEMPTS_FIVE,
     &ABTestValues::powerup_combo_attempts_5},
    {"I_POWERUP_COMBO_ATTEMPTS_SIX", 5, &DVR::POWERUP_COMBO_ATTEMPTS_SIX,
     &ABTestValues::powerup_combo_attempts_6},
    {"I_POWERUP_COMBO_ATTEMPTS_SEVEN", 5, &DVR::POWERUP_COMBO_ATTEMPTS_SEVEN,
     &ABTestValues::powerup_combo_attempts_7},
    {"I_POWERUP_COMBO_ATTEMPTS_EIGHT", 5, &DVR::POWERUP_COMBO_ATTEMPTS_EIGHT,
     &ABTestValues::powerup_combo_attempts_8},
    {"I_POWERUP_COMBO_ATTEMPTS_NINE", 5, &DVR::POWERUP_COMBO_ATTEMPTS_NINE,
     &ABTestValues::powerup_combo_attempts_9},
    {"I_POWERUP_COMBO_ATTEMPTS_TEN", 5, &DVR::POWERUP_COMBO_ATTEMPTS_TEN,
     &ABTestValues::powerup_combo_attempts_10},
    {"F_NO_THANKS_DELAY", 2.0, &DVR::NO_THANKS_DELAY, &ABTestValues::no_thanks_delay},
    {"F_IAP_CLOSE_BUTTON_DELAY", 2.0, &DVR::IAP_CLOSE_BUTTON_DELAY, &ABTestValues::iap_close_button_delay},
    {"F_HOLE_PROGRESSION", 1.4, &DVR::HOLE_PROGRESSION, &ABTestValues::hole_progression},
    {"F_HOLE_SPEED", 1.3, &DVR::HOLE_SPEED, &ABTestValues::hole_speed},
    {"B_CAN_JOYSTICK_MOVE", true, &DVR::CAN_JOYSTICK_MOVE, &ABTestValues::can_joystick_move},
    {"B_TIMER_WHEN_MOVING", false, &DVR::TIMER_WHEN_MOVING, &ABTestValues::timer_when_moving},
    {"I_POWERUP_ONBOARDING", 6, &DVR::POWERUP_ONBOARDING, &ABTestValues::powerup_onboarding},
    {"I_FORCED_UPGRADE_FREQUENCY", 1, &DVR::FORCED_UPGRADE_FREQUENCY,
     &ABTestValues::forced_upgrade_frequency},
    {"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 2, &DVR::RATING_LAUNCH_FIRST_LEVEL_DELAY,
     &ABTestValues::rating_launch_first_level_delay},
    {"I_RATING_SESSION_FIRST_LEVEL_DELAY", 2, &DVR::RATING_SESSION_FIRST_LEVEL_DELAY,
     &ABTestValues::rating_session_first_level_delay},
    {"I_RATING_NEXT_LEVEL_DELAY", 2, &DVR::RATING_NEXT_LEVEL_DELAY, &ABTestValues::rating_next_level_delay},
    {"B_HOLE_SKIN_AUTO_CLAIM", false, &DVR::HOLE_SKIN_AUTO_CLAIM, &ABTestValues::hole_skin_auto_claim},
    {"I_GEMS_REWARD", 2, &DVR::GEMS_REWARD, &ABTestValues::gems_reward},
    {"I_GEMS_FREQUENCY", 3, &DVR::GEMS_FREQUENCY, &ABTestValues::gems_frequency},
    {"I_BASE_REWARD_CONFIG", 1, &DVR::BASE_REWARD_CONFIG, &ABTestValues::baseRewardConfig},
    {"B_EOL_BACKWARD_CAMERA", true, &DVR::EOL_BACKWARD_CAMERA, &ABTestValues::eol_backward_camera},
    {"I_BOSS_FREQUENCY", 1, &DVR::BOSS_FREQUENCY, &ABTestValues::boss_frequency},
    {"B_BOSS_HOLD_TO_FIRE", true, &DVR::BOSS_HOLD_TO_FIRE, &ABTestValues::boss_hold_to_fire},
    {"B_BOSS_BATTLE_ANIMATE_BANNER", true, &DVR::BOSS_BATTLE_ANIMATE_BANNER,
     &ABTestValues::boss_battle_animate_banner},
    {"B_IS_HAPTICS_ENABLED", true, &DVR::IS_HAPTICS_ENABLED, &ABTestValues::is_haptics_enabled},
    {"F_HAPTICS_DELAY", 0.1, &DVR::HAPTICS_DELAY, &ABTestValues::haptics_delay},
    {"B_BLACKOUT_LOCKED_WEAPONS", true, &DVR::BLACKOUT_LOCKED_WEAPONS,
     &ABTestValues::blackout_locked_weapons},
    {"B_ALL_SKINS_GEM_BASED", false, &DVR::ALL_SKINS_GEM_BASED, &ABTestValues::all_skins_gem_based},
    {"I_RV_GEMS", 2, &DVR::RV_GEMS, &ABTestValues::rv_gems},
    {"B_HOMESCREEN_GEM_RV", false, &DVR::HOMESCREEN_GEM_RV, &ABTestValues::homescreen_gem_rv},
    {"I_HOMESCREEN_GEMS_RV_VALUE", 1, &DVR::HOMESCREEN_GEMS_RV_VALUE,
     &ABTestValues::homescreen_gems_rv_value},
    {"I_TRIAL_SKIN_FREQUENCY", 1, &DVR::TRIAL_SKIN_FREQUENCY, &ABTestValues::trial_skin_frequency},
    {"B_TRIAL_SKIN_ONCE_PER_LEVEL", true, &DVR::TRIAL_SKIN_ONCE_PER_LEVEL,
     &ABTestValues::trial_skin_once_per_level},
    {"B_CAN_SHOW_NO_INTERNET_POPUP", true, &DVR::CAN_SHOW_NO_INTERNET_POPUP,
     &ABTestValues::can_show_no_internet_popup},
    {"F_UPGRADE_RV_DELAY", 0.0, &DVR::UPGRADE_RV_DELAY, &ABTestValues::upgrade_rv_delay},
    {"B_UPGRADE_RV_ONCE_PER_ATTEMPT", false, &DVR::UPGRADE_RV_ONCE_PER_ATTEMPT,
     &ABTestValues::upgrade_rv_once_per_attempt},
};

class RemoteConfig : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one gets its own Engine and no
  // delivery carries over.
  engine::Engine engine;  // owns the remote values, which start with nothing delivered
  static void Deliver(const json& values) { engine::RemoteValues::Instance().Deliver(values, "test.json"); }
};

// Calls whichever getter the row holds and widens the result to double, so bool, integer and
// floating properties can share one comparison. The getter runs on each call, so the result
// reflects the latest delivery.
double ReadProperty(const Variable& v) {
  return std::visit([](auto property) { return static_cast<double>(property()); }, v.property);
}
// Applies the stored member pointer to the given object, so one row can read the same field from
// several ABTestValues.
double ReadField(const ABTestValues& values, const Variable& v) {
  return std::visit([&](auto field) { return static_cast<double>(values.*field); }, v.field);
}

// A value unlike the default for every key: the other bool, or a distinct number per key.
json Changed(const Variable& v, size_t index) {
  // Comparing the default with 0 first turns it into a real bool, so the JSON value is a boolean
  // and not a number, which a B_ key would refuse.
  if (v.key[0] == 'B') return !(v.def != 0);
  // Inside every value's playable range, and never its default.
  if (v.key[0] == 'I') return static_cast<int>(10 + index);
  // F_HOLE_SPEED is row 21, and 21 % 8 is 5, so it gets 5.25. Float rows whose positions differ by
  // a multiple of eight would get the same number; the present ones yield 2.25 to 7.25, all
  // different.
  return 0.25 + static_cast<double>(index % 8);  // exact in float, so narrowing keeps it
}

TEST_F(RemoteConfig, NothingDeliveredEveryPropertyAndFieldHoldsItsDefault) {
  // Pins the size of the table, so adding or dropping a row means changing this number as well.
  ASSERT_EQ(kVariables.size(), 49u);
  ABTestValues values;
  values.CopyRemoteValues();
  // Never copied into, so it shows the initial values of the fields themselves, next to those that
  // come from a copy with nothing delivered.
  const ABTestValues untouched;
  for (const auto& v : kVariables) {
    SCOPED_TRACE(v.key);
    EXPECT_DOUBLE_EQ(ReadProperty(v), v.def);
    // The default takes the same trip through float as the field. 1.3 has no exact float, so
    // comparing with the double would fail; bools and small integers pass through unchanged.
    EXPECT_EQ(ReadField(values, v), static_cast<double>(static_cast<float>(v.def)));
    EXPECT_EQ(ReadField(untouched, v), ReadField(values, v)) << "fields start at the built-in defaults";
  }
  // These defaults are repeated as literals, so the check on them does not rest on the table
  // alone.
  EXPECT_FLOAT_EQ(values.hole_speed, 1.3f);
  EXPECT_EQ(values.powerups_as_popup_chance, 70);
  EXPECT_EQ(values.powerup_combo_attempts_1, 3);
  EXPECT_EQ(values.powerup_combo_attempts_2, 5);
  EXPECT_EQ(values.powerup_combo_attempts_10, 5);
  EXPECT_EQ(values.upgrade_rv_delay, 0.0f);
}

TEST_F(RemoteConfig, EveryFieldCopiesItsOwnKey) {
  json delivered = json::object();
  // All keys go out in a single delivery. The numbers differ from row to row, so a numeric field
  // that copied its neighbour's key would hold the wrong value.
  for (size_t i = 0; i < kVariables.size(); ++i) delivered[kVariables[i].key] = Changed(kVariables[i], i);
  Deliver(delivered);

  ABTestValues values;
  // Set before the copy, and to values of their own, so that an overwrite by CopyRemoteValues
  // would show.
  values.weapon_unlock_rv = false;
  values.super_coin_multiplier_frequency = 9;
  values.CopyRemoteValues();
  for (size_t i = 0; i < kVariables.size(); ++i) {
    const auto& v = kVariables[i];
    SCOPED_TRACE(v.key);
    const json& sent = delivered[v.key];
    // ReadProperty and ReadField return doubles, so a boolean that was sent is mapped to 1.0 or
    // 0.0 before the comparison.
    const double expected = sent.is_boolean() ? (sent.get<bool>() ? 1.0 : 0.0) : sent.get<double>();
    EXPECT_DOUBLE_EQ(ReadProperty(v), expected);
    EXPECT_DOUBLE_EQ(ReadField(values, v), expected);
  }
  EXPECT_FALSE(values.weapon_unlock_rv) << "the plain settings are not remote values";
  EXPECT_EQ(values.super_coin_multiplier_frequency, 9);
}

// A speed or progression of 0 leaves level 0 impossible to finish; 1e308 is no float at all.
TEST_F(RemoteConfig, TunedValuesOutsideTheirPlayableRangeKeepTheirDefaults) {
  struct Case {
    const char* key;
    double sent;
    float ABTestValues::*field;
    float def;
  };
  // Each value has the right type and is refused for its size alone. 1e308 is a finite double but
  // lies far above the largest float, about 3.4e38, and 86400 shows that a delay has an upper
  // limit too.
  const Case cases[] = {
      {"F_HOLE_SPEED", 0, &ABTestValues::hole_speed, 1.3f},
      {"F_HOLE_SPEED", -1, &ABTestValues::hole_speed, 1.3f},
      {"F_HOLE_SPEED", 1e308, &ABTestValues::hole_speed, 1.3f},
      {"F_HOLE_PROGRESSION", 0, &ABTestValues::hole_progression, 1.4f},
      {"F_NO_THANKS_DELAY", 86400, &ABTestValues::no_thanks_delay, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.sent));
    Deliver(json{{c.key, c.sent}});
    // Capturing starts after Deliver, so the expected message must come from reading the value,
    // not from receiving it. It names both the key and the source, "test.json".
    engine::LogCapture log;
    ABTestValues values;
    values.CopyRemoteValues();
    EXPECT_EQ(values.*c.field, c.def);
    EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\" from test.json is"));
  }
  // The integer limits are probed just past the edge: a chance of 101 and a duration of 0 both
  // give way to the defaults, 70 and 5.
  Deliver(json{{"I_POWERUPS_AS_POPUP_CHANCE", 101}, {"I_REVIVE_DURATION", 0}});
  ABTestValues values;
  values.CopyRemoteValues();
  EXPECT_EQ(values.powerups_as_popup_chance, 70);
  EXPECT_EQ(values.revive_duration, 5);
}

// A property keeps no copy: the same call gives 1.3, then 2.0, then 3.0 as deliveries arrive, and
// a later value replaces an earlier one. Code that needs a steady value should read an
// ABTestValues snapshot instead.
TEST_F(RemoteConfig, DvrReadsTheServiceEveryTime) {
  EXPECT_DOUBLE_EQ(DVR::HOLE_SPEED(), 1.3);
  Deliver({{"F_HOLE_SPEED", 2.0}});
  EXPECT_DOUBLE_EQ(DVR::HOLE_SPEED(), 2.0);
  Deliver({{"F_HOLE_SPEED", 3.0}});
  EXPECT_DOUBLE_EQ(DVR::HOLE_SPEED(), 3.0);
}

TEST_F(RemoteConfig, FloatValuesAreNarrowedToTheNearestFloat) {
  Deliver({{"F_HOLE_PROGRESSION", 1.4}, {"F_HOLE_SPEED", 1.3}, {"F_HAPTICS_DELAY", 0.1}});
  ABTestValues values;
  values.CopyRemoteValues();
  EXPECT_EQ(DVR::HOLE_PROGRESSION(), 1.4) << "the property keeps 64 bits";
  // Exact equality is intended here: the field must hold the very float that a cast from the
  // double gives, not just one close to it.
  EXPECT_EQ(values.hole_progression, static_cast<float>(1.4));
  EXPECT_EQ(values.hole_speed, static_cast<float>(1.3));
  EXPECT_EQ(values.haptics_delay, static_cast<float>(0.1));
  // Widened back to double, the float nearest to 1.3 is about 1.29999995, so the field and the
  // property differ slightly for the same key.
  EXPECT_NE(static_cast<double>(values.hole_speed), 1.3);
}

TEST_F(RemoteConfig, AWrongRemoteValueLeavesThatFieldAtItsDefault) {
  engine::LogCapture log;
  // Three values have the wrong JSON type for their key: text for a float, a fraction for an
  // integer and the number 0 for a bool. The fourth is valid and must still arrive, so one bad
  // entry does not spoil the rest of the delivery.
  Deliver({{"F_HOLE_SPEED", "fast"}, {"I_REVIVE_DURATION", 1.5}, {"B_CAN_SHOW_REVIVE", 0}, {"I_RV_GEMS", 4}});
  ABTestValues values;
  values.CopyRemoteValues();
  // The second copy is deliberate. It reads the same bad values again, and the counts of 1 below
  // show that each is reported once per delivery, not once per read.
  values.CopyRemoteValues();
  EXPECT_EQ(values.hole_speed, 1.3f);
  EXPECT_EQ(values.revive_duration, 5);
  EXPECT_TRUE(values.can_show_revive);
  EXPECT_EQ(values.rv_gems, 4);
  EXPECT_EQ(log.Count("F_HOLE_SPEED"), 1u);
  EXPECT_EQ(log.Count("I_REVIVE_DURATION"), 1u);
  EXPECT_EQ(log.Count("B_CAN_SHOW_REVIVE"), 1u);
}

}  // namespace
