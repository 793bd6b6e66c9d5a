// A save file that cannot be written now (full storage, a read-only file or folder) or that
// comes from a newer build is left where it is and read; writes wait in memory and land once the
// file can be written. Only damage moves a file aside, and a restore takes the newest last good
// copy that passes the whole-file check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "engine/storage/TypedStore.h"
#include "tests/engine/storage/SmallFilesystem.h"
#include "tests/engine/storage/SqliteFile.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

namespace fs = std::filesystem;
using engine::TypedStore;
using pitmaw_test::ReadBytes;
using pitmaw_test::SmallFilesystem;
using pitmaw_test::TempSaveDir;
using pitmaw_test::WriteBytes;
using OpenResult = TypedStore::OpenResult;
using SaveState = TypedStore::SaveState;

using pitmaw_test::SetPragma;

// A healthy store at `file` holding Level = 7 and a balance, closed.
void MakeSave(const fs::path& file) {
  auto store = TypedStore::Open(file);
  store->SetInt("Level", 7);
  store->SetString("Coins", "1500");
}

// ---- storage that cannot be written ------------------------------------------------------------

struct UnwritableCase {
  const char* name;
  // Makes the save unwritable; false when this machine cannot (the test then skips).
  std::function<bool(SmallFilesystem&, const fs::path& file)> block;
  std::function<void(SmallFilesystem&, const fs::path& file)> unblock;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

const UnwritableCase kUnwritable[] = {
    {"NoFreeBytes",
     [](SmallFilesystem& fs, const fs::path&) {
       fs.Fill(false);
       return true;
     },
     [](SmallFilesystem& fs, const fs::path&) { fs.Free(); }},
    {"NoFreeInodes",
     [](SmallFilesystem& fs, const fs::path&) {
       fs.Fill(true);
       return true;
     },
     [](SmallFilesystem& fs, const fs::path&) { fs.Free(); }},
    {"ReadOnlyFolder", [](SmallFilesystem& fs, const fs::path&) { return fs.SetReadOnly(true); },
     [](SmallFilesystem& fs, const fs::path&) { fs.SetReadOnly(false); }},
    {"ReadOnlyFile", [](SmallFilesystem& fs, const fs::path& file) { return fs.MakeFileReadOnly(file); },
     [](SmallFilesystem& fs, const fs::path& file) { fs.MakeFileWritable(file); }},
};

class UnwritableSave : public ::testing::TestWithParam<UnwritableCase> {
 protected:
  void SetUp() override {
    if (!space.mounted()) GTEST_SKIP() << "needs the right to mount a small tmpfs";
  }
  SmallFilesystem space{256 * 1024, 64};
  fs::path file = space.root() / "save.db";
};

TEST_P(UnwritableSave, AtLaunchTheSaveIsReadNotMovedAndWritesLandOnceItCanBeWritten) {
  MakeSave(file);
  if (!GetParam().block(space, file)) GTEST_SKIP() << "cannot make the save unwritable here";

  engine::LogCapture log;
  {
    auto store = TypedStore::Open(file);
    EXPECT_EQ(store->openResult(), OpenResult::ReadOnly);
    EXPECT_EQ(store->saveState(), SaveState::Unsaved);
    EXPECT_EQ(store->GetInt("Level"), 7) << "the progress is played, not a new game";
    EXPECT_EQ(store->GetString("Coins"), "1500");
    EXPECT_FALSE(store->SetInt("Level", 8)) << "the write cannot reach the file yet";
    EXPECT_EQ(store->GetInt("Level"), 8) << "but the game sees it";
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_FALSE(store->RetryUnsaved());
    EXPECT_TRUE(log.Contains("cannot be written now"));

    GetParam().unblock(space, file);
    EXPECT_TRUE(store->RetryUnsaved());
    EXPECT_EQ(store->saveState(), SaveState::Saving);
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  for (const std::string& name : pitmaw_test::TempSaveDir::FilesIn(space.root()))
    EXPECT_EQ(name.find("damaged"), std::string::npos) << name << ": nothing is moved aside";
  auto reopened = TypedStore::Open(file);
  EXPECT_EQ(reopened->openResult(), OpenResult::Opened);
  EXPECT_EQ(reopened->GetInt("Level"), 8);
  EXPECT_EQ(reopened->GetString("Coins"), "1500");
}

// While the store is open only full storage happens: a file already open for writing stays
// writable through a read-only mount.
class UnwritableDuringPlay : public UnwritableSave {};

TEST_P(UnwritableDuringPlay, FailedWritesWaitInMemoryAndLandTogether) {
  auto store = TypedStore::Open(file);
  ASSERT_TRUE(store->SetInt("Level", 1));
  if (!GetParam().block(space, file)) GTEST_SKIP() << "cannot make the save unwritable here";

  engine::LogCapture log;
  const std::string big(64 * 1024, 'x');  // more than a full disk's last page can take
  store->SetString("Big", big);
  store->SetInt("Level", 2);
  store->Delete("Big");
  store->SetString("Coins", "90");
  EXPECT_EQ(store->saveState(), SaveState::Unsaved);
  EXPECT_EQ(log.Count("progress cannot be saved right now"), 1u) << "said once, not per write";
  EXPECT_EQ(store->GetInt("Level"), 2);
  EXPECT_FALSE(store->Exists("Big"));
  EXPECT_EQ(store->GetString("Coins"), "90");

  GetParam().unblock(space, file);
  const uint64_t commits = store->CommitCount();
  EXPECT_TRUE(store->RetryUnsaved());
  EXPECT_EQ(store->CommitCount(), commits + 1) << "everything that waited lands in one transaction";
  store.reset();
  auto reopened = TypedStore::Open(file);
  EXPECT_EQ(reopened->GetInt("Level"), 2);
  EXPECT_FALSE(reopened->Exists("Big"));
  EXPECT_EQ(reopened->GetString("Coins"), "90");
}

INSTANTIATE_TEST_SUITE_P(Storage, UnwritableSave, ::testing::ValuesIn(kUnwritable),
                         [](const auto& param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Storage, UnwritableDuringPlay, ::testing::Values(kUnwritable[0], kUnwritable[1]),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UnwritableSaveFolder, ANewPlayerOnAFullDiskPlaysInMemoryAndIsSavedWhenSpaceReturns) {
  SmallFilesystem space(128 * 1024, 64);
  if (!space.mounted()) GTEST_SKIP() << "needs the right to mount a small tmpfs";
  space.Fill(true);
  const fs::path file = space.root() / "save.db";
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), OpenResult::InMemory);
  EXPECT_FALSE(store->SetInt("Level", 3));
  EXPECT_EQ(store->GetInt("Level"), 3);
  space.Free();
  EXPECT_TRUE(store->RetryUnsaved());
  store.reset();
  EXPECT_EQ(TypedStore::Open(file)->GetInt("Level"), 3);
}

// The engine retries by itself, every few seconds of real time.
TEST(UnwritableSaveFolder, TheEngineRetriesEveryFewSeconds) {
  SmallFilesystem space(256 * 1024, 64);
  if (!space.mounted()) GTEST_SKIP() << "needs the right to mount a small tmpfs";
  engine::Engine engine;
  ASSERT_TRUE(engine::Storage::TryOpen(space.root()));
  space.Fill(false);
  engine::Storage::Typed().SetString("Coins", std::string(64 * 1024, '9'));
  ASSERT_TRUE(engine::Storage::Typed().HasUnsavedChanges());
  space.Free();
  engine.Step(engine::Storage::kRetrySeconds / 2);
  EXPECT_TRUE(engine::Storage::Typed().HasUnsavedChanges()) << "not before the retry interval";
  engine.Step(engine::Storage::kRetrySeconds);
  EXPECT_FALSE(engine::Storage::Typed().HasUnsavedChanges());
  engine::Storage::Close();
}

// ---- a save from a newer build -----------------------------------------------------------------

TEST(NewerSave, IsReadAndNeverWrittenNorMovedNorBackedUp) {
  TempSaveDir dir;
  const fs::path file = dir / "save.db";
  MakeSave(file);
  SetPragma(file, "PRAGMA user_version = " + std::to_string(TypedStore::kSchemaVersion + 1));
  const std::string bytes = ReadBytes(file);
  const std::string backup = ReadBytes(TypedStore::BackupPath(file));

  engine::LogCapture log;
  {
    auto store = TypedStore::Open(file);
    EXPECT_EQ(store->openResult(), OpenResult::NewerVersion);
    EXPECT_EQ(store->saveState(), SaveState::NewerVersion);
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_FALSE(store->SetInt("Level", 9));
    EXPECT_EQ(store->GetInt("Level"), 9);
    EXPECT_FALSE(store->RetryUnsaved()) << "a newer save is never written";
  }
  EXPECT_TRUE(log.Contains("the save is from a newer version of the game"));
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(ReadBytes(TypedStore::BackupPath(file)), backup);
  EXPECT_TRUE(dir.FilesStartingWith("save.db.damaged-").empty());
}

TEST(OlderSave, IsUpgradedInPlaceWithItsValues) {
  TempSaveDir dir;
  const fs::path file = dir / "save.db";
  // The first layout: no checksum column.
  SetPragma(
      file,
      "CREATE TABLE entry (key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, value, kind INTEGER, "
      "width INTEGER, height INTEGER) WITHOUT ROWID; INSERT INTO entry (key, type, value) VALUES "
      "('Level', 1, 12), ('Coins', 3, '80'); PRAGMA application_id = 1347702103; PRAGMA user_version = 1");
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), OpenResult::Opened);
  EXPECT_EQ(store->GetInt("Level"), 12);
  EXPECT_EQ(store->GetString("Coins"), "80");
  EXPECT_TRUE(store->SetInt("Level", 13));
  store.reset();
  EXPECT_EQ(TypedStore::Open(file)->GetInt("Level"), 13);
}

// ---- batches -----------------------------------------------------------------------------------

TEST(TypedStoreBatch, CommitsEveryWriteOnceWhenTheOutermostBatchEnds) {
  TempSaveDir dir;
  auto store = TypedStore::Open(dir / "save.db");
  store->SetString("Coins", "100");
  const uint64_t commits = store->CommitCount();
  {
    TypedStore::Batch purchase(*store);
    store->SetString("Coins", "40");
    {
      TypedStore::Batch inner(*store);
      store->SetInt("SizeLevel", 2);
    }
    EXPECT_EQ(store->CommitCount(), commits) << "an inner batch commits nothing";
    EXPECT_EQ(store->GetString("Coins"), "40") << "reads inside a batch see its writes";
    store->Delete("Missing");
  }
  EXPECT_EQ(store->CommitCount(), commits + 1);
  EXPECT_FALSE(store->HasUnsavedChanges());
  store.reset();
  auto reopened = TypedStore::Open(dir / "save.db");
  EXPECT_EQ(reopened->GetString("Coins"), "40");
  EXPECT_EQ(reopened->GetInt("SizeLevel"), 2);
}

// ---- last good copies --------------------------------------------------------------------------

// Replaces the bytes of `from` inside the file with `to` (same length): a value edited outside the game.
void Patch(const fs::path& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(file);
  const size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
  bytes.replace(at, from.size(), to);
  WriteBytes(file, bytes);
}

TEST(TypedStoreBackups, ThreeLaunchesKeepThreeCopiesAndAPatchedBalanceRestoresTheNewestGoodOne) {
  TempSaveDir dir;
  const fs::path file = dir / "save.db";
  // Launch n saves the balance 1000 + n; each launch's open keeps the balance of the one before.
  for (int launch = 1; launch <= 4; ++launch) {
    auto store = TypedStore::Open(file);
    store->SetString("Coins", "balance=" + std::to_string(1000 + launch));
  }
  for (int generation = 0; generation < TypedStore::kBackupGenerations; ++generation)
    EXPECT_TRUE(fs::exists(TypedStore::BackupPath(file, generation))) << generation;
  EXPECT_FALSE(fs::exists(TypedStore::BackupPath(file, TypedStore::kBackupGenerations)));

  // The file holds 1004 (folded in at the last close); the copies 1003, 1002, 1001. Patch the file
  // and the newest copy: a quick check passes both, the row checksums do not.
  Patch(file, "balance=1004", "balance=9999");
  Patch(TypedStore::BackupPath(file, 0), "balance=1003", "balance=9999");
  engine::LogCapture log;
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), OpenResult::RestoredFromBackup);
  EXPECT_EQ(store->GetString("Coins"), "balance=1002") << "the newest copy that passes the whole check";
  EXPECT_TRUE(log.Contains("does not match its checksum"));
  EXPECT_EQ(dir.FilesStartingWith("save.db.damaged-").size(), 1u);
  EXPECT_EQ(dir.FilesStartingWith("save.db.bak.damaged-").size(), 1u);
  store.reset();
  // The copies left move down past the gap; none of them is lost to the new one.
  EXPECT_NE(ReadBytes(TypedStore::BackupPath(file, 1)).find("balance=1002"), std::string::npos);
  EXPECT_NE(ReadBytes(TypedStore::BackupPath(file, 2)).find("balance=1001"), std::string::npos);
}

// ---- one game per save folder ------------------------------------------------------------------

TEST(StorageLock, ASecondGameOnTheSameFolderIsTurnedAway) {
  TempSaveDir dir;
  engine::Engine engine;
  ASSERT_TRUE(engine::Storage::TryOpen(dir.path()));
  // Another process's hold on the lock, as a second open file description.
  const int other = ::open((dir / engine::Storage::kLockFileName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the first game holds the folder";
  engine::Storage::Close();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "closing lets go";
  EXPECT_FALSE(engine::Storage::TryOpen(dir.path()));
  EXPECT_FALSE(engine::Storage::IsOpen());
  ::close(other);
  EXPECT_TRUE(engine::Storage::TryOpen(dir.path()));
  engine::Storage::Close();
}

}  // namespace
