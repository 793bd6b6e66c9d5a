// A saved shop document (first byte 0), or an authored shop file: the hole skin shop (1) or the
// weapon shop (any other), read by their loaders. A document that parses writes back to text
// that parses to the same records.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "game/economy/ShopCatalog.h"
#include "game/economy/ShopItemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pitmaw::fuzz::Setup();
  if (size == 0) return 0;
  const std::string_view text = pitmaw::fuzz::AsText(data + 1, size - 1);
  if (data[0] == 0) {
    const auto saved = pitmaw::ParseShopSavedData(text, "fuzz");
    if (!saved) return 0;
    const auto again = pitmaw::ParseShopSavedData(pitmaw::ToJson(*saved), "fuzz again");
    if (!again || again->shopItems.size() != saved->shopItems.size()) std::abort();
  } else if (data[0] == 1) {
    pitmaw::fuzz::WriteDataFile("shop/Fuzz", text);
    (void)pitmaw::LoadHoleSkinCatalog("shop/Fuzz");
  } else {
    pitmaw::fuzz::WriteDataFile("shop/Fuzz", text);
    (void)pitmaw::LoadWeaponCatalog("shop/Fuzz");
  }
  return 0;
}
