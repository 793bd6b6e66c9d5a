// Whoever must copy the save folder elsewhere (a web page copies it to the browser's database)
// hears of every write once it has reached the file, and of nothing else.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/storage/Storage.h"
#include "engine/storage/TypedStore.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

using engine::Storage;
using engine::TypedStore;
using pitmaw_test::TempSaveDir;

// Whether `key` is in the file as another connection reads it: what a copy of the file holds.
bool OnDisk(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM entry WHERE key = ?", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      found = sqlite3_step(s) == SQLITE_ROW;
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return found;
}

TEST(TypedStoreCommitListener, HearsEveryCommitOnceItHasReturned) {
  TempSaveDir dir;
  const auto file = dir / "save.db";
  auto store = TypedStore::Open(file);
  store->SetInt("held", 1);
  int heard = 0;
  std::string expected;  // a key the listener must find in the file when it is called
  bool inFile = true;
  store->SetCommitListener([&] {
    ++heard;
    if (!expected.empty()) inFile = inFile && OnDisk(file, expected);
  });
  struct Case {
    const char* name;
    std::function<void(TypedStore&)> save;
    int calls;
    const char* lands;  // a key the file holds when the listener hears
  };
  const Case cases[] = {
      {"aChange", [](TypedStore& s) { s.SetInt("a", 1); }, 1, "a"},
      {"theSameValue", [](TypedStore& s) { s.SetInt("a", 1); }, 0, nullptr},
      {"anotherType", [](TypedStore& s) { s.SetString("a", "1"); }, 1, "a"},
      {"aDelete", [](TypedStore& s) { s.Delete("held"); }, 1, nullptr},
      {"aDeleteOfNothing", [](TypedStore& s) { s.Delete("never"); }, 0, nullptr},
      {"aBatchCommitsOnce",
       [](TypedStore& s) {
         TypedStore::Batch outer(s);
         s.SetInt("b", 1);
         {
           TypedStore::Batch inner(s);
           s.SetInt("c", 2);
         }
         s.SetInt("d", 3);
       },
       1, "d"},
      {"anEmptyBatch", [](TypedStore& s) { TypedStore::Batch nothing(s); }, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard = 0;
    expected = c.lands ? c.lands : "";
    c.save(*store);
    EXPECT_EQ(heard, c.calls);
  }
  EXPECT_TRUE(inFile) << "a listener was told before its commit was in the file";
  EXPECT_FALSE(OnDisk(file, "held"));

  // A batch is heard when it ends, not write by write.
  heard = 0;
  expected.clear();
  store->BeginBatch();
  store->SetInt("e", 1);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(store->EndBatch());
  EXPECT_EQ(heard, 1);

  store->SetCommitListener(nullptr);
  store->SetInt("f", 1);
  EXPECT_EQ(heard, 1);
}

TEST(StorageFlushHook, HearsTheOpenAndEveryWriteOfBothStores) {
  TempSaveDir dir;
  engine::Engine engine;
  int heard = 0;
  Storage::SetFlushHook([&] { ++heard; });
  ASSERT_TRUE(Storage::TryOpen(dir.path()));
  EXPECT_EQ(heard, 1) << "the open may have made or repaired files";
  Storage::Typed().SetInt("Level", 3);
  EXPECT_EQ(heard, 2);
  Storage::Typed().SetInt("Level", 3);
  EXPECT_EQ(heard, 2) << "a save that changes nothing copies nothing";
  Storage::Legacy().SetString("Skin", "Red");
  EXPECT_EQ(heard, 3);
  Storage::Close();
  Storage::SetFlushHook(nullptr);
  ASSERT_TRUE(Storage::TryOpen(dir.path()));
  Storage::Typed().SetInt("Level", 4);
  EXPECT_EQ(heard, 3);
  Storage::Close();
}

}  // namespace
