#include "SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string_view>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine::savefile {
namespace fs = std::filesystem;

const char* const kSchemaSql =
    "CREATE TABLE IF NOT EXISTS entry ("
    "  key    TEXT    NOT NULL PRIMARY KEY,"
    "  type   INTEGER NOT NULL,"  // ValueType
    "  value,"                    // no declared type, so each value keeps its own storage class
    "  kind   INTEGER,"           // date-time: DateTimeKind
    "  width  INTEGER,"           // image: pixels
    "  height INTEGER"            // image: pixels
    ") WITHOUT ROWID";

std::string ErrorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<std::string> RunQuickCheck(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) return ErrorText(db);
  StmtPtr stmt(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return ErrorText(db);
  std::string problems;
  int shown = 0;
  do {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    std::string_view row = text != nullptr ? text : "";
    if (row == "ok") return std::nullopt;
    constexpr std::string_view kHeading = "*** in database main ***\n";  // before the first problem
    if (row.starts_with(kHeading)) row.remove_prefix(kHeading.size());
    if (!problems.empty()) problems += "; ";
    for (char c : row) problems += c == '\n' ? ' ' : c;
  } while (++shown < 3 && sqlite3_step(raw) == SQLITE_ROW);
  return problems;
}

namespace {

constexpr int kBusyTimeoutMs = 2000;  // another process checkpointing the same file

// Runs a statement that yields one integer (a PRAGMA read, a count).
std::optional<int64_t> QueryInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
  StmtPtr stmt(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(raw, 0);
}

std::string UtcStamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(Clock::Now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

void RemoveIfPresent(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// Makes finished renames in `dir` survive a power cut.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A name next to `file` that no earlier damaged copy uses: "<file>.damaged-<UTC>[-N]".
fs::path AsideName(const fs::path& file) {
  const std::string base = ".damaged-" + UtcStamp();
  for (int n = 1;; ++n) {
    fs::path candidate = WithSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
    if (!FileExists(candidate) && !FileExists(WithSuffix(candidate, "-wal")) &&
        !FileExists(WithSuffix(candidate, "-shm"))) {
      return candidate;
    }
  }
}

// Moves `file` and its -wal/-shm aside. Returns the new name of `file`, or nullopt (with the
// reason in `error`) when the file could not be moved; nothing is deleted either way.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  fs::path aside = AsideName(file);
  std::error_code ec;
  if (FileExists(file)) {
    fs::rename(file, aside, ec);
    if (ec) {
      error = ec.message();
      return std::nullopt;
    }
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = WithSuffix(file, suffix);
    if (!FileExists(side)) continue;
    fs::rename(side, WithSuffix(aside, suffix), ec);
    if (ec) {
      // The journal must not meet a new store of the same name: it would be replayed into it.
      error = "cannot move '" + side.string() + "' aside: " + ec.message();
      return std::nullopt;
    }
  }
  SyncDirectory(file.parent_path());
  return aside;
}

// The outcome of one attempt to open a file as a healthy store.
struct Attempt {
  DbPtr db;
  bool created = false;  // the file held no store yet; an empty one was set up
  std::string damage;    // non-empty: the file is not a usable store, for this reason
  std::string failure;   // non-empty: the file could not be used, but is not known to be damaged
};

// Checks that the open database is a healthy store of ours; empty when it is, else the reason.
std::string CheckStore(sqlite3* db) {
  std::optional<int64_t> appId = QueryInt(db, "PRAGMA application_id");
  if (!appId) return "not a readable database: " + ErrorText(db);
  std::optional<int64_t> version = QueryInt(db, "PRAGMA user_version");
  std::optional<int64_t> objects = QueryInt(db, "SELECT count(*) FROM sqlite_schema");
  if (!version || !objects) return "not a readable database: " + ErrorText(db);
  if (*appId == 0 && *objects == 0) return {};  // a new, empty file
  if (*appId != TypedStore::kApplicationId) {
    return fmt::format("application id {:#x} is not this game's ({:#x})", *appId, TypedStore::kApplicationId);
  }
  if (*version > TypedStore::kSchemaVersion) {
    return fmt::format("written by a newer build (schema version {}, this build reads up to {})", *version,
                       TypedStore::kSchemaVersion);
  }
  if (std::optional<std::string> problem = RunQuickCheck(db)) return "quick check failed: " + *problem;
  if (*version >= 1 &&
      QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entry'")
              .value_or(0) != 1) {
    return "its table of values is missing";
  }
  return {};
}

// `mayCreate`: whether a file that holds no store yet may become a new, empty one. Not while a
// last good copy exists: then an empty file means the saved data was lost, not that there never was any.
Attempt OpenStore(const fs::path& file, bool mayCreate) {
  Attempt attempt;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  attempt.db.reset(raw);
  if (rc != SQLITE_OK) {
    attempt.damage = "cannot be opened: " + ErrorText(raw);
    return attempt;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (sqlite3_db_readonly(raw, "main") == 1) {
    attempt.failure = "the file is read-only";
    return attempt;
  }
  attempt.damage = CheckStore(raw);
  if (!attempt.damage.empty()) {
    int code = sqlite3_errcode(raw) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      attempt.failure = "the file is in use by another process";
      attempt.damage.clear();
    }
    return attempt;
  }
  std::optional<int64_t> version = QueryInt(raw, "PRAGMA user_version");
  attempt.created = QueryInt(raw, "SELECT count(*) FROM sqlite_schema").value_or(0) == 0;
  if (attempt.created && !mayCreate) {
    attempt.damage = "the file holds no saved data";
    return attempt;
  }

  // WAL: a commit appends to the log and syncs it once, and a torn append is ignored on the
  // next open. FULL makes every commit durable before the call returns.
  sqlite3_stmt* modeStmt = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(raw, "PRAGMA journal_mode=WAL", -1, &modeStmt, nullptr) == SQLITE_OK) {
    StmtPtr guard(modeStmt);
    if (sqlite3_step(modeStmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(modeStmt, 0));
      mode = text != nullptr ? text : "";
    }
  }
  if (mode != "wal") {
    LogWarning("Save store '{}': write-ahead log unavailable ({}); using journal mode '{}'", file.string(),
               ErrorText(raw), mode);
  }
  Exec(raw, "PRAGMA synchronous=FULL");
  Exec(raw, "PRAGMA trusted_schema=OFF");

  if (version.value_or(0) < TypedStore::kSchemaVersion) {
    std::string sql =
        fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT",
                    kSchemaSql, TypedStore::kApplicationId, TypedStore::kSchemaVersion);
    if (!Exec(raw, sql.c_str())) {
      attempt.failure = "cannot set up the store: " + ErrorText(raw);
      Exec(raw, "ROLLBACK");
      return attempt;
    }
  }
  return attempt;
}

// Checks the last good copy without changing it; empty when it is usable.
std::string CheckBackup(const fs::path& backup) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(backup.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return "cannot be opened: " + ErrorText(raw);
  std::string problem = CheckStore(raw);
  if (problem.empty() && QueryInt(raw, "PRAGMA application_id").value_or(0) == 0) return "holds no store";
  return problem;
}

// Copies every page of `from` into the database `to` (SQLite's online backup).
bool CopyDatabase(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) return false;
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE && sqlite3_errcode(to) == SQLITE_OK;
}

// Builds `file` from the last good copy, under a temporary name first: a crash part-way leaves
// `file` missing, and the next open restores again. True when the copy is in place.
bool RestoreBackup(const fs::path& backup, const fs::path& file) {
  const fs::path temp = WithSuffix(file, ".restore");
  RemoveIfPresent(temp);
  RemoveIfPresent(WithSuffix(temp, "-journal"));
  bool ok = false;
  {
    sqlite3* rawFrom = nullptr;
    sqlite3* rawTo = nullptr;
    int rcFrom = sqlite3_open_v2(backup.c_str(), &rawFrom, SQLITE_OPEN_READONLY, nullptr);
    DbPtr from(rawFrom);
    int rcTo = sqlite3_open_v2(temp.c_str(), &rawTo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr to(rawTo);
    ok = rcFrom == SQLITE_OK && rcTo == SQLITE_OK && Exec(rawTo, "PRAGMA synchronous=FULL") &&
         CopyDatabase(rawFrom, rawTo);
  }
  std::error_code ec;
  if (ok) fs::rename(temp, file, ec);
  if (!ok || ec) {
    RemoveIfPresent(temp);
    return false;
  }
  SyncDirectory(file.parent_path());
  return true;
}

}  // namespace

// Writes "<file>.bak" from the open store. The copy is built under a temporary name and renamed,
// so a crash part-way never leaves a half-written last good copy.
void TakeBackup(sqlite3* db, const fs::path& file) {
  const fs::path backup = TypedStore::BackupPath(file);
  const fs::path temp = WithSuffix(backup, ".tmp");
  RemoveIfPresent(temp);
  RemoveIfPresent(WithSuffix(temp, "-journal"));
  bool ok = false;
  {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr copy(raw);
    // The copy stands alone: a rollback journal, so it needs no -wal/-shm beside it.
    ok = rc == SQLITE_OK && Exec(raw, "PRAGMA synchronous=FULL") && CopyDatabase(db, raw) &&
         Exec(raw, "PRAGMA journal_mode=DELETE");
  }
  std::error_code ec;
  if (ok) fs::rename(temp, backup, ec);
  if (!ok || ec) {
    LogWarning("Save store '{}': could not write the last good copy '{}' ({})", file.string(),
               backup.string(), ec ? ec.message() : ErrorText(db));
    RemoveIfPresent(temp);
    return;
  }
  SyncDirectory(file.parent_path());
}

Opened OpenRepaired(const fs::path& file) {
  auto inMemory = [](std::string why) {
    return Opened{nullptr, TypedStore::OpenResult::InMemory, std::move(why)};
  };

  std::error_code ec;
  if (!file.parent_path().empty()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      return inMemory("cannot create the save folder '" + file.parent_path().string() + "': " + ec.message());
  }
  const fs::path backup = TypedStore::BackupPath(file);

  // Why the current file cannot be used, if it cannot.
  std::string damage;
  Attempt attempt;
  bool missing = !FileExists(file);
  if (missing) {
    if (FileExists(WithSuffix(file, "-wal"))) {
      // A log without its store would be replayed into the new file; keep it, but out of the way.
      std::string error;
      std::optional<fs::path> aside = MoveAside(file, error);
      if (!aside) return inMemory("cannot move its stray journal aside (" + error + ")");
      LogWarning(
          "Save store '{}': the file is missing but its journal is not; moved the journal aside to '{}-wal'",
          file.string(), aside->string());
    }
    if (FileExists(backup)) damage = "the file is missing";
  }

  if (damage.empty()) {
    attempt = OpenStore(file, !FileExists(backup));
    if (!attempt.failure.empty()) return inMemory(attempt.failure);
    damage = attempt.damage;
  }

  using OpenResult = TypedStore::OpenResult;
  OpenResult result = attempt.created ? OpenResult::Created : OpenResult::Opened;
  if (!damage.empty()) {
    attempt.db.reset();
    if (!missing) {
      std::string error;
      std::optional<fs::path> aside = MoveAside(file, error);
      if (!aside)
        return inMemory("the file is damaged (" + damage + ") and cannot be moved aside (" + error + ")");
      LogError("Save store '{}': the file is damaged ({}); kept it as '{}'", file.string(), damage,
               aside->string());
    } else {
      LogWarning("Save store '{}': {}", file.string(), damage);
    }

    result = OpenResult::StartedFresh;
    if (FileExists(backup)) {
      std::string backupProblem = CheckBackup(backup);
      if (backupProblem.empty() && RestoreBackup(backup, file)) {
        attempt = OpenStore(file, false);
        if (attempt.damage.empty() && attempt.failure.empty()) {
          result = OpenResult::RestoredFromBackup;
          LogWarning("Save store '{}': restored the last good copy '{}'", file.string(), backup.string());
        } else {
          backupProblem = !attempt.damage.empty() ? attempt.damage : attempt.failure;
        }
      } else if (backupProblem.empty()) {
        backupProblem = "cannot be copied";
      }
      if (result != OpenResult::RestoredFromBackup) {
        attempt.db.reset();
        std::string error;
        // Both the failed restore and the bad copy are kept for a look, never overwritten.
        if (FileExists(file)) MoveAside(file, error);
        std::optional<fs::path> asideBackup = MoveAside(backup, error);
        LogError(
            "Save store '{}': the last good copy is unusable too ({}); kept it as '{}'; starting a fresh "
            "store",
            file.string(), backupProblem, asideBackup ? asideBackup->string() : backup.string());
      }
    } else {
      LogError("Save store '{}': no last good copy; starting a fresh store", file.string());
    }
    if (result == OpenResult::StartedFresh) {
      attempt = OpenStore(file, true);
      if (!attempt.damage.empty() || !attempt.failure.empty()) {
        return inMemory("cannot create a fresh store (" + attempt.damage + attempt.failure + ")");
      }
    }
  }
  return {std::move(attempt.db), result, {}};
}

}  // namespace engine::savefile
