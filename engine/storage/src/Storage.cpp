#include "engine/storage/Storage.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

using State = detail::StorageState;

State& Get() { return Installed<State>::Get(); }

void EnsureStores() {
  State& state = Get();
  if (state.typed) return;
  LogError("Storage used before Storage::Open; progress is kept in memory only");
  state.typed = TypedStore::OpenInMemory();
  state.legacy = std::make_unique<LegacyPreferences>();
}

}  // namespace

void Storage::Open(const std::filesystem::path& saveDir) {
  Close();
  State& state = Get();
  state.saveDir = saveDir;
  state.typed = TypedStore::Open(saveDir / kTypedFileName);
  state.legacy = std::make_unique<LegacyPreferences>(saveDir / kLegacyFileName);
  if (!state.typed->IsPersistent()) state.legacy->DetachFromFile();
  state.open = true;
}

void Storage::Close() {
  State& state = Get();
  state.typed.reset();
  state.legacy.reset();
  state.saveDir.clear();
  state.open = false;
}

bool Storage::IsOpen() { return Get().open; }

const std::filesystem::path& Storage::SaveDir() { return Get().saveDir; }

TypedStore& Storage::Typed() {
  EnsureStores();
  return *Get().typed;
}

LegacyPreferences& Storage::Legacy() {
  EnsureStores();
  return *Get().legacy;
}

std::filesystem::path Storage::DefaultSaveDir() {
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0') {
    return std::filesystem::path(dataHome) / "pitmaw";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "pitmaw";
  }
  return "save";
}

}  // namespace engine
