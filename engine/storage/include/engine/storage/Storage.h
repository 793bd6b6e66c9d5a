#pragma once
// The process-wide save folder: the typed store ("save.db") and the legacy preferences
// ("prefs.txt"). The app opens it once at start-up with the save folder; SaveManager and the
// fortune wheel reach the stores through here. Tests open a temporary folder.
#include <filesystem>

#include "engine/storage/LegacyPreferences.h"
#include "engine/storage/TypedStore.h"

namespace engine {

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
