#pragma once
// The file side of the typed store, used inside engine/storage only: opening a save file with
// its checks, telling damage from a file that merely cannot be written now, moving a damaged
// file aside, and taking and restoring the last good copies.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/TypedStore.h"

namespace engine::savefile {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The table of values; the same in a file and in memory.
extern const char* const kSchemaSql;

[[nodiscard]] std::string ErrorText(sqlite3* db);
bool Exec(sqlite3* db, const char* sql);
// Empty when SQLite's quick check passes; otherwise the problems it names, on one line.
[[nodiscard]] std::optional<std::string> RunQuickCheck(sqlite3* db);

// True for the result codes that mean the bytes of the file are wrong (corrupt, not a database).
// Every other failure (full storage, permissions, I/O, locks) says nothing about the file's data.
[[nodiscard]] bool IsDamageCode(int resultCode);

// One column of a row as SQLite stores it: its storage class and its integer, real or bytes.
struct Column {
  int storage = SQLITE_NULL;
  int64_t integer = 0;
  double real = 0;
  const void* bytes = nullptr;
  size_t size = 0;
};
[[nodiscard]] Column ColumnOf(sqlite3_value* value);

// The checksum of one row of the entry table, over every column but itself: a value changed
// outside the game (a patched balance) no longer matches it.
[[nodiscard]] int64_t RowChecksum(std::string_view key, int64_t type, const Column& value, const Column& kind,
                                  const Column& width, const Column& height);
// Empty when every row's checksum matches; otherwise which row does not (or why it cannot tell).
[[nodiscard]] std::string VerifyChecksums(sqlite3* db);

struct Opened {
  DbPtr db;  // null: nothing could be read, for the reason in `failure`
  TypedStore::OpenResult result = TypedStore::OpenResult::InMemory;
  bool writable = false;  // false: a read-only connection (or none); writes wait in memory
  std::string failure;    // why the file cannot be written now (empty when it can)
};

// Opens `file` as a healthy store: a new one, the existing one, or (when that is damaged) the
// last good copy or a fresh store, the damaged file moved aside. A file that cannot be written
// now (full storage, permissions) is opened read-only and left where it is; one from a newer
// build is read and never written. Logs every repair.
[[nodiscard]] Opened OpenRepaired(const std::filesystem::path& file);

// Opens the healthy store at `file` for writing, without repairing or moving anything: used to
// try again once a file that could not be written may have become writable. Null (with the
// reason) when it still cannot be written.
[[nodiscard]] DbPtr OpenForWriting(const std::filesystem::path& file, std::string& why);

// Takes a copy of the open store as the newest last good copy "<file>.bak", the older ones
// moving down to ".bak.1" and ".bak.2" (the oldest dropped). The copy is built under a name of
// its own and renamed, so a crash part-way never leaves a half-written copy or loses an old one.
void TakeBackup(sqlite3* db, const std::filesystem::path& file);

}  // namespace engine::savefile
