#include "game/foundation/SaveManager.h"

#include <optional>

#include "engine/storage/Storage.h"

static_assert(sizeof(int) == sizeof(int32_t),
              "SaveManager passes int values and lists straight to the 32-bit store");

namespace pitmaw {
namespace {

using engine::Storage;

// Moves a legacy entry into the typed store, with the record that it moved, in one transaction.
// The legacy entry is removed only once both are committed: were it removed first, a crash or a
// failed write would lose the value for good. (While the typed store lives in memory only,
// Storage keeps the legacy file untouched too.)
template <class T, class ReadLegacy, class SaveTyped>
void MigrateLegacy(const std::string& key, ReadLegacy&& readLegacy, SaveTyped&& saveTyped) {
  engine::LegacyPreferences& legacy = Storage::Legacy();
  if (!legacy.HasKey(key)) return;
  engine::TypedStore& typed = Storage::Typed();
  const std::string marker = SaveManager::LegacyMovedMarker(key);
  if (typed.Exists(marker)) {
    // Moved before: what the legacy file still holds is stale and never wins again.
    legacy.DeleteKey(key);
    return;
  }
  std::optional<T> value = readLegacy(legacy);
  if (!value) return;  // held as another type; left in place (the legacy store logged it)
  typed.BeginBatch();
  saveTyped(typed, *value);
  typed.SetBool(marker, true);
  // Inside a caller's batch nothing is on disk yet: the entry then stays, and once the record of
  // the move is committed a later read removes it as stale.
  if (typed.EndBatch() && !typed.HasUnsavedChanges()) legacy.DeleteKey(key);
}

}  // namespace

SaveManager::Batch::Batch() : _store(&Storage::Typed()) { _store->BeginBatch(); }
SaveManager::Batch::~Batch() { _store->EndBatch(); }

SaveManager::SaveStatus SaveManager::Status() {
  switch (Storage::Typed().saveState()) {
    case engine::TypedStore::SaveState::Saving:
      break;
    case engine::TypedStore::SaveState::Unsaved:
      return SaveStatus::CannotSaveNow;
    case engine::TypedStore::SaveState::NewerVersion:
      return SaveStatus::NewerVersion;
  }
  return SaveStatus::Saving;
}

std::string SaveManager::LegacyMovedMarker(const std::string& key) { return "LegacyMoved:" + key; }

bool SaveManager::KeyExists(const std::string& key) {
  return Storage::Typed().Exists(key) || Storage::Legacy().HasKey(key);
}

int SaveManager::LoadInt(const std::string& key, int defaultValue) {
  MigrateLegacy<int32_t>(
      key, [&](const engine::LegacyPreferences& legacy) { return legacy.GetInt(key); },
      [&](engine::TypedStore& typed, int32_t value) { return typed.SetInt(key, value); });
  return Storage::Typed().GetInt(key).value_or(defaultValue);
}

int SaveManager::LoadInt(const std::string& key) { return LoadInt(key, 0); }

std::string SaveManager::LoadString(const std::string& key, const std::string& defaultValue) {
  MigrateLegacy<std::string>(
      key, [&](const engine::LegacyPreferences& legacy) { return legacy.GetString(key); },
      [&](engine::TypedStore& typed, const std::string& value) { return typed.SetString(key, value); });
  std::optional<std::string> value = Storage::Typed().GetString(key);
  if (value) return std::move(*value);
  return defaultValue;
}

int64_t SaveManager::LoadLong(const std::string& key, int64_t defaultValue) {
  return Storage::Typed().GetLong(key).value_or(defaultValue);
}

bool SaveManager::LoadBool(const std::string& key) {
  if (!KeyExists(key)) return false;
  return Storage::Typed().GetBool(key).value_or(false);
}

double SaveManager::LoadDouble(const std::string& key) {
  if (!KeyExists(key)) return 0.0;
  return Storage::Typed().GetDouble(key).value_or(0.0);
}

engine::DateTime SaveManager::LoadDate(const std::string& key) {
  if (KeyExists(key)) {
    if (std::optional<engine::DateTime> date = Storage::Typed().GetDateTime(key)) return *date;
  }
  return engine::Clock::UtcNow();
}

std::vector<int> SaveManager::LoadList(const std::string& key, std::vector<int> defaultValue) {
  std::optional<std::vector<int32_t>> list = Storage::Typed().GetIntList(key);
  if (list) return std::move(*list);
  return defaultValue;
}

std::vector<int> SaveManager::LoadList(const std::string& key) {
  if (!KeyExists(key)) return {};
  return Storage::Typed().GetIntList(key).value_or(std::vector<int>{});
}

engine::RgbaImage SaveManager::LoadImage(const std::string& key) {
  return Storage::Typed().GetImage(key).value_or(engine::RgbaImage{});
}

void SaveManager::SaveInt(const std::string& key, int value) { Storage::Typed().SetInt(key, value); }
void SaveManager::SaveLong(const std::string& key, int64_t value) { Storage::Typed().SetLong(key, value); }
void SaveManager::SaveString(const std::string& key, const std::string& value) {
  Storage::Typed().SetString(key, value);
}
void SaveManager::SaveBool(const std::string& key, bool value) { Storage::Typed().SetBool(key, value); }
void SaveManager::SaveDouble(const std::string& key, double value) { Storage::Typed().SetDouble(key, value); }
void SaveManager::SaveDate(const std::string& key, const engine::DateTime& date) {
  Storage::Typed().SetDateTime(key, date);
}
void SaveManager::SaveList(const std::string& key, const std::vector<int>& list) {
  Storage::Typed().SetIntList(key, list);
}
void SaveManager::SaveImage(const std::string& key, const engine::RgbaImage& image) {
  Storage::Typed().SetImage(key, image);
}

void SaveManager::DeleteKey(const std::string& key) { Storage::Typed().Delete(key); }

}  // namespace pitmaw
