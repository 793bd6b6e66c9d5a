#include "engine/storage/TypedStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

using engine::TypedStore;
using pitmaw_test::TempSaveDir;

// Keys are arbitrary text: quotes, SQL, NUL bytes and the empty key are keys like any other.
const std::string kAwkwardKey = std::string("it's \"x\"; DROP TABLE entry; --\0tail", 35);

// gtest builds a new fixture object for each test, so tests share no directory and no file. Stores
// are locals of the test bodies and are therefore gone before dir is destroyed.
class TypedStoreTest : public ::testing::Test {
 protected:
  // Has to stay declared before file, whose initializer reads it: members are initialized in
  // declaration order.
  TempSaveDir dir;
  std::filesystem::path file = dir / "save.db";
};

// Values are picked where a careless conversion would show: the limits of the integer types,
// negative zero, a NaN, text with a NUL, and empty text, list and image. An empty value must come
// back as present and empty, which is different from the nullopt of a missing key.
TEST_F(TypedStoreTest, EveryTypeSurvivesReopenExactly) {
  const auto date = engine::DateTime::FromMicroseconds(-1000000000123, engine::DateTimeKind::Local);
  // Two pixels by one at four bytes each, so the pixel data has to be 2 * 1 * 4 = 8 bytes long.
  const engine::RgbaImage image{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  const double nan = std::bit_cast<double>(int64_t{0x7ff8000000000123});  // NaN with a payload
  // The explicit length keeps the part after the NUL; built from the bare literal, the string
  // would end at the line break. It counts bytes, with two for the é in UTF-8.
  const std::string text = std::string("héllo\n\0world", 13);
  {
    // The inner block ends this store's life before the file is opened again below.
    auto store = TypedStore::Open(file);
    EXPECT_EQ(store->openResult(), TypedStore::OpenResult::Created);
    EXPECT_TRUE(store->SetInt("int", std::numeric_limits<int32_t>::min()));
    EXPECT_TRUE(store->SetLong("long", std::numeric_limits<int64_t>::max()));
    EXPECT_TRUE(store->SetString("string", text));
    EXPECT_TRUE(store->SetString("empty", ""));
    EXPECT_TRUE(store->SetBool("bool", true));
    EXPECT_TRUE(store->SetDouble("double", -0.0));
    EXPECT_TRUE(store->SetDouble("nan", nan));
    EXPECT_TRUE(store->SetDateTime("date", date));
    EXPECT_TRUE(store->SetIntList("list", {-1, 0, 1 << 30, std::numeric_limits<int32_t>::min()}));
    EXPECT_TRUE(store->SetIntList("emptyList", {}));
    EXPECT_TRUE(store->SetImage("image", image));
    EXPECT_TRUE(store->SetImage("noImage", {}));
    EXPECT_TRUE(store->SetInt(kAwkwardKey, 11));
    EXPECT_TRUE(store->SetInt("", 12));
  }
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), TypedStore::OpenResult::Opened);
  EXPECT_EQ(store->GetInt("int"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetLong("long"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(store->GetString("string"), text);
  EXPECT_EQ(store->GetString("empty"), "");
  EXPECT_EQ(store->GetBool("bool"), true);
  // Asserted, not just expected, because the next line dereferences the optional. The sign bit is
  // what has to be checked, since -0.0 == 0.0 holds and an equality test would accept a lost sign.
  ASSERT_TRUE(store->GetDouble("double").has_value());
  EXPECT_TRUE(std::signbit(*store->GetDouble("double")));
  // A NaN is unequal even to itself, so the bit patterns are compared, payload included. A missing
  // value would give the bits of 0 and fail.
  EXPECT_EQ(std::bit_cast<int64_t>(store->GetDouble("nan").value_or(0)), 0x7ff8000000000123);
  EXPECT_EQ(store->GetDateTime("date"), date);
  EXPECT_EQ(store->GetIntList("list"),
            (std::vector<int32_t>{-1, 0, 1 << 30, std::numeric_limits<int32_t>::min()}));
  EXPECT_EQ(store->GetIntList("emptyList"), std::vector<int32_t>{});
  EXPECT_EQ(store->GetImage("image"), image);
  EXPECT_EQ(store->GetImage("noImage"), engine::RgbaImage{});
  EXPECT_EQ(store->GetInt(kAwkwardKey), 11);
  // The NUL sits at index 30, so this is the same text cut just before it. Finding 11 here would
  // mean that keys are compared as C strings.
  EXPECT_EQ(store->GetInt(kAwkwardKey.substr(0, 30)),
            std::nullopt);  // the part before the NUL is another key
  EXPECT_EQ(store->GetInt(""), 12);
  EXPECT_TRUE(store->QuickCheck());
}

TEST_F(TypedStoreTest, ReadingAnotherTypeYieldsNulloptAndLogsOncePerKey) {
  auto store = TypedStore::Open(file);
  store->SetString("Coins", "120");
  // Capturing starts after the open and the first save, so the line count below covers the
  // mismatched reads alone.
  engine::LogCapture log;
  EXPECT_EQ(store->GetInt("Coins"), std::nullopt);
  EXPECT_EQ(store->GetLong("Coins"), std::nullopt);
  EXPECT_EQ(store->GetIntList("Coins"), std::nullopt);
  EXPECT_EQ(log.Count("key 'Coins' holds a value of type string, not int"), 1u);
  // Three reads of the wrong type leave a single line, worded for the first of them (int).
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(store->GetString("Coins"), "120");

  // Saving under the key replaces value and type; a later mismatch is news again.
  store->SetInt("Coins", 5);
  EXPECT_EQ(store->GetInt("Coins"), 5);
  EXPECT_EQ(store->TypeOf("Coins"), engine::ValueType::Int);
  EXPECT_EQ(store->GetBool("Coins"), std::nullopt);
  EXPECT_EQ(log.Count("key 'Coins' holds a value of type int, not bool"), 1u);
}

// Each case prepares a key with first, then counts the commits that second causes. A save is
// skipped when both type and stored content match what the key holds, so the same number under
// another type still commits, as does a value that merely compares equal, such as 0.0 against
// -0.0.
TEST_F(TypedStoreTest, SavingTheValueAKeyHoldsCommitsNothing) {
  using engine::DateTime;
  using engine::DateTimeKind;
  using engine::ValueType;
  using Save = std::function<void(TypedStore&, const std::string&)>;
  struct Case {
    const char* name;
    Save first;   // what the key holds before
    Save second;  // the save under test
    uint64_t commits;
    ValueType typeAfter;
  };
  const double nan = std::bit_cast<double>(int64_t{0x7ff8000000000123});
  const std::string withNul("a\0b", 3);
  const auto date = DateTime::FromMicroseconds(1000, DateTimeKind::Utc);
  const auto localDate = DateTime::FromMicroseconds(1000, DateTimeKind::Local);
  // wide and tall carry the same eight bytes and differ in shape alone, so a comparison of pixel
  // data without width and height would wrongly skip the save in imageReshaped.
  const engine::RgbaImage wide{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  const engine::RgbaImage tall{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Leaves the key absent. Saving 0 must then commit, because a missing key is not the same as a
  // key that holds the default value.
  auto nothing = [](TypedStore&, const std::string&) {};
  const Case cases[] = {
      {"sameInt", [](auto& s, auto& k) { s.SetInt(k, 5); }, [](auto& s, auto& k) { s.SetInt(k, 5); }, 0,
       ValueType::Int},
      {"otherInt", [](auto& s, auto& k) { s.SetInt(k, 5); }, [](auto& s, auto& k) { s.SetInt(k, 6); }, 1,
       ValueType::Int},
      {"absentKey", nothing, [](auto& s, auto& k) { s.SetInt(k, 0); }, 1, ValueType::Int},
      {"intThenLong", [](auto& s, auto& k) { s.SetInt(k, 5); }, [](auto& s, auto& k) { s.SetLong(k, 5); }, 1,
       ValueType::Long},
      {"intThenBool", [](auto& s, auto& k) { s.SetInt(k, 1); }, [](auto& s, auto& k) { s.SetBool(k, true); },
       1, ValueType::Bool},
      {"sameBool", [](auto& s, auto& k) { s.SetBool(k, false); },
       [](auto& s, auto& k) { s.SetBool(k, false); }, 0, ValueType::Bool},
      {"sameString", [&](auto& s, auto& k) { s.SetString(k, withNul); },
       [&](auto& s, auto& k) { s.SetString(k, withNul); }, 0, ValueType::String},
      {"stringCutAtNul", [&](auto& s, auto& k) { s.SetString(k, withNul); },
       [](auto& s, auto& k) { s.SetString(k, "a"); }, 1, ValueType::String},
      {"emptyString", [](auto& s, auto& k) { s.SetString(k, ""); },
       [](auto& s, auto& k) { s.SetString(k, std::string_view()); }, 0, ValueType::String},
      {"sameNan", [&](auto& s, auto& k) { s.SetDouble(k, nan); },
       [&](auto& s, auto& k) { s.SetDouble(k, nan); }, 0, ValueType::Double},
      {"negativeZero", [](auto& s, auto& k) { s.SetDouble(k, 0.0); },
       [](auto& s, auto& k) { s.SetDouble(k, -0.0); }, 1, ValueType::Double},
      {"sameDate", [&](auto& s, auto& k) { s.SetDateTime(k, date); },
       [&](auto& s, auto& k) { s.SetDateTime(k, date); }, 0, ValueType::DateTime},
      {"dateOfAnotherKind", [&](auto& s, auto& k) { s.SetDateTime(k, date); },
       [&](auto& s, auto& k) { s.SetDateTime(k, localDate); }, 1, ValueType::DateTime},
      {"sameList",
       [](auto& s, auto& k) {
         s.SetIntList(k, {1, -2});
       },
       [](auto& s, auto& k) {
         s.SetIntList(k, {1, -2});
       },
       0, ValueType::IntList},
      {"emptyList", [](auto& s, auto& k) { s.SetIntList(k, {}); },
       [](auto& s, auto& k) { s.SetIntList(k, {}); }, 0, ValueType::IntList},
      {"listGrows", [](auto& s, auto& k) { s.SetIntList(k, {}); },
       [](auto& s, auto& k) { s.SetIntList(k, {0}); }, 1, ValueType::IntList},
      {"sameImage", [&](auto& s, auto& k) { s.SetImage(k, wide); },
       [&](auto& s, auto& k) { s.SetImage(k, wide); }, 0, ValueType::Image},
      {"imageReshaped", [&](auto& s, auto& k) { s.SetImage(k, wide); },
       [&](auto& s, auto& k) { s.SetImage(k, tall); }, 1, ValueType::Image},
  };
  auto store = TypedStore::Open(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as the key, which lets all cases share one store without touching each
    // other's entries.
    c.first(*store, c.name);
    // Read after the preparing save, so that its commit is not counted.
    const uint64_t before = store->CommitCount();
    c.second(*store, c.name);
    EXPECT_EQ(store->CommitCount() - before, c.commits);
    EXPECT_EQ(store->TypeOf(c.name), c.typeAfter);
  }
  // The old store has to go first; the assignment below would otherwise open the file while it is
  // still held.
  store.reset();
  store = TypedStore::Open(file);
  EXPECT_EQ(store->GetLong("intThenLong"), 5);
  EXPECT_EQ(store->GetImage("imageReshaped"), tall);
  // The fallback is positive zero, so a missing entry fails here as well.
  EXPECT_TRUE(std::signbit(store->GetDouble("negativeZero").value_or(0.0)));
}

// A skipped save must not be decided on the visible value alone. The damaged row looks like 5 but
// cannot be read as an int, so saving 5 has to write it anew and thereby repair it.
TEST_F(TypedStoreTest, AnUnreadableValueIsRewrittenEvenWhenItReadsAsTheSame) {
  {
    auto store = TypedStore::Open(file);
    store->SetInt("Coins", 5);
  }
  // A row tagged int whose value is text: what a damaged or foreign write leaves behind.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Changes the value and leaves the rest of the row as it was. This relies on the column keeping
  // text as text: with integer affinity SQLite would turn '5' back into the number 5 and nothing
  // would be damaged.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE entry SET value = '5' WHERE key = 'Coins'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->GetInt("Coins"), std::nullopt);
  const uint64_t before = store->CommitCount();
  EXPECT_TRUE(store->SetInt("Coins", 5));
  EXPECT_EQ(store->CommitCount() - before, 1u);
  EXPECT_EQ(store->GetInt("Coins"), 5);
}

TEST_F(TypedStoreTest, DeleteRemovesOnlyThatKey) {
  auto store = TypedStore::Open(file);
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  EXPECT_TRUE(store->Delete("a"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(store->Delete("never-there"));
  EXPECT_FALSE(store->Exists("a"));
  EXPECT_EQ(store->GetInt("a"), std::nullopt);
  EXPECT_TRUE(store->Exists("b"));
  // Reopening shows that the deletion reached the file and not just the open store.
  store.reset();
  EXPECT_FALSE(TypedStore::Open(file)->Exists("a"));
}

TEST_F(TypedStoreTest, FileIsMarkedAsOursAndCommitsThroughTheLog) {
  auto store = TypedStore::Open(file);
  store->SetInt("x", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Runs one statement and returns the first column of its first row as text, or an empty string
  // without a row. Numbers arrive as text too, hence the to_string in the comparisons.
  auto pragma = [&](const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // Copied into a std::string before the finalize, which ends the life of the text SQLite
    // returned.
    std::string result =
        sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    return result;
  };
  EXPECT_EQ(pragma("PRAGMA application_id"), std::to_string(TypedStore::kApplicationId));
  EXPECT_EQ(pragma("PRAGMA user_version"), std::to_string(TypedStore::kSchemaVersion));
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
  sqlite3_close(db);
  // The last good copy stands alone (no -wal needed) and was taken at open, before "x".
  auto backup = TypedStore::Open(TypedStore::BackupPath(file));
  EXPECT_FALSE(backup->Exists("x"));
}

// When no file can be opened the store still works for the session, and each save reports through
// its return value that nothing was made durable.
TEST(TypedStoreFolder, UnusableFolderFallsBackToMemory) {
  TempSaveDir dir;
  // A regular file takes the place of the folder, so save.db cannot be created below it.
  pitmaw_test::WriteBytes(dir / "not-a-folder", "x");
  engine::LogCapture log;
  auto store = TypedStore::Open(dir / "not-a-folder" / "save.db");
  EXPECT_EQ(store->openResult(), TypedStore::OpenResult::InMemory);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(log.Contains("keeping progress in memory only"));
  EXPECT_EQ(store->saveState(), TypedStore::SaveState::Unsaved);
  EXPECT_FALSE(store->SetInt("Level", 4)) << "the value cannot reach a file";
  EXPECT_EQ(store->GetInt("Level"), 4) << "but the game still sees it";
}

}  // namespace
