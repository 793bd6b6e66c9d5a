#pragma once
// Static typed load and save by string key over the device's save store. Holds no state: every
// save goes straight to the store (one committed transaction each, none when the key already
// holds that value), and no call reports an error; a missing key, or one holding another type,
// yields the default listed with each loader.
//
// A change that spans several keys (a purchase: the price and the goods) is made inside a
// SaveManager::Batch, so that it commits as one transaction: a crash or a full disk never keeps
// one half without the other.
//
//   void Shop::Buy(Item& item) {
//     SaveManager::Batch purchase;                 // from here on, saves are held back ...
//     coinManager->UpdateCurrency(-item.price, ...);  // saves the balance
//     SaveManager::SaveString(KEY_OWNED, owned);      // saves the goods
//   }                                              // ... and land together here
//
// Batches nest (an inner one commits nothing by itself), loads inside a batch see its saves,
// and a batch holds no resource but the pending rows: keep it to the one change it groups.
//
// Keys once kept in the legacy preferences move into the typed store the first time LoadInt or
// LoadString reads them: the legacy value wins over a typed one of the same key, the move is
// recorded in the typed store together with the value, and the legacy entry is then removed.
// A key moved once is never moved again, even when the legacy file could not be rewritten or an
// older build wrote the key there again. No other call moves anything.
//
// When the store cannot write its file (full storage, a read-only file), saves are kept in
// memory and loads see them; Status() tells the game so it can say so on screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/storage/RgbaImage.h"

namespace engine {
class TypedStore;
}

namespace pitmaw {

class SaveManager {
 public:
  SaveManager() = delete;

  // One transaction for every save made while it lives (see above).
  class [[nodiscard]] Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    engine::TypedStore* _store;
  };

  enum class SaveStatus {
    Saving,         // progress reaches the device
    CannotSaveNow,  // storage full or not writable: progress is kept in memory and saved later
    NewerVersion,   // the save is from a newer version of the game and is left untouched
  };
  [[nodiscard]] static SaveStatus Status();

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

  // The typed key that records that `key` was moved out of the legacy preferences.
  [[nodiscard]] static std::string LegacyMovedMarker(const std::string& key);
};

}  // namespace pitmaw
