#include "engine/storage/TypedStore.h"

#include <sqlite3.h>

#include <bit>
#include <cassert>
#include <climits>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

#include "SaveFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

using savefile::DbPtr;
using savefile::ErrorText;
using savefile::Exec;
using savefile::StmtPtr;

constexpr const char* kGetSql = "SELECT type, value, kind, width, height FROM entry WHERE key = ?1";
constexpr const char* kPutSql =
    "INSERT OR REPLACE INTO entry (key, type, value, kind, width, height, sum) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kDeleteSql = "DELETE FROM entry WHERE key = ?1";

// Column indexes of kGetSql and parameter indexes of kPutSql.
enum Column : int { kColType = 0, kColValue = 1, kColKind = 2, kColWidth = 3, kColHeight = 4 };
enum Param : int {
  kParamKey = 1,
  kParamType = 2,
  kParamValue = 3,
  kParamKind = 4,
  kParamWidth = 5,
  kParamHeight = 6,
  kParamSum = 7
};

// Leaves a cached statement ready for its next use, whichever way the caller returns.
class StmtScope {
 public:
  explicit StmtScope(sqlite3_stmt* stmt) : _stmt(stmt) {}
  ~StmtScope() {
    if (_stmt == nullptr) return;  // a connection that could not prepare it
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  StmtScope(const StmtScope&) = delete;
  StmtScope& operator=(const StmtScope&) = delete;

 private:
  sqlite3_stmt* _stmt;
};

bool BindKey(sqlite3_stmt* stmt, std::string_view key) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
  return sqlite3_bind_text64(stmt, kParamKey, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool BindBlob(sqlite3_stmt* stmt, int index, const void* data, size_t size) {
  // A zero-length blob from a null pointer would read back as NULL; bind an explicit empty blob.
  if (size == 0) return sqlite3_bind_zeroblob(stmt, index, 0) == SQLITE_OK;
  return sqlite3_bind_blob64(stmt, index, data, size, SQLITE_STATIC) == SQLITE_OK;
}

// One value as a row of the entry table holds it: the type tag, the value column (an integer, or
// text or blob bytes) and the extra integer columns some types use. An extra column left empty
// is NULL in the row.
struct Row {
  ValueType type = ValueType::Int;
  int storage = SQLITE_INTEGER;  // SQLITE_INTEGER, SQLITE_TEXT or SQLITE_BLOB
  int64_t integer = 0;
  const void* bytes = nullptr;
  size_t size = 0;
  std::optional<int64_t> kind;
  std::optional<int64_t> width;
  std::optional<int64_t> height;
};

savefile::Column ColumnOfRow(const Row& row) {
  savefile::Column c;
  c.storage = row.storage;
  c.integer = row.integer;
  c.bytes = row.bytes;
  c.size = row.size;
  return c;
}

savefile::Column ExtraColumn(const std::optional<int64_t>& v) {
  savefile::Column c;
  if (v) {
    c.storage = SQLITE_INTEGER;
    c.integer = *v;
  }
  return c;
}

bool BindRow(sqlite3_stmt* stmt, std::string_view key, const Row& row) {
  auto bindExtra = [&](int index, const std::optional<int64_t>& v) {
    return !v || sqlite3_bind_int64(stmt, index, *v) == SQLITE_OK;
  };
  bool value = false;
  switch (row.storage) {
    case SQLITE_NULL:
      value = sqlite3_bind_null(stmt, kParamValue) == SQLITE_OK;
      break;
    case SQLITE_INTEGER:
      value = sqlite3_bind_int64(stmt, kParamValue, row.integer) == SQLITE_OK;
      break;
    case SQLITE_TEXT:
      // As with keys, an empty view may carry a null pointer, which would bind as NULL.
      value = sqlite3_bind_text64(stmt, kParamValue, row.size == 0 ? "" : static_cast<const char*>(row.bytes),
                                  row.size, SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
      break;
    default:
      value = BindBlob(stmt, kParamValue, row.bytes, row.size);
      break;
  }
  // An empty blob is stored as a zero-length blob, which is what the sum must see.
  savefile::Column valueColumn = ColumnOfRow(row);
  const int64_t sum =
      savefile::RowChecksum(key, static_cast<int64_t>(row.type), valueColumn, ExtraColumn(row.kind),
                            ExtraColumn(row.width), ExtraColumn(row.height));
  return value && sqlite3_bind_int(stmt, kParamType, static_cast<int>(row.type)) == SQLITE_OK &&
         bindExtra(kParamKind, row.kind) && bindExtra(kParamWidth, row.width) &&
         bindExtra(kParamHeight, row.height) && sqlite3_bind_int64(stmt, kParamSum, sum) == SQLITE_OK;
}

// True when the row `stmt` (positioned by kGetSql) stepped onto holds exactly `row`, column by
// column, so that writing `row` would change nothing a reader can see.
bool RowEquals(sqlite3_stmt* stmt, const Row& row) {
  auto extraEquals = [&](int column, const std::optional<int64_t>& v) {
    if (!v) return sqlite3_column_type(stmt, column) == SQLITE_NULL;
    return sqlite3_column_type(stmt, column) == SQLITE_INTEGER && sqlite3_column_int64(stmt, column) == *v;
  };
  if (sqlite3_column_type(stmt, kColType) != SQLITE_INTEGER ||
      sqlite3_column_int64(stmt, kColType) != static_cast<int64_t>(row.type) ||
      sqlite3_column_type(stmt, kColValue) != row.storage || !extraEquals(kColKind, row.kind) ||
      !extraEquals(kColWidth, row.width) || !extraEquals(kColHeight, row.height)) {
    return false;
  }
  if (row.storage == SQLITE_INTEGER) return sqlite3_column_int64(stmt, kColValue) == row.integer;
  const void* bytes = row.storage == SQLITE_TEXT
                          ? static_cast<const void*>(sqlite3_column_text(stmt, kColValue))
                          : sqlite3_column_blob(stmt, kColValue);
  const auto size = static_cast<size_t>(sqlite3_column_bytes(stmt, kColValue));
  return size == row.size && (size == 0 || std::memcmp(bytes, row.bytes, size) == 0);
}

Row IntegerRow(ValueType type, int64_t value) {
  Row row;
  row.type = type;
  row.integer = value;
  return row;
}

Row BytesRow(ValueType type, int storage, const void* bytes, size_t size) {
  Row row;
  row.type = type;
  row.storage = storage;
  row.bytes = bytes;
  row.size = size;
  return row;
}

// The prepared statements of one connection to an entry table.
struct Connection {
  DbPtr db;
  StmtPtr get;
  StmtPtr put;
  StmtPtr del;

  // A read-only connection may lack `put` and `del` (an older file has no checksum column).
  bool Prepare(bool forWriting) {
    auto prepare = [&](const char* sql, StmtPtr& out) {
      sqlite3_stmt* raw = nullptr;
      bool ok = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) == SQLITE_OK;
      out.reset(raw);
      return ok;
    };
    if (!db || !prepare(kGetSql, get)) return false;
    const bool writes = prepare(kPutSql, put) && prepare(kDeleteSql, del);
    return writes || !forWriting;
  }

  // The row of `key`, stepped onto, or null (absent, or no connection).
  sqlite3_stmt* Find(std::string_view key, int& rc) const {
    rc = SQLITE_DONE;
    if (!get) return nullptr;
    if (!BindKey(get.get(), key)) return nullptr;
    rc = sqlite3_step(get.get());
    return rc == SQLITE_ROW ? get.get() : nullptr;
  }
};

// A deleted key waiting in memory: a row with this type tag hides the file's row.
constexpr int kTombstone = 0;

}  // namespace

std::string_view ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Int:
      return "int";
    case ValueType::Long:
      return "long";
    case ValueType::String:
      return "string";
    case ValueType::Bool:
      return "bool";
    case ValueType::Double:
      return "double";
    case ValueType::DateTime:
      return "date-time";
    case ValueType::IntList:
      return "list of int";
    case ValueType::Image:
      return "image";
  }
  return "unknown type";
}

struct TypedStore::Impl {
  Connection file;     // the save file (or the memory store of OpenInMemory); may be empty
  Connection overlay;  // writes not yet on the file: held in a batch, or waiting after a failure
  StmtPtr overlayRows;
  fs::path path;
  OpenResult result = OpenResult::InMemory;
  SaveState state = SaveState::Saving;
  std::string problem;    // why the file cannot be written, while state is not Saving
  bool writable = false;  // `file` takes writes
  bool staged = false;    // the overlay holds rows
  int batchDepth = 0;
  mutable std::unordered_set<std::string> warnedKeys;  // keys whose type mismatch was logged
  uint64_t commits = 0;                                // write transactions committed since open
  uint64_t announced = 0;                              // commits the listener has been told of
  std::function<void()> onCommitted;

  // Tells the listener that transactions reached the file, once per public call that wrote.
  void Announce() {
    if (commits == announced) return;
    announced = commits;
    if (onCommitted) onCommitted();
  }

  bool PrepareFile() {
    if (!file.db) return false;
    sqlite3_commit_hook(
        file.db.get(),
        [](void* self) {
          ++static_cast<Impl*>(self)->commits;
          return 0;  // 0 lets the commit go ahead
        },
        this);
    return file.Prepare(writable);
  }

  bool PrepareOverlay() {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                    nullptr);
    overlay.db.reset(raw);
    if (raw == nullptr || !Exec(raw, savefile::kSchemaSql) || !overlay.Prepare(true)) return false;
    sqlite3_stmt* rows = nullptr;
    bool ok = sqlite3_prepare_v3(raw, "SELECT key, type, value, kind, width, height FROM entry", -1,
                                 SQLITE_PREPARE_PERSISTENT, &rows, nullptr) == SQLITE_OK;
    overlayRows.reset(rows);
    return ok;
  }

  [[nodiscard]] std::string Where() const { return path.empty() ? std::string("(memory)") : path.string(); }

  void WarnOnce(std::string_view key, const std::string& message) const {
    if (warnedKeys.emplace(key).second) LogWarning("{}", message);
  }

  // The row `key` reads from: the overlay's when it holds one, else the file's. Null when the key
  // is absent (or deleted in the overlay). `rc` is the last step's result.
  sqlite3_stmt* Locate(std::string_view key, int& rc) const {
    if (staged) {
      if (sqlite3_stmt* row = overlay.Find(key, rc)) {
        if (sqlite3_column_int(row, kColType) == kTombstone) {
          rc = SQLITE_DONE;
          return nullptr;
        }
        return row;
      }
      sqlite3_reset(overlay.get.get());
      sqlite3_clear_bindings(overlay.get.get());
    }
    return file.Find(key, rc);
  }

  // Finds `key` of type `wanted` and hands its row to `decode`, which returns nullopt for a value
  // it cannot read.
  template <class T, class Decode>
  std::optional<T> Read(std::string_view key, ValueType wanted, Decode&& decode) const {
    StmtScope overlayScope(overlay.get.get());
    std::optional<StmtScope> fileScope;
    if (file.get) fileScope.emplace(file.get.get());
    int rc = SQLITE_DONE;
    sqlite3_stmt* row = Locate(key, rc);
    if (row == nullptr) {
      if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        LogError("Save store '{}': cannot read '{}' ({})", Where(), key, ErrorText(file.db.get()));
      return std::nullopt;
    }
    auto tag = static_cast<ValueType>(sqlite3_column_int(row, kColType));
    if (tag != wanted) {
      WarnOnce(key,
               fmt::format("Save store '{}': key '{}' holds a value of type {}, not {}; using the default",
                           Where(), key, ValueTypeName(tag), ValueTypeName(wanted)));
      return std::nullopt;
    }
    std::optional<T> value = decode(row);
    if (!value) {
      WarnOnce(key, fmt::format("Save store '{}': the {} value under '{}' is unreadable; using the default",
                                Where(), ValueTypeName(wanted), key));
    }
    return value;
  }

  [[nodiscard]] std::optional<ValueType> TypeOf(std::string_view key) const {
    StmtScope overlayScope(overlay.get.get());
    std::optional<StmtScope> fileScope;
    if (file.get) fileScope.emplace(file.get.get());
    int rc = SQLITE_DONE;
    sqlite3_stmt* row = Locate(key, rc);
    if (row == nullptr) return std::nullopt;
    return static_cast<ValueType>(sqlite3_column_int(row, kColType));
  }

  // True when `key` already reads as exactly `row`. A key that is absent, holds another type or a
  // value that differs in any column, or cannot be read, is not the same.
  [[nodiscard]] bool Holds(std::string_view key, const Row& row) const {
    StmtScope overlayScope(overlay.get.get());
    std::optional<StmtScope> fileScope;
    if (file.get) fileScope.emplace(file.get.get());
    int rc = SQLITE_DONE;
    sqlite3_stmt* found = Locate(key, rc);
    return found != nullptr && RowEquals(found, row);
  }

  static bool PutRow(const Connection& c, std::string_view key, const Row& row) {
    if (!c.put) return false;
    StmtScope scope(c.put.get());
    return BindKey(c.put.get(), key) && BindRow(c.put.get(), key, row) &&
           sqlite3_step(c.put.get()) == SQLITE_DONE;
  }

  static bool DeleteRow(const Connection& c, std::string_view key) {
    if (!c.del) return false;
    StmtScope scope(c.del.get());
    return BindKey(c.del.get(), key) && sqlite3_step(c.del.get()) == SQLITE_DONE;
  }

  // Keeps `row` (or a deletion, for nullopt) in memory until it can reach the file.
  void Stage(std::string_view key, const Row* row) {
    Row tombstone;
    tombstone.type = static_cast<ValueType>(kTombstone);
    tombstone.storage = SQLITE_NULL;
    if (!PutRow(overlay, key, row != nullptr ? *row : tombstone)) {
      LogError("Save store '{}': cannot keep '{}' in memory ({})", Where(), key, ErrorText(overlay.db.get()));
      return;
    }
    staged = true;
  }

  void MarkUnsaved(std::string reason) {
    if (state == SaveState::Saving) {
      LogError(
          "Save store '{}': progress cannot be saved right now ({}); it is kept in memory and written as "
          "soon as the file can be written again",
          Where(), reason);
      state = SaveState::Unsaved;
    }
    problem = std::move(reason);
  }

  // Tries to open the file for writing again, once a failure may have cleared.
  bool Reopen() {
    if (path.empty() || state == SaveState::NewerVersion) return false;
    std::string why;
    savefile::DbPtr db = savefile::OpenForWriting(path, why);
    if (!db) {
      problem = why;
      return false;
    }
    Connection fresh;
    fresh.db = std::move(db);
    file = std::move(fresh);
    writable = true;
    if (!PrepareFile()) {
      writable = false;
      problem = "unexpected layout (" + ErrorText(file.db.get()) + ")";
      return false;
    }
    if (result == OpenResult::InMemory || result == OpenResult::ReadOnly) result = OpenResult::Opened;
    return true;
  }

  // Writes every row waiting in the overlay to the file in one transaction. True when nothing waits.
  bool Flush() {
    if (!staged) return true;
    if (batchDepth > 0 || state == SaveState::NewerVersion) return false;
    if (!writable && !Reopen()) return false;
    sqlite3* db = file.db.get();
    bool ok = Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* rows = overlayRows.get();
    while (ok && sqlite3_step(rows) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      const std::string_view keyView(key != nullptr ? key : "",
                                     key != nullptr ? static_cast<size_t>(sqlite3_column_bytes(rows, 0)) : 0);
      const int type = sqlite3_column_int(rows, 1);
      if (type == kTombstone) {
        ok = DeleteRow(file, keyView);
        continue;
      }
      StmtScope scope(file.put.get());
      sqlite3_stmt* put = file.put.get();
      ok = BindKey(put, keyView) && sqlite3_bind_int(put, kParamType, type) == SQLITE_OK;
      for (int i = 0; ok && i < 4; ++i)
        ok = sqlite3_bind_value(put, kParamValue + i, sqlite3_column_value(rows, 2 + i)) == SQLITE_OK;
      const int64_t sum =
          savefile::RowChecksum(keyView, type, savefile::ColumnOf(sqlite3_column_value(rows, 2)),
                                savefile::ColumnOf(sqlite3_column_value(rows, 3)),
                                savefile::ColumnOf(sqlite3_column_value(rows, 4)),
                                savefile::ColumnOf(sqlite3_column_value(rows, 5)));
      ok = ok && sqlite3_bind_int64(put, kParamSum, sum) == SQLITE_OK && sqlite3_step(put) == SQLITE_DONE;
    }
    sqlite3_reset(rows);
    ok = ok && Exec(db, "COMMIT");
    if (!ok) {
      std::string reason = ErrorText(db);
      Exec(db, "ROLLBACK");
      MarkUnsaved(std::move(reason));
      return false;
    }
    Exec(overlay.db.get(), "DELETE FROM entry");
    staged = false;
    Announce();
    if (state == SaveState::Unsaved) {
      LogWarning("Save store '{}': saving again; the progress kept in memory is written", Where());
      state = SaveState::Saving;
      problem.clear();
    }
    return true;
  }

  // Replaces `key` with `row`, one committed transaction, unless the key already holds exactly
  // that: then nothing is written, so repeating a save costs a read instead of a sync.
  bool Write(std::string_view key, const Row& row) {
    if (!warnedKeys.empty()) warnedKeys.erase(std::string(key));
    if (Holds(key, row)) return true;
    if (batchDepth > 0) {
      Stage(key, &row);
      return true;
    }
    if (staged || !writable) {
      Stage(key, &row);
      return Flush();
    }
    if (PutRow(file, key, row)) {
      Announce();
      return true;
    }
    std::string reason = ErrorText(file.db.get());
    Stage(key, &row);
    MarkUnsaved(std::move(reason));
    return false;
  }

  bool Remove(std::string_view key) {
    if (!warnedKeys.empty()) warnedKeys.erase(std::string(key));
    if (!TypeOf(key)) return true;
    if (batchDepth > 0) {
      Stage(key, nullptr);
      return true;
    }
    if (staged || !writable) {
      Stage(key, nullptr);
      return Flush();
    }
    if (DeleteRow(file, key)) {
      Announce();
      return true;
    }
    std::string reason = ErrorText(file.db.get());
    Stage(key, nullptr);
    MarkUnsaved(std::move(reason));
    return false;
  }
};

TypedStore::TypedStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
TypedStore::~TypedStore() {
  // Whatever still waits gets one last try; a process that ends cannot keep it any longer.
  if (_impl->staged) _impl->Flush();
}

fs::path TypedStore::BackupPath(const fs::path& file, int generation) {
  fs::path backup = file;
  backup += generation > 0 ? fmt::format(".bak.{}", generation) : std::string(".bak");
  return backup;
}

std::unique_ptr<TypedStore> TypedStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  impl->result = OpenResult::InMemory;
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr);
  impl->file.db.reset(raw);
  impl->writable = true;
  if (!impl->PrepareOverlay() || raw == nullptr || !Exec(raw, savefile::kSchemaSql) || !impl->PrepareFile()) {
    // Without even a memory store every read yields its default and every save is dropped.
    LogError("Save store: cannot create an in-memory store ({}); nothing will be kept", ErrorText(raw));
    impl->file = {};
    impl->writable = false;
  }
  return std::unique_ptr<TypedStore>(new TypedStore(std::move(impl)));
}

std::unique_ptr<TypedStore> TypedStore::Open(const fs::path& file) {
  savefile::Opened opened = savefile::OpenRepaired(file);
  auto impl = std::make_unique<Impl>();
  impl->path = file;
  impl->result = opened.result;
  impl->writable = opened.writable;
  impl->file.db = std::move(opened.db);
  if (!impl->PrepareOverlay()) {
    LogError("Save store '{}': cannot create its memory ({})", file.string(),
             ErrorText(impl->overlay.db.get()));
  }
  if (impl->file.db && !impl->PrepareFile()) {
    // A store of ours whose table does not match: treat as damaged on the next open, not here.
    opened.failure = "unexpected layout (" + ErrorText(impl->file.db.get()) + ")";
    impl->file = {};
    impl->writable = false;
    impl->result = OpenResult::InMemory;
  }
  switch (impl->result) {
    case OpenResult::NewerVersion:
      impl->state = SaveState::NewerVersion;
      impl->problem = opened.failure;
      LogError(
          "Save store '{}': the save is from a newer version of the game ({}); playing on its values without "
          "changing it, so this session's progress is not saved",
          file.string(), opened.failure);
      break;
    case OpenResult::ReadOnly:
      impl->state = SaveState::Unsaved;
      impl->problem = opened.failure;
      LogError(
          "Save store '{}': cannot be written now ({}); reading it as it is, and keeping new progress in "
          "memory until it can be saved",
          file.string(), opened.failure);
      break;
    case OpenResult::InMemory:
      impl->state = SaveState::Unsaved;
      impl->problem = opened.failure;
      LogError("Save store '{}': {}; keeping progress in memory only until the file can be written",
               file.string(), opened.failure);
      break;
    default:
      savefile::TakeBackup(impl->file.db.get(), file);
      break;
  }
  return std::unique_ptr<TypedStore>(new TypedStore(std::move(impl)));
}

TypedStore::OpenResult TypedStore::openResult() const { return _impl->result; }
bool TypedStore::IsPersistent() const { return _impl->result != OpenResult::InMemory; }
const fs::path& TypedStore::path() const { return _impl->path; }
uint64_t TypedStore::CommitCount() const { return _impl->commits; }

void TypedStore::SetCommitListener(std::function<void()> listener) {
  _impl->announced = _impl->commits;
  _impl->onCommitted = std::move(listener);
}
TypedStore::SaveState TypedStore::saveState() const { return _impl->state; }
const std::string& TypedStore::saveProblem() const { return _impl->problem; }
bool TypedStore::HasUnsavedChanges() const { return _impl->staged; }

bool TypedStore::RetryUnsaved() {
  if (_impl->state == SaveState::NewerVersion || _impl->batchDepth > 0) return false;
  if (!_impl->writable && !_impl->Reopen()) return false;
  if (!_impl->Flush()) return false;
  if (_impl->state == SaveState::Unsaved) {
    LogWarning("Save store '{}': the file can be written again", _impl->Where());
    _impl->state = SaveState::Saving;
    _impl->problem.clear();
  }
  return true;
}

void TypedStore::BeginBatch() { ++_impl->batchDepth; }

bool TypedStore::EndBatch() {
  assert(_impl->batchDepth > 0 && "TypedStore::EndBatch without a BeginBatch");
  if (--_impl->batchDepth > 0) return true;
  return _impl->Flush();
}

TypedStore::Batch::Batch(TypedStore& store) : _store(store) { _store.BeginBatch(); }
TypedStore::Batch::~Batch() { _store.EndBatch(); }

std::optional<int32_t> TypedStore::GetInt(std::string_view key) const {
  return _impl->Read<int32_t>(key, ValueType::Int, [](sqlite3_stmt* s) -> std::optional<int32_t> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_INTEGER) return std::nullopt;
    int64_t v = sqlite3_column_int64(s, kColValue);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
  });
}

std::optional<int64_t> TypedStore::GetLong(std::string_view key) const {
  return _impl->Read<int64_t>(key, ValueType::Long, [](sqlite3_stmt* s) -> std::optional<int64_t> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(s, kColValue);
  });
}

std::optional<std::string> TypedStore::GetString(std::string_view key) const {
  return _impl->Read<std::string>(key, ValueType::String, [](sqlite3_stmt* s) -> std::optional<std::string> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, kColValue));
    int size = sqlite3_column_bytes(s, kColValue);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
  });
}

std::optional<bool> TypedStore::GetBool(std::string_view key) const {
  return _impl->Read<bool>(key, ValueType::Bool, [](sqlite3_stmt* s) -> std::optional<bool> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_INTEGER) return std::nullopt;
    int64_t v = sqlite3_column_int64(s, kColValue);
    if (v != 0 && v != 1) return std::nullopt;
    return v == 1;
  });
}

// Doubles are kept as their IEEE bit pattern in an integer: SQLite turns a NaN into NULL, and the
// value must come back exactly as saved.
std::optional<double> TypedStore::GetDouble(std::string_view key) const {
  return _impl->Read<double>(key, ValueType::Double, [](sqlite3_stmt* s) -> std::optional<double> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_INTEGER) return std::nullopt;
    return std::bit_cast<double>(sqlite3_column_int64(s, kColValue));
  });
}

std::optional<DateTime> TypedStore::GetDateTime(std::string_view key) const {
  return _impl->Read<DateTime>(key, ValueType::DateTime, [](sqlite3_stmt* s) -> std::optional<DateTime> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_INTEGER ||
        sqlite3_column_type(s, kColKind) != SQLITE_INTEGER) {
      return std::nullopt;
    }
    int64_t kind = sqlite3_column_int64(s, kColKind);
    if (kind < 0 || kind > static_cast<int64_t>(DateTimeKind::Local)) return std::nullopt;
    return DateTime::FromMicroseconds(sqlite3_column_int64(s, kColValue), static_cast<DateTimeKind>(kind));
  });
}

// Lists are a blob of 32-bit little-endian integers.
std::optional<std::vector<int32_t>> TypedStore::GetIntList(std::string_view key) const {
  return _impl->Read<std::vector<int32_t>>(
      key, ValueType::IntList, [](sqlite3_stmt* s) -> std::optional<std::vector<int32_t>> {
        if (sqlite3_column_type(s, kColValue) != SQLITE_BLOB) return std::nullopt;
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, kColValue));
        auto size = static_cast<size_t>(sqlite3_column_bytes(s, kColValue));
        if (size % 4 != 0) return std::nullopt;
        std::vector<int32_t> list(size / 4);
        for (size_t i = 0; i < list.size(); ++i) {
          const uint8_t* b = bytes + i * 4;
          list[i] = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                         uint32_t{b[3]} << 24);
        }
        return list;
      });
}

std::optional<RgbaImage> TypedStore::GetImage(std::string_view key) const {
  return _impl->Read<RgbaImage>(key, ValueType::Image, [](sqlite3_stmt* s) -> std::optional<RgbaImage> {
    if (sqlite3_column_type(s, kColValue) != SQLITE_BLOB ||
        sqlite3_column_type(s, kColWidth) != SQLITE_INTEGER ||
        sqlite3_column_type(s, kColHeight) != SQLITE_INTEGER) {
      return std::nullopt;
    }
    int64_t width = sqlite3_column_int64(s, kColWidth);
    int64_t height = sqlite3_column_int64(s, kColHeight);
    if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
    RgbaImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, kColValue));
    auto size = static_cast<size_t>(sqlite3_column_bytes(s, kColValue));
    if (size > 0) image.rgba.assign(bytes, bytes + size);
    return image;
  });
}

bool TypedStore::SetInt(std::string_view key, int32_t value) {
  return _impl->Write(key, IntegerRow(ValueType::Int, value));
}

bool TypedStore::SetLong(std::string_view key, int64_t value) {
  return _impl->Write(key, IntegerRow(ValueType::Long, value));
}

bool TypedStore::SetString(std::string_view key, std::string_view value) {
  return _impl->Write(key, BytesRow(ValueType::String, SQLITE_TEXT, value.data(), value.size()));
}

bool TypedStore::SetBool(std::string_view key, bool value) {
  return _impl->Write(key, IntegerRow(ValueType::Bool, value ? 1 : 0));
}

bool TypedStore::SetDouble(std::string_view key, double value) {
  return _impl->Write(key, IntegerRow(ValueType::Double, std::bit_cast<int64_t>(value)));
}

bool TypedStore::SetDateTime(std::string_view key, const DateTime& value) {
  Row row = IntegerRow(ValueType::DateTime, value.Microseconds());
  row.kind = static_cast<int64_t>(value.kind);
  return _impl->Write(key, row);
}

bool TypedStore::SetIntList(std::string_view key, const std::vector<int32_t>& value) {
  std::vector<uint8_t> bytes(value.size() * 4);
  for (size_t i = 0; i < value.size(); ++i) {
    auto v = static_cast<uint32_t>(value[i]);
    for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  return _impl->Write(key, BytesRow(ValueType::IntList, SQLITE_BLOB, bytes.data(), bytes.size()));
}

bool TypedStore::SetImage(std::string_view key, const RgbaImage& value) {
  Row row = BytesRow(ValueType::Image, SQLITE_BLOB, value.rgba.data(), value.rgba.size());
  row.width = value.width;
  row.height = value.height;
  return _impl->Write(key, row);
}

std::optional<ValueType> TypedStore::TypeOf(std::string_view key) const { return _impl->TypeOf(key); }

bool TypedStore::Exists(std::string_view key) const { return TypeOf(key).has_value(); }

bool TypedStore::Delete(std::string_view key) { return _impl->Remove(key); }

bool TypedStore::QuickCheck() const {
  return _impl->file.db && !savefile::RunQuickCheck(_impl->file.db.get()).has_value();
}

}  // namespace engine
