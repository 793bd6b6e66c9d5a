#pragma once
// A gem purchase of a shop item: the item owned in its shop document and the gems taken commit
// together as one transaction of the save store (SaveManager::Batch), so a process that dies at
// any point of it leaves either both or neither: an item paid for is never lost, and the gems are
// taken exactly once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pitmaw {

class CurrencyManager;
class ShopDocument;

class ShopPurchase {
 public:
  ShopPurchase() = delete;

  // The points of a purchase: the goods saved (still held back with the price), then both
  // committed.
  enum class Step { ItemOwned, Committed };

  // Marks `recordIndex` owned and takes `cost` gems from `gems` (null: straight from the save
  // store under `gemsKey`). The caller has checked the balance.
  static void Buy(ShopDocument& document, size_t recordIndex, int64_t cost, CurrencyManager* gems,
                  const std::string& gemsKey);

  // Called at each step; the crash tests end the process there.
  static inline std::function<void(Step)> afterStepForTests;

  // A shop's gems for a video: once the video of `placement` ("Shop", "ShopWeapons") pays, the
  // gems fly into the wallet from below the screen and are reported as that shop's.
  static void GemsForVideo(int gems, const std::string& placement);
};

}  // namespace pitmaw
