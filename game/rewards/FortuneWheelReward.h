#pragma once
// The rewards the fortune wheel, the key chest and the daily rewards pay: their kinds, how the
// data files write them, how one is drawn and how one is paid. Coins and gems fly from a point
// of the interface into their wallet (which credits them as they land); a skin is unlocked and
// equipped in the hole skin shop. A skin the player owns already, or one the shop does not have,
// pays the offer's alternate instead, so a skin reward is never wasted.
//
// Data (data/rewards/*.json) writes a reward as
//   { "type": "Coins", "amount": 150 }
//   { "type": "Skin", "amount": 4, "alternate": { "type": "Gems", "amount": 25 } }
// where a skin's amount is its index in the hole skin shop. A skin needs a coin or gem
// alternate. SkinTrial rewards are refused: a trial skin is worn only from the pick-up a level
// places, so nothing here could honour one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Image;
class JsonReader;
struct Sprite;
}  // namespace engine

namespace pitmaw {

class ShopManager;

enum class RewardType : int32_t {
  Coins = 0,
  Gems = 1,
  Skin = 2,       // a hole skin, by its index in the hole skin shop
  SkinTrial = 3,  // a hole skin for one try; never authored (see above)
};

inline constexpr int kRewardTypeCount = 4;

// "Coins", "Gems", "Skin", "SkinTrial"; "?" for a value outside the enumeration.
[[nodiscard]] std::string_view RewardTypeName(RewardType type);
[[nodiscard]] std::optional<RewardType> ParseRewardType(std::string_view name);

struct RewardData {
  RewardType rewardType = RewardType::Coins;
  int rewardAmount = 0;  // coins, gems, or a skin's index in the hole skin shop
  friend bool operator==(const RewardData&, const RewardData&) = default;
};

// A reward as authored, with what it pays in place of a skin that cannot be given.
struct RewardOffer {
  RewardData reward;
  RewardData alternate;  // coins or gems; used only when `reward` is a skin
  friend bool operator==(const RewardOffer&, const RewardOffer&) = default;
};

// Reads one offer at `r` (see the file comment). Every bad field is logged with the file and the
// field; nullopt then, and the caller leaves the entry out.
[[nodiscard]] std::optional<RewardOffer> ReadRewardOffer(const engine::JsonReader& r);
// Logs a problem with field `key` of `r` as the data readers do, naming the file and the field.
void ReportRewardField(const engine::JsonReader& r, std::string_view key, std::string_view problem);

// The skin shop of the running scene, loaded (null without one).
[[nodiscard]] ShopManager* RewardSkinShop();

// Whether skin `index` can be given as a reward. Only skins bought with gems or videos can: a
// level or plays skin follows the player's progress and would lock again.
enum class SkinGrant { Grantable, Owned, NoShop, NoSuchSkin, EarnedByPlay };
[[nodiscard]] SkinGrant SkinGrantOf(int index);
[[nodiscard]] inline bool CanGrantSkin(int index) { return SkinGrantOf(index) == SkinGrant::Grantable; }
// Logs a skin reward that the data got wrong (no such skin, or one earned by play), naming
// `where` ("Fortune wheel piece 3"); it then pays its alternate.
void ReportSkinReward(std::string_view where, const RewardData& reward);
// What the offer pays now: its reward, or the alternate in place of a skin CanGrantSkin refuses.
[[nodiscard]] RewardData ResolveReward(const RewardOffer& offer);

// Pays a resolved reward: coins and gems fly from the world point `from` (an interface object's
// position) into the wallet; a skin is unlocked and equipped. A skin that cannot be granted
// (owned meanwhile, or no shop) is logged and pays nothing; resolve first.
void PayReward(const RewardData& reward, const engine::Vector3& from);

// Draws a reward on `icon`: coins and gems as `sprite` (from the caller's icon table); a skin as a
// disc of its rim colour with its opening's colour on `fill`, the icon's inner disc, which is
// shown only for a skin (may be null). A skin the shop does not have is drawn grey.
void ShowRewardIcon(const RewardData& reward, const engine::Sprite& sprite, engine::Image& icon,
                    engine::Image* fill);

}  // namespace pitmaw
