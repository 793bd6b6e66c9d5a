#pragma once
// The typed key-value save store: one SQLite file in the save folder.
//
// Each key holds one value with a type tag (int, long, string, bool, double, date-time, list of
// int, image). Every write that changes a key is its own transaction, committed with a full sync
// of the write-ahead log before the call returns, so a crash or power cut loses at most the write
// in flight. Saving the value a key already holds (same type, same value, bit for bit) writes
// nothing: the store already holds what the caller asked for, durably.
//
// Opening never fails. A file that cannot be opened, fails the quick check, belongs to another
// program (application id) or comes from a newer build (schema version) is moved aside to
// "<file>.damaged-<UTC time>" (its -wal/-shm with it), and the last good copy "<file>.bak" (taken
// after every clean open) is restored, or a fresh store is started. When not even a fresh file can
// be created, the store lives in memory so the game goes on; every case is logged.
#include <cstdint>
#include <filesystem>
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
  // Layout of the file; a file with a higher number was written by a newer build.
  static constexpr int32_t kSchemaVersion = 1;

  // How the last Open found the file.
  enum class OpenResult {
    Opened,              // an existing, healthy store
    Created,             // no store yet: a new, empty one
    RestoredFromBackup,  // the store was damaged or missing; the last good copy was restored
    StartedFresh,        // the store was damaged and no good copy existed: a new, empty one
    InMemory,            // no file could be used; values last until the process ends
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
  // Where the last good copy lives ("<file>.bak").
  [[nodiscard]] static std::filesystem::path BackupPath(const std::filesystem::path& file);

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
  // Returns false (and logs) when the write could not be committed; the store then still holds
  // the previous value.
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
  // Removes the key; no effect when it is absent. Returns false when the delete failed.
  bool Delete(std::string_view key);

  // Write transactions committed since the store was opened; a save that changed nothing adds none.
  [[nodiscard]] uint64_t CommitCount() const;

  // Runs SQLite's structural check of the open file now; true when it reports "ok".
  [[nodiscard]] bool QuickCheck() const;

 private:
  struct Impl;
  explicit TypedStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
