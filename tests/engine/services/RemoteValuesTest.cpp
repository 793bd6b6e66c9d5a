/*
 * Checks that delivered settings are read by type, and that the caller's default is returned when
 * a value is absent, of the wrong type or out of range. Values arrive through Deliver directly or
 * through LoadFile, which can hold them back until Update has used up a delay. Each delivery
 * replaces the set before it. Bad data shows up as log lines, which the tests read through
 * LogCapture, and not as exceptions.
 */
#include "engine/services/RemoteValues.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::RemoteValues;
using nlohmann::json;

// Overwrites a file left by an earlier run; the caller removes it. The stream is a temporary, so
// the text is flushed and the file closed before the path is returned.
fs::path WriteTemp(std::string_view name, std::string_view text) {
  const fs::path path = fs::temp_directory_path() / (std::string("pitmaw_remote_") + std::string(name));
  std::ofstream(path) << text;
  return path;
}

TEST(RemoteValues, NothingDeliveredReadsDefaults) {
  RemoteValues rv;
  EXPECT_FALSE(rv.IsInitialized());
  // These defaults differ from false and zero, so a getter that returned an empty value in place
  // of the default would fail.
  EXPECT_TRUE(rv.GetBool("B_X", true));
  EXPECT_EQ(rv.GetInt("I_X", 7), 7);
  EXPECT_DOUBLE_EQ(rv.GetDouble("F_X", 1.3), 1.3);
}

TEST(RemoteValues, DeliveredValuesAreReadAndReplacedByTheNextDelivery) {
  RemoteValues rv;
  rv.Deliver(json{{"B_ON", false},
                  {"I_COUNT", 12},
                  {"I_WHOLE", 3.0},
                  {"F_SPEED", 2.25},
                  {"F_INT", 4},
                  {"I_MIN", -2147483648LL}});
  EXPECT_FALSE(rv.GetBool("B_ON", true));
  EXPECT_EQ(rv.GetInt("I_COUNT", 0), 12);
  EXPECT_EQ(rv.GetInt("I_WHOLE", 0), 3) << "an int delivered as 3.0 is accepted";
  EXPECT_DOUBLE_EQ(rv.GetDouble("F_SPEED", 0), 2.25);
  EXPECT_DOUBLE_EQ(rv.GetDouble("F_INT", 0), 4.0) << "a whole number is a valid float";
  // The lowest int32 still fits; one less, -2147483649, is refused in the next test.
  EXPECT_EQ(rv.GetInt("I_MIN", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(rv.GetInt("I_ABSENT", 9), 9);

  rv.Deliver(json{{"I_COUNT", 13}});
  EXPECT_EQ(rv.GetInt("I_COUNT", 0), 13);
  EXPECT_FALSE(rv.Has("B_ON")) << "a delivery replaces the whole set";
  EXPECT_TRUE(rv.GetBool("B_ON", true));
}

TEST(RemoteValues, WrongTypesKeepTheDefaultAndAreLoggedOncePerDelivery) {
  struct Case {
    const char* key;
    json value;
  };
  // The prefix sets the type a key must have: B_ a bool, I_ a whole number within 32 bits, F_ a
  // number. 2147483648 and -2147483649 lie one past either limit, 2.5 is not whole, and neither 1
  // for a bool nor true for an int is converted.
  const std::vector<Case> cases = {
      {"F_HOLE_SPEED", "fast"},
      {"I_REVIVE_DURATION", 2147483648LL},
      {"I_REVIVE_DURATION", -2147483649LL},
      {"I_REVIVE_DURATION", 2.5},
      {"I_REVIVE_DURATION", true},
      {"B_CAN_SHOW_REVIVE", 1},
      {"B_CAN_SHOW_REVIVE", "true"},
      {"F_HOLE_SPEED", nullptr},
      {"F_HOLE_SPEED", json::array({1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    RemoteValues rv;
    engine::LogCapture log;
    rv.Deliver(json{{c.key, c.value}, {"I_OTHER", 4}}, "remote.json");
    // A refused value is hidden from the getters of other types too: B_CAN_SHOW_REVIVE delivered
    // as 1 would make a good int, yet GetInt returns its default of 5.
    EXPECT_TRUE(rv.GetBool(c.key, true));
    EXPECT_EQ(rv.GetInt(c.key, 5), 5);
    EXPECT_DOUBLE_EQ(rv.GetDouble(c.key, 1.5), 1.5);
    EXPECT_EQ(rv.GetInt("I_OTHER", 0), 4) << "the other keys still arrive";
    ASSERT_EQ(log.Count(c.key), 1u) << "one line per key per delivery, not per read";
    EXPECT_TRUE(log.Contains("remote.json"));

    rv.Deliver(json{{c.key, c.value}}, "remote.json");
    (void)rv.GetInt(c.key, 5);
    // The count covers the whole capture, so 2 means one line from each delivery.
    EXPECT_EQ(log.Count(c.key), 2u) << "a new delivery reports again";
  }
}

TEST(RemoteValues, KeysWithoutAPrefixAreCheckedWhenRead) {
  RemoteValues rv;
  engine::LogCapture log;
  rv.Deliver(json{{"LEGACY", "x"}}, "remote.json");
  // Without a B_, I_ or F_ prefix no type is expected at delivery. The first GetInt finds a string
  // and logs it; the second read adds no line.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(rv.GetInt("LEGACY", 8), 8);
  EXPECT_EQ(rv.GetInt("LEGACY", 8), 8);
  EXPECT_EQ(log.Count("LEGACY"), 1u);
}

TEST(RemoteValues, LoadFileDeliversAfterTheDelayAndSignalsOnce) {
  const auto path = WriteTemp("good.json", R"({"I_LEVELS": 4, "F_DELAY": 0.5})");
  RemoteValues rv;
  int signals = 0;
  rv.onInitialized.AddListener([&] { ++signals; });
  rv.SetDeliveryDelay(1.0f);
  rv.LoadFile(path);
  EXPECT_TRUE(rv.IsPending());
  // Two steps of 0.6 s straddle the delay of 1 s: at 0.6 the values are still held back, at 1.2
  // they are delivered.
  rv.Update(0.6f);
  EXPECT_FALSE(rv.IsInitialized());
  EXPECT_EQ(rv.GetInt("I_LEVELS", 2), 2) << "nothing is seen before the delivery";
  rv.Update(0.6f);
  EXPECT_TRUE(rv.IsInitialized());
  EXPECT_EQ(rv.GetInt("I_LEVELS", 2), 4);
  EXPECT_EQ(signals, 1);

  rv.SetDeliveryDelay(0);
  rv.LoadFile(path);
  EXPECT_FALSE(rv.IsPending()) << "no delay delivers at once";
  EXPECT_EQ(signals, 1) << "initialised is raised only once";
  fs::remove(path);
}

TEST(RemoteValues, MalformedOrMissingFileLeavesEveryDefaultAndStillInitialises) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
  };
  // Broken syntax, valid JSON whose top level is an array, and an absent file must all end the
  // same way.
  for (const Case& c : {Case{"bad_syntax.json", R"({"I_LEVELS": 4,)"}, Case{"not_object.json", "[1, 2]"},
                        Case{"absent.json", nullptr}}) {
    SCOPED_TRACE(c.name);
    const fs::path path =
        c.text ? WriteTemp(c.name, c.text) : fs::temp_directory_path() / "pitmaw_remote_absent.json";
    RemoteValues rv;
    // Without this earlier delivery the default of 2 would be read below even if a failed load had
    // left the old set in place.
    rv.Deliver(json{{"I_LEVELS", 9}});
    engine::LogCapture log;
    rv.LoadFile(path);
    // A failed load still counts as initialised, so a caller waiting for that state is not held up
    // by a bad file.
    EXPECT_TRUE(rv.IsInitialized());
    EXPECT_EQ(rv.GetInt("I_LEVELS", 2), 2) << "earlier values are gone too";
    EXPECT_TRUE(log.Contains(path.string()));
    if (c.text) fs::remove(path);
  }
}

// Text no double can hold, and nesting that would recurse through every copy and print of it,
// are refused as the file is read: the defaults apply and the line names the file.
TEST(RemoteValues, HugeNumbersAndDeepNestingAreRefusedNotThrown) {
  struct Case {
    const char* name;
    std::string text;
  };
  // One bad part spoils the whole file: I_LEVELS is well formed in each text, yet it reads as its
  // default of 2. 1e400 is beyond the largest double, about 1.8e308, and the bytes ff and fe
  // cannot occur in UTF-8.
  const Case cases[] = {
      {"huge_number.json", R"({"F_HOLE_SPEED": 1e400, "I_LEVELS": 4})"},
      {"deep.json", R"({"I_LEVELS": 4, "X": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"bad_utf8.json", "{\"I_LEVELS\": 4, \"S\": \"\xff\xfe\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = WriteTemp(c.name, c.text);
    RemoteValues rv;
    engine::LogCapture log;
    rv.LoadFile(path);
    EXPECT_TRUE(rv.IsInitialized());
    EXPECT_DOUBLE_EQ(rv.GetDouble("F_HOLE_SPEED", 1.3), 1.3);
    EXPECT_EQ(rv.GetInt("I_LEVELS", 2), 2);
    EXPECT_TRUE(log.Contains(path.string()));
    fs::remove(path);
  }
}

TEST(RemoteValues, ValuesOutsideTheirRangeKeepTheDefaultWithALineNamingSourceKeyAndValue) {
  RemoteValues rv;
  rv.Deliver(json{{"F_SPEED", 0.0}, {"I_CHANCE", 1000}, {"F_OK", 2.5}}, "remote.json");
  // The capture starts after the delivery, so the lines checked below come from the reads, which
  // is where the limits are passed in.
  engine::LogCapture log;
  EXPECT_DOUBLE_EQ(rv.GetDouble("F_SPEED", 1.3, 0.1, 10), 1.3);
  // 1000 lies outside [0, 100], so the default of 70 is returned; the value is not clamped to 100.
  EXPECT_EQ(rv.GetInt("I_CHANCE", 70, 0, 100), 70);
  EXPECT_DOUBLE_EQ(rv.GetDouble("F_OK", 1.0, 0.1, 10), 2.5);
  EXPECT_TRUE(log.Contains("Remote value \"F_SPEED\" from remote.json is 0, outside [0.1, 10]"));
  EXPECT_TRUE(log.Contains("\"I_CHANCE\" from remote.json is 1000"));
  (void)rv.GetDouble("F_SPEED", 1.3, 0.1, 10);
  EXPECT_EQ(log.Count("F_SPEED"), 1u) << "once per delivery";
}

}  // namespace
