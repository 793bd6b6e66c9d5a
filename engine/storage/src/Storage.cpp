/*
 * Opens a save folder for one running game at a time and hands out the two stores kept there. The
 * stores, the lock's descriptor and the retry timer share one state object, which TryOpen refills
 * after closing whatever was open. When another process holds the lock, Open falls back to
 * memory-only stores, as the accessors do when nothing is open. Update drives retries of unsaved
 * progress.
 */
#include "engine/storage/Storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

using State = detail::StorageState;

State& Get() { return Installed<State>::Get(); }

void EnsureStores() {
  State& state = Get();
  // The two stores are always set and cleared together, so testing one is enough, and the error is
  // logged once rather than on every access.
  if (state.typed) return;
  LogError("Storage used before Storage::Open; progress is kept in memory only");
  state.typed = TypedStore::OpenInMemory();
  state.legacy = std::make_unique<LegacyPreferences>();
}

enum class Lock { Taken, Busy, Unavailable };

// Takes the folder's lock. An advisory lock on an open file: the system drops it when the
// process ends, so a crash never leaves the folder locked.
Lock TakeLock(const std::filesystem::path& saveDir, int& fd) {
  std::error_code ec;
  std::filesystem::create_directories(saveDir, ec);
  const std::filesystem::path file = saveDir / Storage::kLockFileName;
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // flock works on a read-only descriptor too, so an existing lock file that cannot be written
  // still guards the folder.
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A folder that cannot even hold the lock cannot hold a save either; the store reports that.
    LogWarning("Save folder '{}': cannot take its lock '{}' ({})", saveDir.string(), file.string(),
               std::strerror(errno));
    return Lock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
  // Saved first because close may overwrite errno.
  const int error = errno;
  ::close(fd);
  fd = -1;
  if (error == EWOULDBLOCK) return Lock::Busy;
  LogWarning("Save folder '{}': cannot take its lock '{}' ({})", saveDir.string(), file.string(),
             std::strerror(error));
  return Lock::Unavailable;
}

}  // namespace

detail::StorageState::~StorageState() {
  // The typed store makes a last attempt to write its waiting rows while being destroyed, so it
  // must go before the lock does.
  typed.reset();
  legacy.reset();
  if (lockFd >= 0) ::close(lockFd);
}

bool Storage::TryOpen(const std::filesystem::path& saveDir) {
  Close();
  State& state = Get();
  // Only Busy stops here; with Unavailable the stores open without a lock and lockFd stays -1.
  if (TakeLock(saveDir, state.lockFd) == Lock::Busy) return false;
  state.saveDir = saveDir;
  state.typed = TypedStore::Open(saveDir / kTypedFileName);
  state.legacy = std::make_unique<LegacyPreferences>(saveDir / kLegacyFileName);
  // A read-only or newer-version file still counts as persistent; only an InMemory result detaches
  // the legacy store.
  if (!state.typed->IsPersistent()) state.legacy->DetachFromFile();
  state.typed->SetCommitListener(&Storage::Flushed);
  state.legacy->SetWriteListener(&Storage::Flushed);
  state.open = true;
  state.sinceRetry = 0;
  // SetCommitListener treats earlier commits as already announced, so this call covers anything
  // written while opening.
  Flushed();
  return true;
}

void Storage::Open(const std::filesystem::path& saveDir) {
  if (TryOpen(saveDir)) return;
  LogError("Save folder '{}' is in use by another running game; this one keeps its progress in memory only",
           saveDir.string());
  State& state = Get();
  state.saveDir = saveDir;
  state.typed = TypedStore::OpenInMemory();
  state.legacy = std::make_unique<LegacyPreferences>();
  state.open = true;
}

void Storage::Update(float unscaledDeltaTime) {
  State& state = Get();
  if (!state.typed || state.typed->saveState() != TypedStore::SaveState::Unsaved) return;
  state.sinceRetry += unscaledDeltaTime;
  if (state.sinceRetry < kRetrySeconds) return;
  // Reset before the attempt, so a failed one waits the full interval again.
  state.sinceRetry = 0;
  state.typed->RetryUnsaved();
}

void Storage::Close() {
  State& state = Get();
  state.typed.reset();
  state.legacy.reset();
  state.saveDir.clear();
  state.open = false;
  if (state.lockFd >= 0) {
    ::close(state.lockFd);  // releases the lock
    state.lockFd = -1;
  }
}

bool Storage::IsOpen() { return Get().open; }

void Storage::SetFlushHook(std::function<void()> hook) { _flushHook = std::move(hook); }

void Storage::Flushed() {
  if (_flushHook) _flushHook();
}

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
  // Relative to the working directory.
  return "save";
}

}  // namespace engine
