#pragma once
// The save folder of the running engine: the typed store ("save.db") and the legacy preferences
// ("prefs.txt"). The app opens it once at start-up, after it has built the engine; SaveManager and
// the fortune wheel reach the stores through here. Tests open a temporary folder. The stores
// close with the engine, after its scenes are gone (their last saves still land).
#include <filesystem>
#include <memory>

#include "engine/core/Installed.h"
#include "engine/storage/LegacyPreferences.h"
#include "engine/storage/TypedStore.h"

namespace engine {
namespace detail {
struct StorageState {
  std::filesystem::path saveDir;
  std::unique_ptr<TypedStore> typed;
  std::unique_ptr<LegacyPreferences> legacy;
  bool open = false;
};
}  // namespace detail

class Storage {
 public:
  static constexpr const char* kTypedFileName = "save.db";
  static constexpr const char* kLegacyFileName = "prefs.txt";

  // Opens both stores in `saveDir` (created if missing), closing any open ones first. Never
  // fails: a damaged or unusable save is handled (and logged) by the stores themselves.
  static void Open(const std::filesystem::path& saveDir);
  // Closes both stores; the typed store's log is folded into its file.
  static void Close();
  [[nodiscard]] static bool IsOpen();
  [[nodiscard]] static const std::filesystem::path& SaveDir();

  // Used before Open, these log once and serve stores that live in memory only.
  [[nodiscard]] static TypedStore& Typed();
  [[nodiscard]] static LegacyPreferences& Legacy();

  // "$XDG_DATA_HOME/pitmaw", else "$HOME/.local/share/pitmaw", else "./save".
  [[nodiscard]] static std::filesystem::path DefaultSaveDir();
};

}  // namespace engine
