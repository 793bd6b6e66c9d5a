#pragma once
// Static typed load and save by string key over the device's save store. Holds no state: every
// save goes straight to the store (one committed transaction each, none when the key already
// holds that value), and no call reports an error; a missing key, or one holding another type,
// yields the default listed with each loader.
//
// Keys once kept in the legacy preferences move into the typed store the first time LoadInt or
// LoadString reads them: the legacy value wins over a typed one of the same key, and is then
// removed from the legacy preferences. No other call moves anything.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/storage/RgbaImage.h"

namespace pitmaw {

class SaveManager {
 public:
  SaveManager() = delete;

  // True if the typed store holds the key, otherwise if the legacy preferences do.
  [[nodiscard]] static bool KeyExists(const std::string& key);

  [[nodiscard]] static int LoadInt(const std::string& key, int defaultValue);
  [[nodiscard]] static int LoadInt(const std::string& key);  // absent: 0
  [[nodiscard]] static std::string LoadString(const std::string& key, const std::string& defaultValue);
  // Typed store only.
  [[nodiscard]] static int64_t LoadLong(const std::string& key, int64_t defaultValue);
  // Absent, or held only by the legacy preferences: false / 0 / the current UTC date-time.
  [[nodiscard]] static bool LoadBool(const std::string& key);
  [[nodiscard]] static double LoadDouble(const std::string& key);
  [[nodiscard]] static engine::DateTime LoadDate(const std::string& key);
  // Typed store only.
  [[nodiscard]] static std::vector<int> LoadList(const std::string& key, std::vector<int> defaultValue);
  // Absent, or held only by the legacy preferences: a new, empty list.
  [[nodiscard]] static std::vector<int> LoadList(const std::string& key);
  // Absent: an empty image (0 × 0).
  [[nodiscard]] static engine::RgbaImage LoadImage(const std::string& key);

  static void SaveInt(const std::string& key, int value);
  static void SaveLong(const std::string& key, int64_t value);
  static void SaveString(const std::string& key, const std::string& value);
  static void SaveBool(const std::string& key, bool value);
  static void SaveDouble(const std::string& key, double value);
  static void SaveDate(const std::string& key, const engine::DateTime& date);
  static void SaveList(const std::string& key, const std::vector<int>& list);
  static void SaveImage(const std::string& key, const engine::RgbaImage& image);

  // Removes the key from the typed store only; a legacy entry of the same key stays.
  static void DeleteKey(const std::string& key);
};

}  // namespace pitmaw
