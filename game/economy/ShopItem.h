#pragma once
// A card of the hole skin shop: one hole skin, on one tab, with the perks the hole gets while it
// wears it.
#include <string>
#include <string_view>

#include "game/economy/ShopCard.h"

namespace engine {
class Text;
}

namespace pitmaw {

// Perks of a hole skin: size in hole-scale units, power in percent of each weapon's power,
// timer in seconds (or fuel), speed in metres per second.
struct SkinPerks {
  float sizePerk = 0;
  float powerPerk = 0;
  float timerPerk = 0;
  float speedPerk = 0;
};

class ShopItem final : public ShopCard {
 public:
  int tabIndex = 0;
  SkinPerks skinPerks;
  engine::Text* perkText = nullptr;  // optional
  std::string perkDescription;
  std::string perkDescription_Fuel;  // the same perk as it reads in fuel mode

 protected:
  void AfterBannersShown() override;
  void AfterUnlockedByPlayer() override;
  [[nodiscard]] std::string_view PopupSource() const override { return "Skins"; }
};

}  // namespace pitmaw
