#pragma once
// The save folder of the running engine: the typed store ("save.db") and the legacy preferences
// ("prefs.txt"). The app opens it once at start-up, after it has built the engine; SaveManager and
// the fortune wheel reach the stores through here. Tests open a temporary folder. The stores
// close with the engine, after its scenes are gone (their last saves still land).
//
// One game per save folder: opening takes a lock on "save.lock" in the folder, held until Close
// (or the process ends, however it ends), so two games never write over each other's progress.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Installed.h"
#include "engine/storage/LegacyPreferences.h"
#include "engine/storage/TypedStore.h"

namespace engine {
namespace detail {
struct StorageState {
  StorageState() = default;
  ~StorageState();  // lets go of the folder's lock
  StorageState(const StorageState&) = delete;
  StorageState& operator=(const StorageState&) = delete;

  std::filesystem::path saveDir;
  std::unique_ptr<TypedStore> typed;
  std::unique_ptr<LegacyPreferences> legacy;
  bool open = false;
  int lockFd = -1;       // the folder's lock while open; -1 when none could be taken
  float sinceRetry = 0;  // real seconds since unsaved writes were last retried
};
}  // namespace detail

class Storage {
 public:
  static constexpr const char* kTypedFileName = "save.db";
  static constexpr const char* kLegacyFileName = "prefs.txt";
  static constexpr const char* kLockFileName = "save.lock";
  // Real seconds between two tries to write what could not be saved.
  static constexpr float kRetrySeconds = 2.0f;

  // Opens both stores in `saveDir` (created if missing), closing any open ones first, and takes
  // the folder's lock. False, with nothing opened, when another running game holds the folder.
  // Otherwise never fails: a damaged or unusable save is handled (and logged) by the stores.
  [[nodiscard]] static bool TryOpen(const std::filesystem::path& saveDir);
  // TryOpen; a folder another game holds is logged and the stores live in memory instead.
  static void Open(const std::filesystem::path& saveDir);
  // Tries again, every kRetrySeconds, to write what the typed store could not save. The engine
  // calls it once per frame.
  static void Update(float unscaledDeltaTime);
  // Closes both stores; the typed store's log is folded into its file.
  static void Close();
  [[nodiscard]] static bool IsOpen();
  [[nodiscard]] static const std::filesystem::path& SaveDir();

  // Used before Open, these log once and serve stores that live in memory only.
  [[nodiscard]] static TypedStore& Typed();
  [[nodiscard]] static LegacyPreferences& Legacy();

  // "$XDG_DATA_HOME/pitmaw", else "$HOME/.local/share/pitmaw", else "./save".
  [[nodiscard]] static std::filesystem::path DefaultSaveDir();

  // Called after anything reached the save folder's files: the open (which may have created,
  // repaired or copied files), every commit of the typed store and every write of the legacy
  // preferences. A platform whose files live in memory until copied out (a web page's files,
  // kept in the browser's database) copies them there. Set it before opening; null: no hook.
  static void SetFlushHook(std::function<void()> hook);

 private:
  static void Flushed();
  static inline std::function<void()> _flushHook;
};

}  // namespace engine
