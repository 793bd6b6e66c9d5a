#pragma once
// The typed key-value save store: one SQLite file in the save folder.
//
// Each key holds one value with a type tag (int, long, string, bool, double, date-time, list of
// int, image). Every write that changes a key is its own transaction, committed with a full sync
// of the write-ahead log before the call returns, so a crash or power cut loses at most the write
// in flight. Writes made while a Batch lives are one transaction instead: all of them land or
// none does. Saving the value a key already holds (same type, same value, bit for bit) writes
// nothing: the store already holds what the caller asked for, durably. Every row carries a
// checksum, so a value changed outside the game reads as damage, not as progress.
//
// Opening never fails, and only real damage moves a file. A file that is not a database, is
// corrupt, fails the quick check or a row checksum, or belongs to another program (application
// id) is moved aside to "<file>.damaged-<UTC time>" (its -wal/-shm with it), and the newest of
// the last good copies "<file>.bak", ".bak.1", ".bak.2" (one taken at each clean open, from
// different launches) that passes the whole-file integrity check is restored, or a fresh store
// is started.
//
// A file that cannot be written now (full storage, a read-only file or folder, an I/O error) is
// left where it is and read read-only; a file from a newer build (schema version) is read and
// never written. Writes that cannot reach the file stay in memory (reads see them) and
// saveState() reports it; RetryUnsaved() writes them, all in one transaction, once the file
// can be written again. Every case is logged.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/storage/RgbaImage.h"

namespace engine {

// Type tags as written in the file; never renumber them.
enum class ValueType : uint8_t {
  Int = 1,
  Long = 2,
  String = 3,
  Bool = 4,
  Double = 5,
  DateTime = 6,
  IntList = 7,
  Image = 8,
};

[[nodiscard]] std::string_view ValueTypeName(ValueType type);

class TypedStore {
 public:
  // "PTMW": marks the file as this game's save, so a foreign SQLite file is never taken for one.
  static constexpr int32_t kApplicationId = 0x50544D57;
  // Layout of the file; a file with a higher number was written by a newer build. Version 2
  // added the row checksums.
  static constexpr int32_t kSchemaVersion = 2;
  // Last good copies kept, each from a different launch.
  static constexpr int kBackupGenerations = 3;

  // How the last Open found the file.
  enum class OpenResult {
    Opened,              // an existing, healthy store
    Created,             // no store yet: a new, empty one
    RestoredFromBackup,  // the store was damaged or missing; the last good copy was restored
    StartedFresh,        // the store was damaged and no good copy existed: a new, empty one
    ReadOnly,            // the file cannot be written now; its values are read, writes wait
    NewerVersion,        // written by a newer build: its values are read, it is never written
    InMemory,            // no file could be read; values last until the process ends
  };

  // Whether what the game saves reaches the file.
  enum class SaveState {
    Saving,        // every write lands on the file
    Unsaved,       // the file cannot be written now; writes wait in memory for RetryUnsaved
    NewerVersion,  // the file is from a newer build; nothing is ever written to it
  };

  // Opens (or creates) the store at `file`, repairing as described above. Never fails.
  [[nodiscard]] static std::unique_ptr<TypedStore> Open(const std::filesystem::path& file);
  // A store that only lives in memory.
  [[nodiscard]] static std::unique_ptr<TypedStore> OpenInMemory();

  ~TypedStore();
  TypedStore(const TypedStore&) = delete;
  TypedStore& operator=(const TypedStore&) = delete;

  [[nodiscard]] OpenResult openResult() const;
  // False for the in-memory fallback: nothing written to it survives the process.
  [[nodiscard]] bool IsPersistent() const;
  [[nodiscard]] const std::filesystem::path& path() const;
  // Where a last good copy lives: "<file>.bak" is the newest (generation 0), then ".bak.1", ".bak.2".
  [[nodiscard]] static std::filesystem::path BackupPath(const std::filesystem::path& file,
                                                        int generation = 0);

  [[nodiscard]] SaveState saveState() const;
  // Why the file cannot be written, while saveState() is not Saving.
  [[nodiscard]] const std::string& saveProblem() const;
  // True while some write has not reached the file (it lives in memory only).
  [[nodiscard]] bool HasUnsavedChanges() const;
  // Tries again to reach the file (space freed, permissions restored) and writes every waiting
  // change in one transaction. True when the store is saving again and nothing waits.
  bool RetryUnsaved();

  // Each getter returns nullopt when the key is absent, or holds another type (logged once per
  // key), or its value cannot be read.
  [[nodiscard]] std::optional<int32_t> GetInt(std::string_view key) const;
  [[nodiscard]] std::optional<int64_t> GetLong(std::string_view key) const;
  [[nodiscard]] std::optional<std::string> GetString(std::string_view key) const;
  [[nodiscard]] std::optional<bool> GetBool(std::string_view key) const;
  [[nodiscard]] std::optional<double> GetDouble(std::string_view key) const;
  [[nodiscard]] std::optional<DateTime> GetDateTime(std::string_view key) const;
  [[nodiscard]] std::optional<std::vector<int32_t>> GetIntList(std::string_view key) const;
  [[nodiscard]] std::optional<RgbaImage> GetImage(std::string_view key) const;

  // Each setter replaces whatever the key held and commits at once, or commits nothing when the
  // key already holds exactly this value of this type (a value of another type is a change).
  // Inside a Batch it is held back until the batch commits (and returns true). Returns false
  // when the write could not reach the file: the value is then kept in memory, reads see it,
  // and RetryUnsaved writes it later.
  bool SetInt(std::string_view key, int32_t value);
  bool SetLong(std::string_view key, int64_t value);
  bool SetString(std::string_view key, std::string_view value);
  bool SetBool(std::string_view key, bool value);
  bool SetDouble(std::string_view key, double value);
  bool SetDateTime(std::string_view key, const DateTime& value);
  bool SetIntList(std::string_view key, const std::vector<int32_t>& value);
  bool SetImage(std::string_view key, const RgbaImage& value);

  [[nodiscard]] bool Exists(std::string_view key) const;
  [[nodiscard]] std::optional<ValueType> TypeOf(std::string_view key) const;
  // Removes the key; no effect when it is absent. Returns false when the delete could not reach
  // the file (it is then kept in memory like a failed write).
  bool Delete(std::string_view key);

  // Makes every write to the store during its life one transaction, committed when the
  // outermost batch ends: either all of them reach the file or none does (then they wait in
  // memory, as a failed write does). Batches nest; an inner one commits nothing by itself.
  //
  //   {
  //     TypedStore::Batch purchase(store);
  //     store.SetString("Coins", "90");
  //     store.SetInt("Level", 3);
  //   }  // one commit
  // What Batch does, for holders that cannot keep one on the stack. Every BeginBatch needs its
  // EndBatch; EndBatch returns true when the writes reached the file (or nothing was written).
  void BeginBatch();
  bool EndBatch();

  class [[nodiscard]] Batch {
   public:
    explicit Batch(TypedStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    TypedStore& _store;
  };

  // Write transactions committed since the store was opened; a save that changed nothing adds none.
  [[nodiscard]] uint64_t CommitCount() const;
  // Called after every call that committed to the file (a save, a delete, a batch, a retry),
  // once the commit has returned. Null: no one is told.
  void SetCommitListener(std::function<void()> listener);

  // Runs SQLite's structural check of the open file now; true when it reports "ok".
  [[nodiscard]] bool QuickCheck() const;

 private:
  struct Impl;
  explicit TypedStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
