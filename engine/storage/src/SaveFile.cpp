#include "SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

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
    "  height INTEGER,"           // image: pixels
    "  sum    INTEGER"            // RowChecksum of the other columns
    ") WITHOUT ROWID";

std::string ErrorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool IsDamageCode(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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
constexpr int kBackupGenerations = TypedStore::kBackupGenerations;

// FNV-1a, 64 bits: cheap, and any changed byte changes the sum.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= 0x100000001b3ull;
    }
  }
  void Int(uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Bytes(b, sizeof b);
  }
  void Value(const Column& c) {
    Int(static_cast<uint64_t>(c.storage));
    switch (c.storage) {
      case SQLITE_INTEGER:
        Int(static_cast<uint64_t>(c.integer));
        break;
      case SQLITE_FLOAT:
        Int(std::bit_cast<uint64_t>(c.real));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB:
        Int(c.size);
        if (c.size > 0) Bytes(c.bytes, c.size);
        break;
      default:
        break;
    }
  }
};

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

// A temporary name beside `file` that no other process, and no earlier call, uses.
fs::path UniqueTemp(const fs::path& file, std::string_view what) {
  static std::atomic<uint64_t> counter{0};
  return WithSuffix(file, fmt::format(".{}-{}-{}", what, ::getpid(), ++counter));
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

// What a check found about a file.
struct Verdict {
  enum class Kind {
    Healthy,
    Damaged,      // the bytes are wrong: move the file aside
    Unavailable,  // it cannot be read or written now (full storage, permissions, I/O): leave it
    Newer,        // written by a newer build: read it, never write it
  };
  Kind kind = Kind::Healthy;
  std::string why;

  [[nodiscard]] bool healthy() const { return kind == Kind::Healthy; }
};

Verdict Damaged(std::string why) { return {Verdict::Kind::Damaged, std::move(why)}; }
Verdict Unavailable(std::string why) { return {Verdict::Kind::Unavailable, std::move(why)}; }

// The verdict on an SQLite call that failed: damage only when SQLite says the bytes are wrong.
Verdict FromError(sqlite3* db, std::string_view what) {
  const int code = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
  std::string why = fmt::format("{}: {}", what, ErrorText(db));
  return IsDamageCode(code) ? Damaged(std::move(why)) : Unavailable(std::move(why));
}

// Checks that the open database is a healthy store of ours. `full`: the whole-file integrity
// check instead of the quick one (for the last good copies, read before one is restored).
Verdict CheckStore(sqlite3* db, bool full) {
  std::optional<int64_t> appId = QueryInt(db, "PRAGMA application_id");
  if (!appId) return FromError(db, "not a readable database");
  std::optional<int64_t> version = QueryInt(db, "PRAGMA user_version");
  std::optional<int64_t> objects = QueryInt(db, "SELECT count(*) FROM sqlite_schema");
  if (!version || !objects) return FromError(db, "not a readable database");
  if (*appId == 0 && *objects == 0) return {};  // a new, empty file
  if (*appId != TypedStore::kApplicationId) {
    return Damaged(
        fmt::format("application id {:#x} is not this game's ({:#x})", *appId, TypedStore::kApplicationId));
  }
  if (*version > TypedStore::kSchemaVersion) {
    return {Verdict::Kind::Newer,
            fmt::format("written by a newer build (schema version {}, this build reads up to {})", *version,
                        TypedStore::kSchemaVersion)};
  }
  if (full) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(3)", -1, &raw, nullptr) != SQLITE_OK)
      return FromError(db, "integrity check failed");
    StmtPtr stmt(raw);
    int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return FromError(db, "integrity check failed");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (text == nullptr || std::string_view(text) != "ok")
      return Damaged(fmt::format("integrity check failed: {}", text != nullptr ? text : "no answer"));
  } else if (std::optional<std::string> problem = RunQuickCheck(db)) {
    const int code = sqlite3_extended_errcode(db);
    // A check that could not run (no memory, an I/O error) found nothing wrong with the data.
    if (!IsDamageCode(code) && code != SQLITE_ROW && code != SQLITE_DONE && code != SQLITE_OK)
      return Unavailable("quick check could not run: " + *problem);
    return Damaged("quick check failed: " + *problem);
  }
  if (*version >= 1 &&
      QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entry'")
              .value_or(0) != 1) {
    return Damaged("its table of values is missing");
  }
  if (*version >= 2) {
    std::string problem = VerifyChecksums(db);
    if (!problem.empty()) return Damaged(std::move(problem));
  }
  return {};
}

// Brings a store of an older layout up to this build's, in one transaction.
bool Upgrade(sqlite3* db, int64_t version) {
  if (!Exec(db, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (version < 1) ok = Exec(db, kSchemaSql);
  if (ok && version == 1) {
    // Version 1 had no checksums: add the column and sum every row as it stands.
    ok = Exec(db, "ALTER TABLE entry ADD COLUMN sum INTEGER");
    sqlite3_stmt* rawRead = nullptr;
    sqlite3_stmt* rawWrite = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "SELECT key, type, value, kind, width, height FROM entry", -1, &rawRead,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "UPDATE entry SET sum = ?1 WHERE key = ?2", -1, &rawWrite, nullptr) ==
             SQLITE_OK;
    StmtPtr read(rawRead);
    StmtPtr write(rawWrite);
    while (ok && sqlite3_step(rawRead) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rawRead, 0));
      const auto keySize = static_cast<size_t>(sqlite3_column_bytes(rawRead, 0));
      const std::string_view keyView(key != nullptr ? key : "", key != nullptr ? keySize : 0);
      const int64_t sum =
          RowChecksum(keyView, sqlite3_column_int64(rawRead, 1), ColumnOf(sqlite3_column_value(rawRead, 2)),
                      ColumnOf(sqlite3_column_value(rawRead, 3)), ColumnOf(sqlite3_column_value(rawRead, 4)),
                      ColumnOf(sqlite3_column_value(rawRead, 5)));
      ok = sqlite3_bind_int64(rawWrite, 1, sum) == SQLITE_OK &&
           sqlite3_bind_value(rawWrite, 2, sqlite3_column_value(rawRead, 0)) == SQLITE_OK &&
           sqlite3_step(rawWrite) == SQLITE_DONE;
      sqlite3_reset(rawWrite);
    }
  }
  const std::string pragmas = fmt::format("PRAGMA application_id={}; PRAGMA user_version={}",
                                          TypedStore::kApplicationId, TypedStore::kSchemaVersion);
  ok = ok && Exec(db, pragmas.c_str()) && Exec(db, "COMMIT");
  if (!ok) Exec(db, "ROLLBACK");
  return ok;
}

// The outcome of one attempt to open a file as a healthy store.
struct Attempt {
  DbPtr db;
  bool created = false;  // the file held no store yet; an empty one was set up
  Verdict verdict;
};

// `mayCreate`: whether a file that holds no store yet may become a new, empty one. Not while a
// last good copy exists: then an empty file means the saved data was lost, not that there never was any.
Attempt OpenStore(const fs::path& file, bool mayCreate) {
  Attempt attempt;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  attempt.db.reset(raw);
  if (rc != SQLITE_OK) {
    attempt.verdict = FromError(raw, "cannot be opened");
    return attempt;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (sqlite3_db_readonly(raw, "main") == 1) {
    attempt.verdict = Unavailable("the file is read-only");
    return attempt;
  }
  attempt.verdict = CheckStore(raw, false);
  if (!attempt.verdict.healthy()) return attempt;
  std::optional<int64_t> version = QueryInt(raw, "PRAGMA user_version");
  attempt.created = QueryInt(raw, "SELECT count(*) FROM sqlite_schema").value_or(0) == 0;
  if (attempt.created && !mayCreate) {
    attempt.verdict = Damaged("the file holds no saved data");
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
    if (!IsDamageCode(sqlite3_extended_errcode(raw)) && mode.empty()) {
      attempt.verdict = FromError(raw, "cannot start the write-ahead log");
      return attempt;
    }
    LogWarning("Save store '{}': write-ahead log unavailable ({}); using journal mode '{}'", file.string(),
               ErrorText(raw), mode);
  }
  Exec(raw, "PRAGMA synchronous=FULL");
  Exec(raw, "PRAGMA trusted_schema=OFF");

  if (version.value_or(0) < TypedStore::kSchemaVersion && !Upgrade(raw, version.value_or(0))) {
    attempt.verdict = FromError(raw, "cannot set up the store");
    return attempt;
  }
  return attempt;
}

// Opens `file` read-only for a game that cannot write it now. Null when not even that works.
DbPtr OpenReadOnly(const fs::path& file, Verdict& verdict) {
  for (bool immutable : {false, true}) {
    sqlite3* raw = nullptr;
    // Without a -shm beside it (and no right to create one) a WAL file still reads as it was at
    // its last checkpoint when opened as immutable.
    const std::string name = immutable ? "file:" + file.string() + "?immutable=1" : file.string();
    int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
      verdict = FromError(raw, "cannot be opened");
      continue;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    verdict = CheckStore(raw, false);
    if (verdict.healthy() || verdict.kind == Verdict::Kind::Newer) return db;
    if (verdict.kind == Verdict::Kind::Damaged) return nullptr;
  }
  return nullptr;
}

// Checks a last good copy without changing it; empty when it passes the whole-file check.
std::string CheckBackup(const fs::path& backup) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(backup.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return "cannot be opened: " + ErrorText(raw);
  Verdict verdict = CheckStore(raw, true);
  if (verdict.healthy() && QueryInt(raw, "PRAGMA application_id").value_or(0) == 0) return "holds no store";
  return verdict.why;
}

// Copies every page of `from` into the database `to` (SQLite's online backup).
bool CopyDatabase(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) return false;
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE && sqlite3_errcode(to) == SQLITE_OK;
}

// Builds `file` from a last good copy, under a temporary name first: a crash part-way leaves
// `file` missing, and the next open restores again. True when the copy is in place.
bool RestoreBackup(const fs::path& backup, const fs::path& file) {
  const fs::path temp = UniqueTemp(file, "restore");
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
    RemoveIfPresent(WithSuffix(temp, "-journal"));
    return false;
  }
  SyncDirectory(file.parent_path());
  return true;
}

// Restores the newest last good copy that passes the whole-file check; the ones that do not are
// moved aside for a look. True when `file` now holds a restored copy.
bool RestoreNewestGoodBackup(const fs::path& file) {
  for (int generation = 0; generation < kBackupGenerations; ++generation) {
    const fs::path backup = TypedStore::BackupPath(file, generation);
    if (!FileExists(backup)) continue;
    std::string problem = CheckBackup(backup);
    if (problem.empty()) {
      if (RestoreBackup(backup, file)) {
        Attempt attempt = OpenStore(file, false);
        if (attempt.verdict.healthy()) {
          LogWarning("Save store '{}': restored the last good copy '{}'", file.string(), backup.string());
          return true;
        }
        problem = attempt.verdict.why;
        attempt.db.reset();
        std::string error;
        MoveAside(file, error);  // the failed restore is kept for a look, never overwritten
      } else {
        problem = "cannot be copied";
      }
    }
    std::string error;
    std::optional<fs::path> aside = MoveAside(backup, error);
    LogError("Save store '{}': the last good copy is unusable too ({}); kept '{}' as '{}'", file.string(),
             problem, backup.string(), aside ? aside->string() : backup.string());
  }
  return false;
}

}  // namespace

Column ColumnOf(sqlite3_value* value) {
  Column c;
  c.storage = value != nullptr ? sqlite3_value_type(value) : SQLITE_NULL;
  switch (c.storage) {
    case SQLITE_INTEGER:
      c.integer = sqlite3_value_int64(value);
      break;
    case SQLITE_FLOAT:
      c.real = sqlite3_value_double(value);
      break;
    case SQLITE_TEXT:
      c.bytes = sqlite3_value_text(value);
      c.size = static_cast<size_t>(sqlite3_value_bytes(value));
      break;
    case SQLITE_BLOB:
      c.bytes = sqlite3_value_blob(value);
      c.size = static_cast<size_t>(sqlite3_value_bytes(value));
      break;
    default:
      break;
  }
  return c;
}

int64_t RowChecksum(std::string_view key, int64_t type, const Column& value, const Column& kind,
                    const Column& width, const Column& height) {
  Fnv fnv;
  fnv.Int(key.size());
  fnv.Bytes(key.data(), key.size());
  fnv.Int(static_cast<uint64_t>(type));
  fnv.Value(value);
  fnv.Value(kind);
  fnv.Value(width);
  fnv.Value(height);
  return std::bit_cast<int64_t>(fnv.h);
}

std::string VerifyChecksums(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value, kind, width, height, sum FROM entry", -1, &raw,
                         nullptr) != SQLITE_OK) {
    return "its table of values cannot be read: " + ErrorText(db);
  }
  StmtPtr stmt(raw);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const std::string_view keyView(key != nullptr ? key : "",
                                   key != nullptr ? static_cast<size_t>(sqlite3_column_bytes(raw, 0)) : 0);
    const int64_t sum =
        RowChecksum(keyView, sqlite3_column_int64(raw, 1), ColumnOf(sqlite3_column_value(raw, 2)),
                    ColumnOf(sqlite3_column_value(raw, 3)), ColumnOf(sqlite3_column_value(raw, 4)),
                    ColumnOf(sqlite3_column_value(raw, 5)));
    if (sqlite3_column_type(raw, 6) != SQLITE_INTEGER || sqlite3_column_int64(raw, 6) != sum) {
      std::string shown(keyView.substr(0, 60));
      return fmt::format("the value under '{}' does not match its checksum (changed outside the game)",
                         shown);
    }
  }
  if (rc != SQLITE_DONE) return "its table of values cannot be read: " + ErrorText(db);
  return {};
}

void TakeBackup(sqlite3* db, const fs::path& file) {
  const fs::path backup = TypedStore::BackupPath(file);
  const fs::path temp = UniqueTemp(backup, "tmp");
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
  if (ok) {
    // The copies there are (a restore may have left gaps) move one place down, oldest first, so
    // that every step leaves each copy under one name or the next; the oldest of a full set is
    // replaced by the one before it.
    std::vector<fs::path> existing;
    for (int generation = 0; generation < kBackupGenerations; ++generation)
      if (FileExists(TypedStore::BackupPath(file, generation)))
        existing.push_back(TypedStore::BackupPath(file, generation));
    for (int j = static_cast<int>(existing.size()) - 1; j >= 0 && !ec; --j) {
      const fs::path target = TypedStore::BackupPath(file, j + 1);
      if (j + 1 < kBackupGenerations && existing[static_cast<size_t>(j)] != target)
        fs::rename(existing[static_cast<size_t>(j)], target, ec);
    }
    if (!ec) fs::rename(temp, backup, ec);
  }
  if (!ok || ec) {
    LogWarning("Save store '{}': could not write the last good copy '{}' ({})", file.string(),
               backup.string(), ec ? ec.message() : ErrorText(db));
    RemoveIfPresent(temp);
    RemoveIfPresent(WithSuffix(temp, "-journal"));
    return;
  }
  SyncDirectory(file.parent_path());
}

DbPtr OpenForWriting(const fs::path& file, std::string& why) {
  if (!file.parent_path().empty()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      why = "cannot create the save folder: " + ec.message();
      return nullptr;
    }
  }
  bool anyBackup = false;
  for (int generation = 0; generation < kBackupGenerations; ++generation)
    anyBackup |= FileExists(TypedStore::BackupPath(file, generation));
  // An empty file is a store that never got its first page (a new player on a full disk).
  Attempt attempt = OpenStore(file, !anyBackup);
  if (!attempt.verdict.healthy()) {
    why = attempt.verdict.why;
    return nullptr;
  }
  return std::move(attempt.db);
}

Opened OpenRepaired(const fs::path& file) {
  using OpenResult = TypedStore::OpenResult;
  // The file cannot be written now: read what it holds and leave it where it is.
  auto readOnly = [&](Verdict why) {
    Opened opened;
    opened.failure = why.why;
    Verdict readVerdict;
    opened.db = FileExists(file) ? OpenReadOnly(file, readVerdict) : nullptr;
    if (opened.db) {
      opened.result =
          readVerdict.kind == Verdict::Kind::Newer ? OpenResult::NewerVersion : OpenResult::ReadOnly;
      if (opened.result == OpenResult::NewerVersion) opened.failure = readVerdict.why;
    } else if (FileExists(file) && !readVerdict.why.empty()) {
      opened.failure += "; reading it failed too (" + readVerdict.why + ")";
    }
    return opened;
  };

  std::error_code ec;
  if (!file.parent_path().empty()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      return readOnly(Unavailable("cannot create the save folder '" + file.parent_path().string() +
                                  "': " + ec.message()));
  }
  bool anyBackup = false;
  for (int generation = 0; generation < kBackupGenerations; ++generation)
    anyBackup |= FileExists(TypedStore::BackupPath(file, generation));

  // Why the current file cannot be used, if it cannot.
  std::string damage;
  Attempt attempt;
  bool missing = !FileExists(file);
  if (missing) {
    if (FileExists(WithSuffix(file, "-wal"))) {
      // A log without its store would be replayed into the new file; keep it, but out of the way.
      std::string error;
      std::optional<fs::path> aside = MoveAside(file, error);
      if (!aside) return readOnly(Unavailable("cannot move its stray journal aside (" + error + ")"));
      LogWarning(
          "Save store '{}': the file is missing but its journal is not; moved the journal aside to '{}-wal'",
          file.string(), aside->string());
    }
    if (anyBackup) damage = "the file is missing";
  }

  if (damage.empty()) {
    attempt = OpenStore(file, !anyBackup);
    switch (attempt.verdict.kind) {
      case Verdict::Kind::Healthy:
        break;
      case Verdict::Kind::Damaged:
        damage = attempt.verdict.why;
        break;
      case Verdict::Kind::Unavailable:
      case Verdict::Kind::Newer:
        attempt.db.reset();
        return readOnly(attempt.verdict);
    }
  }

  OpenResult result = attempt.created ? OpenResult::Created : OpenResult::Opened;
  if (!damage.empty()) {
    attempt.db.reset();
    if (!missing) {
      std::string error;
      std::optional<fs::path> aside = MoveAside(file, error);
      if (!aside)
        return readOnly(
            Unavailable("the file is damaged (" + damage + ") and cannot be moved aside (" + error + ")"));
      LogError("Save store '{}': the file is damaged ({}); kept it as '{}'", file.string(), damage,
               aside->string());
    } else {
      LogWarning("Save store '{}': {}", file.string(), damage);
    }

    result = OpenResult::StartedFresh;
    if (anyBackup && RestoreNewestGoodBackup(file)) {
      result = OpenResult::RestoredFromBackup;
      attempt = OpenStore(file, false);
    } else {
      LogError("Save store '{}': no usable last good copy; starting a fresh store", file.string());
      attempt = OpenStore(file, true);
    }
    if (!attempt.verdict.healthy()) {
      attempt.db.reset();
      Opened opened;
      opened.failure = "cannot set up a store (" + attempt.verdict.why + ")";
      return opened;
    }
  }
  return {std::move(attempt.db), result, true, {}};
}

}  // namespace engine::savefile
