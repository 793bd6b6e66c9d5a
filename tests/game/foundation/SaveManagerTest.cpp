/*
 * Checks how saves and loads are spread over two stores: a typed store that takes the new saves,
 * and a legacy one that may still hold older entries. Most tests plant entries in one or both, go
 * through the save calls, then look into each store directly to see where the key ended up. An
 * integer or string load moves a legacy entry into the typed store, while the other loaders leave
 * it where it is. The storage and the clock are process-wide, so the fixture sets them up and puts
 * them back around each test.
 */
#include "game/foundation/SaveManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

using engine::Storage;
using pitmaw::SaveManager;

// A temporary save folder opened as the game's, and a fake calendar.
class SaveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::Set(clock);
    Storage::Open(dir.path());
  }
  // Undoes SetUp in reverse order; the clock is static state, so leaving the fake one set would
  // carry it into later tests.
  void TearDown() override {
    Storage::Close();
    engine::Clock::Set(nullptr);
  }
  // Opens the same folder again, which the tests use as a restart of the game.
  void Reopen() { Storage::Open(dir.path()); }
  static engine::LegacyPreferences& Legacy() { return Storage::Legacy(); }
  static engine::TypedStore& Typed() { return Storage::Typed(); }

  // Declared first, so it is destroyed last, after the folder object; TearDown has closed the
  // storage by then.
  engine::Engine engine;  // owns the save folder
  pitmaw_test::TempSaveDir dir;
  std::shared_ptr<engine::FakeUtcClock> clock = std::make_shared<engine::FakeUtcClock>();
};

TEST_F(SaveManagerTest, AbsentIntYieldsDefaultAndStaysAbsent) {
  EXPECT_EQ(SaveManager::LoadInt("X", 5), 5);
  EXPECT_EQ(SaveManager::LoadInt("X"), 0);
  EXPECT_EQ(SaveManager::LoadString("X", "none"), "none");
  EXPECT_FALSE(SaveManager::KeyExists("X"));
  EXPECT_FALSE(Typed().Exists("X"));
}

// The first integer read does the move: it returns 7, drops the legacy entry and leaves 7 in the
// typed store. Testing for the key beforehand must not trigger it.
TEST_F(SaveManagerTest, LegacyIntMovesIntoTypedStoreOnFirstRead) {
  Legacy().SetInt("X", 7);
  EXPECT_TRUE(SaveManager::KeyExists("X"));
  EXPECT_TRUE(Legacy().HasKey("X"));  // KeyExists moves nothing
  EXPECT_EQ(SaveManager::LoadInt("X", 0), 7);
  EXPECT_FALSE(Legacy().HasKey("X"));
  EXPECT_EQ(Typed().GetInt("X"), 7);

  // The move is on disk: after a restart the old value does not come back over a newer one.
  SaveManager::SaveInt("X", 8);
  Reopen();
  EXPECT_FALSE(Legacy().HasKey("X"));
  EXPECT_EQ(SaveManager::LoadInt("X"), 8);
}

TEST_F(SaveManagerTest, LegacyValueWinsOverTypedOnceThenTypedRules) {
  Legacy().SetInt("X", 7);
  // Goes to the typed store only, so the two stores now disagree: 7 in the legacy one, 3 in the
  // typed one. The next load returns 7 and writes it over the 3; after that no legacy entry is
  // left to beat the 4.
  SaveManager::SaveInt("X", 3);
  EXPECT_EQ(SaveManager::LoadInt("X", 0), 7);
  EXPECT_EQ(Typed().GetInt("X"), 7);
  SaveManager::SaveInt("X", 4);
  EXPECT_EQ(SaveManager::LoadInt("X", 0), 4);
}

// An older build run again, or a legacy file that could not be rewritten after the move, holds a
// stale value: it never wins over the typed one again.
TEST_F(SaveManagerTest, AStaleLegacyValueNeverOverwritesProgressAgain) {
  Legacy().SetInt("Level", 3);
  EXPECT_EQ(SaveManager::LoadInt("Level", 1), 3);
  EXPECT_TRUE(Typed().Exists(SaveManager::LegacyMovedMarker("Level"))) << "the move is recorded";
  SaveManager::SaveInt("Level", 9);
  Storage::Close();
  // Written while the storage is closed, so that the next open finds it on disk: Level 3 again,
  // against the newer typed 9. The marker recorded by the first move is what tells this entry is
  // stale.
  pitmaw_test::WriteBytes(dir / Storage::kLegacyFileName, "# pitmaw preferences 1\ni\tLevel\t3\n");
  // The first launch drops the stale entry; the second shows that it stays gone and that 9
  // survives another open.
  for (int launch = 0; launch < 2; ++launch) {
    Reopen();
    EXPECT_EQ(SaveManager::LoadInt("Level", 1), 9) << "launch " << launch;
    EXPECT_FALSE(Legacy().HasKey("Level")) << "the stale entry is removed";
    Storage::Close();
  }
  // The loop leaves the storage closed, so it is opened again for TearDown to close.
  Reopen();
}

TEST_F(SaveManagerTest, ABatchCommitsItsSavesTogether) {
  SaveManager::SaveString("Coins", "100");
  // Taken after the opening balance is saved, so the count covers the batch alone.
  const uint64_t commits = Typed().CommitCount();
  {
    // The saves are committed when this object goes out of scope: the count stands still inside
    // the block and rises by exactly one for both saves.
    SaveManager::Batch purchase;
    SaveManager::SaveString("Coins", "60");
    SaveManager::SaveInt("SizeLevel", 2);
    EXPECT_EQ(SaveManager::LoadString("Coins", ""), "60") << "loads see the batch's saves";
    EXPECT_EQ(Typed().CommitCount(), commits);
  }
  EXPECT_EQ(Typed().CommitCount(), commits + 1);
  EXPECT_EQ(SaveManager::Status(), SaveManager::SaveStatus::Saving);
}

TEST_F(SaveManagerTest, LoadStringMovesLegacyTextAndNumbers) {
  Legacy().SetString("Name", "Ada");
  Legacy().SetInt("CoinsOwned", 1500);  // older builds kept the balance as a number
  EXPECT_EQ(SaveManager::LoadString("Name", ""), "Ada");
  // A legacy number read as a string is turned into its decimal text, and the typed store then
  // holds it as a string, not as an integer.
  EXPECT_EQ(SaveManager::LoadString("CoinsOwned", "0"), "1500");
  EXPECT_FALSE(Legacy().HasKey("Name"));
  EXPECT_FALSE(Legacy().HasKey("CoinsOwned"));
  EXPECT_EQ(Typed().GetString("CoinsOwned"), "1500");
}

TEST_F(SaveManagerTest, LegacyTextThatIsNoIntegerIsLeftInPlace) {
  Legacy().SetString("X", "abc");
  engine::LogCapture log;
  EXPECT_EQ(SaveManager::LoadInt("X", 5), 5);
  EXPECT_TRUE(Legacy().HasKey("X"));
  EXPECT_FALSE(Typed().Exists("X"));
  EXPECT_TRUE(log.Contains("key 'X' holds the text \"abc\", not an integer"));
  EXPECT_EQ(SaveManager::LoadString("X", ""), "abc");  // a string read still moves it
}

TEST_F(SaveManagerTest, OtherLoadersNeverMoveLegacyEntries) {
  Legacy().SetInt("X", 7);
  // The caller's default 9 comes back although the legacy store holds 7 under this key.
  EXPECT_EQ(SaveManager::LoadLong("X", 9), 9);
  EXPECT_EQ(SaveManager::LoadList("X", {1, 2}), (std::vector<int>{1, 2}));
  // These test presence in both stores but read the typed store only.
  EXPECT_FALSE(SaveManager::LoadBool("X"));
  EXPECT_EQ(SaveManager::LoadDouble("X"), 0.0);
  // Equality works because the fake clock moves only when a test advances it.
  EXPECT_EQ(SaveManager::LoadDate("X"), engine::Clock::UtcNow());
  EXPECT_EQ(SaveManager::LoadList("X"), std::vector<int>{});
  EXPECT_EQ(SaveManager::LoadImage("X"), engine::RgbaImage{});
  EXPECT_TRUE(Legacy().HasKey("X"));
  EXPECT_FALSE(Typed().Exists("X"));
}

TEST_F(SaveManagerTest, AbsentDateIsTheCurrentUtcTimeEachCall) {
  engine::DateTime first = SaveManager::LoadDate("LastVisit");
  clock->Advance(std::chrono::seconds(90));
  engine::DateTime second = SaveManager::LoadDate("LastVisit");
  EXPECT_EQ(first.kind, engine::DateTimeKind::Utc);
  EXPECT_EQ(second.time - first.time, std::chrono::seconds(90));
  EXPECT_FALSE(SaveManager::KeyExists("LastVisit"));
}

// Changing the returned list must affect neither the store nor the default that the next load
// hands out.
TEST_F(SaveManagerTest, AbsentListIsANewListEachTime) {
  std::vector<int> list = SaveManager::LoadList("Owned");
  list.push_back(3);
  EXPECT_EQ(SaveManager::LoadList("Owned"), std::vector<int>{});
  EXPECT_FALSE(SaveManager::KeyExists("Owned"));
}

// Deletion touches the typed store only, while KeyExists looks in both, so Y still exists
// afterwards through its legacy entry.
TEST_F(SaveManagerTest, DeleteKeyLeavesTheLegacyEntry) {
  SaveManager::SaveInt("X", 1);
  SaveManager::DeleteKey("X");
  EXPECT_FALSE(SaveManager::KeyExists("X"));
  SaveManager::DeleteKey("X");  // absent: no effect

  SaveManager::SaveInt("Y", 1);
  Legacy().SetInt("Y", 2);
  SaveManager::DeleteKey("Y");
  EXPECT_TRUE(SaveManager::KeyExists("Y"));
  EXPECT_FALSE(Typed().Exists("Y"));
}

TEST_F(SaveManagerTest, EveryTypeRoundTripsAcrossRestart) {
  // Local rather than Utc, so the comparison also covers the date's kind. The image below is 1 by
  // 2 pixels at 4 bytes each, hence 8 bytes.
  const auto date = engine::DateTime::FromMicroseconds(1'700'000'000'000'000, engine::DateTimeKind::Local);
  const engine::RgbaImage image{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  SaveManager::SaveInt("int", -3);
  SaveManager::SaveLong("long", int64_t{1} << 40);
  SaveManager::SaveString("json", R"({"items":[1,2]})");
  SaveManager::SaveBool("bool", true);
  SaveManager::SaveDouble("double", 0.1);
  SaveManager::SaveDate("date", date);
  SaveManager::SaveList("list", {3, 1, 2});
  SaveManager::SaveImage("image", image);
  Reopen();
  EXPECT_EQ(SaveManager::LoadInt("int", 0), -3);
  EXPECT_EQ(SaveManager::LoadLong("long", 0), int64_t{1} << 40);
  EXPECT_EQ(SaveManager::LoadString("json", ""), R"({"items":[1,2]})");
  EXPECT_TRUE(SaveManager::LoadBool("bool"));
  EXPECT_EQ(SaveManager::LoadDouble("double"), 0.1);
  EXPECT_EQ(SaveManager::LoadDate("date"), date);
  EXPECT_EQ(SaveManager::LoadList("list"), (std::vector<int>{3, 1, 2}));
  // A stored list wins over the caller's default, even an empty one.
  EXPECT_EQ(SaveManager::LoadList("list", {}), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(SaveManager::LoadImage("image"), image);
}

// A type mismatch is treated like an absent key: each loader returns its default and writes
// nothing back.
TEST_F(SaveManagerTest, KeyOfAnotherTypeYieldsTheDefault) {
  SaveManager::SaveString("X", "text");
  EXPECT_EQ(SaveManager::LoadInt("X", 5), 5);
  EXPECT_EQ(SaveManager::LoadLong("X", 6), 6);
  EXPECT_FALSE(SaveManager::LoadBool("X"));
  EXPECT_EQ(SaveManager::LoadDate("X"), engine::Clock::UtcNow());
  EXPECT_EQ(SaveManager::LoadList("X", {1}), std::vector<int>{1});
  EXPECT_EQ(SaveManager::LoadString("X", ""), "text");  // nothing was overwritten
}

// A plain test without the fixture, so nothing has opened the storage. The log capture must start
// before the first save, which is the call that brings up the message.
TEST(SaveManagerUnopened, WorksInMemoryBeforeStorageOpens) {
  engine::Engine engine;
  engine::LogCapture log;
  SaveManager::SaveInt("X", 2);
  EXPECT_EQ(SaveManager::LoadInt("X"), 2);
  EXPECT_TRUE(log.Contains("Storage used before Storage::Open"));
  Storage::Close();
}

}  // namespace
