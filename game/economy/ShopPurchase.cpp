/*
 * Carries out a gem purchase inside one save batch, and pays gems for a watched video through a
 * callback. The two paths meet only in the wallet: a purchase can do without one by rewriting the
 * saved balance, while the video reward needs it to pay.
 */
#include "game/economy/ShopPurchase.h"

#include <charconv>

#include "engine/services/Analytics.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopDocument.h"
#include "game/foundation/SaveManager.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

void Reached(ShopPurchase::Step step) {
  if (ShopPurchase::afterStepForTests) ShopPurchase::afterStepForTests(step);
}

// The saved gem balance as the wallet writes it (decimal text); 0 when unreadable.
int64_t SavedBalance(const std::string& key) {
  const std::string text = SaveManager::LoadString(key, "");
  int64_t balance = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, balance);
  // The whole text must be a number: "120" gives 120, while "12a" gives 0, not 12.
  return ec == std::errc() && ptr == end && !text.empty() ? balance : 0;
}

}  // namespace

void ShopPurchase::Buy(ShopDocument& document, size_t recordIndex, int64_t cost, CurrencyManager* gems,
                       const std::string& gemsKey) {
  {
    // Lives only in the inner block, so the batch has ended before the Committed step is reported.
    SaveManager::Batch purchase;
    document.record(recordIndex).isUnlocked = true;
    document.Save();
    Reached(Step::ItemOwned);
    if (gems)
      gems->UpdateCurrency(-cost, true, false, false);
    else
      SaveManager::SaveString(gemsKey, std::to_string(SavedBalance(gemsKey) - cost));
  }
  Reached(Step::Committed);
}

void ShopPurchase::GemsForVideo(int gems, const std::string& placement) {
  if (!GameManager::gm) return;
  const std::string suggestion = placement + "_EarnDiamonds";
  GameManager::gm->ShowRV(
      [gems, placement, suggestion] {
        // Looked up again because the video ends later, when the manager may be gone.
        GameManager* hub = GameManager::gm;
        if (!hub) return;
        if (CurrencyManager* wallet = hub->managers().diamondManager)
          wallet->SpawnCoins2D(engine::Vector3{0, -500, 0}, gems);
        hub->TrackResourceEvent(engine::ResourceFlow::Source, GameManager::KEY_DIAMONDS, gems, placement,
                                "RV");
        advert::SendRewardedSuggestion(suggestion);
      },
      suggestion);
}

}  // namespace pitmaw
