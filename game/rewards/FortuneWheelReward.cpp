/*
 * Turns a reward read from JSON into a checked offer, then decides what it pays, pays it and draws
 * it. ReadRewardOffer logs and refuses a bad entry, so a caller holds either a complete offer or
 * nullopt. ResolveReward swaps a skin that cannot be given for its alternate; its result is what
 * PayReward expects, and PayReward checks a skin once more. The skin paths all reach the shop
 * through RewardSkinShop, and a skin's amount is an index into that shop's lists.
 */
#include "game/rewards/FortuneWheelReward.h"

#include <array>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopManager.h"
#include "game/hole/LevelData.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

// Indexed by the RewardType value, so the order must follow the enum: RewardTypeName looks names
// up by index and ParseRewardType casts the index back.
constexpr std::array<std::string_view, kRewardTypeCount> kNames{"Coins", "Gems", "Skin", "SkinTrial"};
const engine::Color kUnknownSkin{0.6f, 0.64f, 0.7f, 1};

}  // namespace

// Joins position and key with a dot: position "a" and key "type" are logged as "a.type". At the
// root the position is empty and the key stands alone.
void ReportRewardField(const engine::JsonReader& r, std::string_view key, std::string_view problem) {
  const std::string path = r.where().empty() ? std::string(key) : r.where() + "." + std::string(key);
  engine::LogWarning("{}: field '{}' {}", r.source(), path, problem);
}

namespace {

// One reward without its alternate; the caller has checked the object.
std::optional<RewardData> ReadReward(const engine::JsonReader& r) {
  const std::string name = r.String("type", "");
  const std::optional<RewardType> type = ParseRewardType(name);
  if (!type) {
    ReportRewardField(
        r, "type",
        fmt::format("is \"{}\", not a reward (Coins, Gems or Skin); the reward is left out", name));
    return std::nullopt;
  }
  // SkinTrial is a name ParseRewardType accepts, so it has to be turned away separately.
  if (*type == RewardType::SkinTrial) {
    ReportRewardField(r, "type",
                      "is SkinTrial, which is not offered here (a trial skin comes only from a level's "
                      "pick-up); the reward is left out");
    return std::nullopt;
  }
  // Tested before the read, because the sentinel check below returns without logging anything
  // itself.
  if (!r.Has("amount")) {
    ReportRewardField(r, "amount", "is missing; the reward is left out");
    return std::nullopt;
  }
  // The lowest int marks a failed read. Zero could not, since it is a valid skin index.
  constexpr int kUnread = std::numeric_limits<int>::min();
  const int amount = r.Int("amount", kUnread);
  if (amount == kUnread) return std::nullopt;  // reported by the read
  // A skin's amount is its index; coins and gems pay at least one.
  const int min = *type == RewardType::Skin ? 0 : 1;
  // Coins with amount 0 are refused, while skin 0 passes. No upper limit is applied to a skin
  // index here; SkinGrantOf compares it with the shop's size later.
  if (amount < min) {
    ReportRewardField(r, "amount", fmt::format("is {}, below {}; the reward is left out", amount, min));
    return std::nullopt;
  }
  return RewardData{*type, amount};
}

}  // namespace

std::string_view RewardTypeName(RewardType type) {
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kRewardTypeCount ? kNames[static_cast<size_t>(index)] : std::string_view("?");
}

// The match is exact, including case: "Gems" is found, "gems" gives nullopt.
std::optional<RewardType> ParseRewardType(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<RewardType>(i);
  return std::nullopt;
}

std::optional<RewardOffer> ReadRewardOffer(const engine::JsonReader& r) {
  if (!r.valid()) return std::nullopt;  // reported where it was read
  if (!r.IsObject()) {
    engine::LogWarning("{}: '{}' is not a reward object; the reward is left out", r.source(), r.where());
    return std::nullopt;
  }
  const std::optional<RewardData> reward = ReadReward(r);
  if (!reward) return std::nullopt;
  // The alternate starts as a copy of the reward, so coin and gem offers are complete at once.
  // Only a skin goes on to need an authored alternate.
  RewardOffer offer{*reward, *reward};
  if (reward->rewardType != RewardType::Skin) return offer;
  if (!r.Has("alternate")) {
    ReportRewardField(
        r, "alternate",
        "is missing: a skin reward needs coins or gems to pay when the skin is owned; the reward "
        "is left out");
    return std::nullopt;
  }
  const engine::JsonReader a = r.Object("alternate");
  if (!a.valid()) return std::nullopt;  // reported by the read
  const std::optional<RewardData> alternate = ReadReward(a);
  if (!alternate) return std::nullopt;
  // A skin here could itself turn out to be owned, leaving nothing to pay. ReadReward has already
  // refused SkinTrial, so coins and gems are what remain.
  if (alternate->rewardType == RewardType::Skin) {
    ReportRewardField(a, "type", "is Skin; an alternate pays coins or gems. The reward is left out");
    return std::nullopt;
  }
  offer.alternate = *alternate;
  return offer;
}

// The shop is loaded before it is handed out, because callers go straight to its item and skin
// lists.
ShopManager* RewardSkinShop() {
  ShopManager* shop = GameManager::gm ? GameManager::gm->managers().shopManager : nullptr;
  if (shop) shop->EnsureLoaded();
  return shop;
}

// The order of the tests matters: the shop and the range come before the item is touched, and
// ownership comes before the type. An owned skin that was earned by play therefore counts as
// Owned, and ReportSkinReward stays silent about it.
SkinGrant SkinGrantOf(int index) {
  ShopManager* shop = RewardSkinShop();
  if (!shop) return SkinGrant::NoShop;
  if (index < 0 || index >= static_cast<int>(shop->shopItems.size())) return SkinGrant::NoSuchSkin;
  const ShopItem& item = *shop->shopItems[static_cast<size_t>(index)];
  if (item.IsOwned()) return SkinGrant::Owned;
  const ShopItemType type = item.data().itemType;
  if (type != ShopItemType::CurrencyUnlockable && type != ShopItemType::RvUnlockable)
    return SkinGrant::EarnedByPlay;
  return SkinGrant::Grantable;
}

void ReportSkinReward(std::string_view where, const RewardData& reward) {
  if (reward.rewardType != RewardType::Skin) return;
  const ShopManager* shop = RewardSkinShop();
  switch (SkinGrantOf(reward.rewardAmount)) {
    case SkinGrant::NoSuchSkin:
      engine::LogError("{}: skin {} does not exist (the shop has {} skins); it pays its alternate", where,
                       reward.rewardAmount, shop ? shop->shopItems.size() : 0);
      break;
    case SkinGrant::EarnedByPlay:
      engine::LogError("{}: skin {} unlocks by level or plays and cannot be given; it pays its alternate",
                       where, reward.rewardAmount);
      break;
    // Owned and NoShop depend on the player and the scene, not on the data, so they are not logged
    // as errors.
    default:
      break;
  }
}

// The answer holds only for the moment of the call: an offer of skin 4 or 25 gems pays the skin
// once, then the gems when that skin is owned.
RewardData ResolveReward(const RewardOffer& offer) {
  if (offer.reward.rewardType == RewardType::Skin && !CanGrantSkin(offer.reward.rewardAmount))
    return offer.alternate;
  return offer.reward;
}

void PayReward(const RewardData& reward, const engine::Vector3& from) {
  const GameManager* gm = GameManager::gm;
  switch (reward.rewardType) {
    case RewardType::Coins:
    case RewardType::Gems: {
      CurrencyManager* wallet = nullptr;
      if (gm)
        wallet = reward.rewardType == RewardType::Coins ? gm->managers().coinManager
                                                        : gm->managers().diamondManager;
      if (!wallet) {
        engine::LogWarning("Reward: there is no {} wallet in this scene; {} {} are not paid",
                           RewardTypeName(reward.rewardType), reward.rewardAmount,
                           RewardTypeName(reward.rewardType));
        return;
      }
      // The flight starts in the wallet's flying layer, which shares the canvases' units.
      const engine::Vector3 local =
          wallet->_2DObjectParent ? wallet->_2DObjectParent->InverseTransformPoint(from) : engine::Vector3(0);
      // Depth is dropped so that the flight starts in the plane of the wallet's layer.
      wallet->SpawnCoins2D(engine::Vector3(local.x, local.y, 0), reward.rewardAmount);
      return;
    }
    case RewardType::Skin:
      if (!CanGrantSkin(reward.rewardAmount)) {
        engine::LogWarning(
            "Reward: skin {} cannot be granted (no such skin in the shop, or owned already); "
            "nothing is paid",
            reward.rewardAmount);
        return;
      }
      // The shop needs no null test here, since CanGrantSkin is false without one.
      RewardSkinShop()->UnlockSkinAsReward(reward.rewardAmount);
      return;
    case RewardType::SkinTrial:
      break;
  }
  // Reached by SkinTrial and by values outside the enum; the other cases return above.
  engine::LogWarning("Reward: a {} reward cannot be paid here; nothing is paid",
                     RewardTypeName(reward.rewardType));
}

void ShowRewardIcon(const RewardData& reward, const engine::Sprite& sprite, engine::Image& icon,
                    engine::Image* fill) {
  const bool skin = reward.rewardType == RewardType::Skin || reward.rewardType == RewardType::SkinTrial;
  if (fill) fill->gameObject().SetActive(skin);
  if (!skin) {
    icon.SetSprite(sprite);
    // White clears the tint that a skin drawn earlier on the same image would have left.
    icon.color = engine::Color{1, 1, 1, 1};
    return;
  }
  // The placeholder look is set in full first, so the early return below leaves a finished disc
  // and not a half-drawn one.
  icon.SetSprite("circle");
  icon.color = kUnknownSkin;
  if (fill) {
    fill->SetSprite("circle");
    fill->color = engine::Color{0, 0, 0, 1};
  }
  // The shop's card pictures exist only while the shop is open; the skin's own colours stand in.
  const ShopManager* shop = RewardSkinShop();
  const int index = reward.rewardAmount;
  if (!shop || index < 0 || index >= static_cast<int>(shop->skinNames.size())) return;
  const HoleSkin look = LoadHoleSkin(shop->skinNames[static_cast<size_t>(index)]);
  icon.color = look.rimColor;
  if (fill) fill->color = look.fillColor;
  // The hole material's colour wins over the loaded look where there is one. The index was checked
  // against skinNames only, so skins needs its own bounds test.
  if (index < static_cast<int>(shop->skins.size()) && shop->skins[static_cast<size_t>(index)].holeMat && fill)
    fill->color = shop->skins[static_cast<size_t>(index)].holeMat->color;
}

}  // namespace pitmaw
