// A damaged save file is kept aside under a new name, never overwritten, and the game goes on
// with the last good copy or a fresh store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/TypedStore.h"
#include "tests/engine/storage/SqliteFile.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

namespace fs = std::filesystem;
using engine::TypedStore;
using pitmaw_test::ReadBytes;
using pitmaw_test::TempSaveDir;
using pitmaw_test::WriteBytes;

constexpr int kPageSize = 4096;  // SQLite's default page size
constexpr int kKeys = 400;       // enough 100-byte values to fill a dozen pages

using pitmaw_test::SetPragma;

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
  const char* reason;  // what the log line must say about the file
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"Truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); },
     "database disk image is malformed"},
    {"FlippedBytesInTheMiddle",
     [](const fs::path& f) {
       // A b-tree page header in the middle of the file; a flipped byte inside a stored value
       // is beyond what any structural check can see.
       std::string bytes = ReadBytes(f);
       size_t page = bytes.size() / kPageSize / 2;
       for (size_t i = 0; i < 16; ++i)
         bytes[page * kPageSize + i] = static_cast<char>(~bytes[page * kPageSize + i]);
       WriteBytes(f, bytes);
     },
     "quick check failed"},
    {"GarbageHeader",
     [](const fs::path& f) {
       std::string bytes = ReadBytes(f);
       for (size_t i = 0; i < 100; ++i) bytes[i] = static_cast<char>('A' + i % 26);
       WriteBytes(f, bytes);
     },
     "not a readable database"},
    {"WrongApplicationId", [](const fs::path& f) { SetPragma(f, "PRAGMA application_id = 1234"); },
     "application id 0x4d2 is not this game's"},
    {"ForeignDatabase",
     [](const fs::path& f) {
       fs::remove(f);
       SetPragma(f, "CREATE TABLE t(x)");
     },
     "application id 0x0 is not this game's"},
    {"EmptyFile", [](const fs::path& f) { fs::resize_file(f, 0); }, "the file holds no saved data"},
};

class TypedStoreDamage : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempSaveDir dir;
  fs::path file = dir / "save.db";

  // A store whose last good copy holds Level = 7 and the filler keys, and whose file holds a
  // later Level = 8.
  void MakeStoreWithBackup() {
    {
      auto store = TypedStore::Open(file);
      for (int i = 0; i < kKeys; ++i)
        store->SetString("filler" + std::to_string(i), std::string(100, 'a' + i % 26));
      store->SetInt("Level", 7);
    }
    TypedStore::Open(file)->SetInt("Level", 8);  // this open takes the copy, then saves 8
    ASSERT_GT(fs::file_size(file), 8u * kPageSize);
  }
};

TEST_P(TypedStoreDamage, KeepsDamagedFileAsideAndRestoresLastGoodCopy) {
  MakeStoreWithBackup();
  GetParam().damage(file);
  const std::string damagedBytes = ReadBytes(file);

  engine::LogCapture log;
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), TypedStore::OpenResult::RestoredFromBackup);
  EXPECT_EQ(store->GetInt("Level"), 7);
  EXPECT_EQ(store->GetString("filler3"), std::string(100, 'd'));
  EXPECT_TRUE(store->QuickCheck());
  EXPECT_TRUE(store->SetInt("Level", 9));

  std::vector<std::string> aside = dir.FilesStartingWith("save.db.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir / aside[0]), damagedBytes);
  bool namedLine = false;
  for (const std::string& line : log.Lines()) {
    namedLine |= line.find(file.string()) != std::string::npos &&
                 line.find(GetParam().reason) != std::string::npos &&
                 line.find(aside[0]) != std::string::npos;
  }
  EXPECT_TRUE(namedLine) << "no log line names the file, the reason \"" << GetParam().reason
                         << "\" and the aside name";
  store.reset();
  EXPECT_EQ(TypedStore::Open(file)->GetInt("Level"), 9);
}

TEST_P(TypedStoreDamage, StartsFreshWithoutALastGoodCopy) {
  MakeStoreWithBackup();
  for (int generation = 0; generation < TypedStore::kBackupGenerations; ++generation)
    fs::remove(TypedStore::BackupPath(file, generation));
  GetParam().damage(file);

  auto store = TypedStore::Open(file);
  // An emptied file with no copy to restore is simply a new store; anything else is kept aside.
  bool empty = std::string(GetParam().name) == "EmptyFile";
  EXPECT_EQ(store->openResult(),
            empty ? TypedStore::OpenResult::Created : TypedStore::OpenResult::StartedFresh);
  EXPECT_EQ(dir.FilesStartingWith("save.db.damaged-").size(), empty ? 0u : 1u);
  EXPECT_FALSE(store->Exists("Level"));
  EXPECT_TRUE(store->SetInt("Level", 1));
  EXPECT_EQ(store->GetInt("Level"), 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, TypedStoreDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.name); });

class TypedStoreRecovery : public ::testing::Test {
 protected:
  void TearDown() override { engine::Clock::Set(nullptr); }
  TempSaveDir dir;
  fs::path file = dir / "save.db";
};

TEST_F(TypedStoreRecovery, DamageTwiceInOneSecondKeepsBothCopies) {
  engine::Clock::Set(std::make_shared<engine::FakeUtcClock>());
  for (int round = 0; round < 2; ++round) {
    TypedStore::Open(file)->SetInt("round", round);
    WriteBytes(file, "garbage round " + std::to_string(round) + std::string(200, 'x'));
    EXPECT_NE(TypedStore::Open(file)->openResult(), TypedStore::OpenResult::Opened);
  }
  std::vector<std::string> aside = dir.FilesStartingWith("save.db.damaged-");
  ASSERT_EQ(aside.size(), 2u);
  std::sort(aside.begin(), aside.end());
  EXPECT_EQ(ReadBytes(dir / aside[0]).substr(0, 15), "garbage round 0");
  EXPECT_EQ(ReadBytes(dir / aside[1]).substr(0, 15), "garbage round 1");
}

TEST_F(TypedStoreRecovery, DamagedLastGoodCopyIsKeptAsideAndAFreshStoreStarts) {
  TypedStore::Open(file)->SetInt("Level", 3);
  const fs::path backup = TypedStore::BackupPath(file);
  WriteBytes(backup, std::string(4096, 'b'));
  WriteBytes(file, std::string(4096, 'm'));

  engine::LogCapture log;
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), TypedStore::OpenResult::StartedFresh);
  EXPECT_FALSE(store->Exists("Level"));
  EXPECT_EQ(dir.FilesStartingWith("save.db.damaged-").size(), 1u);
  std::vector<std::string> backupAside = dir.FilesStartingWith("save.db.bak.damaged-");
  ASSERT_EQ(backupAside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir / backupAside[0]), std::string(4096, 'b'));
  EXPECT_TRUE(log.Contains("the last good copy is unusable too"));
}

TEST_F(TypedStoreRecovery, MissingFileIsRestoredFromLastGoodCopy) {
  TypedStore::Open(file)->SetInt("Level", 3);
  TypedStore::Open(file).reset();  // the copy now holds Level = 3
  fs::remove(file);
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), TypedStore::OpenResult::RestoredFromBackup);
  EXPECT_EQ(store->GetInt("Level"), 3);
}

TEST_F(TypedStoreRecovery, StrayJournalIsMovedAsideNotReplayed) {
  // A journal left from some other store must not be replayed into a new one of the same name.
  {
    auto other = TypedStore::Open(dir / "other.db");
    other->SetInt("foreign", 1);
    fs::copy_file(dir / "other.db-wal", dir / "save.db-wal");
  }
  auto store = TypedStore::Open(file);
  EXPECT_EQ(store->openResult(), TypedStore::OpenResult::Created);
  EXPECT_FALSE(store->Exists("foreign"));
  std::vector<std::string> aside = dir.FilesStartingWith("save.db.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(aside[0].find("-wal"), std::string::npos);
}

}  // namespace
