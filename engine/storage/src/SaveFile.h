#pragma once
// The file side of the typed store, used inside engine/storage only: opening a save file with
// its checks, moving a damaged file aside, restoring and taking the last good copy.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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

struct Opened {
  DbPtr db;  // null: no file could be used, for the reason in `failure`
  TypedStore::OpenResult result = TypedStore::OpenResult::InMemory;
  std::string failure;
};

// Opens `file` as a healthy store: a new one, the existing one, or (when that is damaged) the
// last good copy or a fresh store, the damaged file moved aside. Logs every repair.
[[nodiscard]] Opened OpenRepaired(const std::filesystem::path& file);

// Writes "<file>.bak" from the open store. The copy is built under a temporary name and renamed,
// so a crash part-way never leaves a half-written last good copy.
void TakeBackup(sqlite3* db, const std::filesystem::path& file);

}  // namespace engine::savefile
