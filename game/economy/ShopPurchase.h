#pragma once
// A gem purchase of a shop item, safe against the process dying at any point of it.
//
// The save store commits one key at a time, so a purchase is three commits and a note:
//   1. the note "ShopPurchase": which shop, which item, the price, the gem balance before;
//   2. the shop document with the item owned;
//   3. the gem balance less the price;
//   4. the note removed.
// A kill between any two leaves the note behind, and Repair (run by the shop when it loads,
// before anything reads its records) finishes or forgets the purchase: item not owned yet ->
// nothing was charged, the note goes; item owned and the balance still the one before -> the
// price is charged now; otherwise the price was already taken. So an item paid for is never
// lost, and the gems are taken exactly once.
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

  static inline const std::string KEY_PENDING = "ShopPurchase";

  // The commits of a purchase, in order (see above).
  enum class Step { Noted, ItemOwned, Charged, Done };

  // Marks `recordIndex` owned and takes `cost` gems from `gems` (null: straight from the save
  // store under `gemsKey`). The caller has checked the balance.
  static void Buy(ShopDocument& document, size_t recordIndex, int64_t cost, CurrencyManager* gems,
                  const std::string& gemsKey);

  // Finishes or forgets a purchase of this document that a dead process left half-done.
  static void Repair(ShopDocument& document, CurrencyManager* gems);

  // Called after each commit; the crash tests end the process there.
  static inline std::function<void(Step)> afterStepForTests;

 private:
  static void Charge(int64_t cost, CurrencyManager* gems, const std::string& gemsKey);
};

}  // namespace pitmaw
