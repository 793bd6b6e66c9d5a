#include "game/economy/ShopPurchase.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ShopDocument.h"
#include "game/foundation/SaveManager.h"

namespace pitmaw {

namespace {

void Reached(ShopPurchase::Step step) {
  if (ShopPurchase::afterStepForTests) ShopPurchase::afterStepForTests(step);
}

// The saved gem balance as the wallet writes it (decimal text, flights included).
bool SavedBalance(const std::string& key, int64_t& out) {
  const std::string text = SaveManager::LoadString(key, "");
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void ShopPurchase::Charge(int64_t cost, CurrencyManager* gems, const std::string& gemsKey) {
  if (gems) {
    gems->UpdateCurrency(-cost, true, false, false);
    return;
  }
  int64_t balance = 0;
  if (!SavedBalance(gemsKey, balance)) balance = 0;
  SaveManager::SaveString(gemsKey, std::to_string(balance - cost));
}

void ShopPurchase::Buy(ShopDocument& document, size_t recordIndex, int64_t cost, CurrencyManager* gems,
                       const std::string& gemsKey) {
  const std::string key = gems ? gems->KEY_CURRENCY_OWNED : gemsKey;
  int64_t before = 0;
  // The wallet saves its balance after every change, so the saved text is the balance now.
  if (gems) gems->UpdateCurrency(0, true, false, false);
  if (!SavedBalance(key, before)) before = gems ? gems->GetTotalCurrencyOwned() : 0;

  ShopItemData& record = document.record(recordIndex);
  nlohmann::ordered_json note;
  note["shop"] = document.key();
  note["UID"] = record.UID;
  note["cost"] = cost;
  note["gemsKey"] = key;
  note["balanceBefore"] = before;
  SaveManager::SaveString(KEY_PENDING, note.dump());
  Reached(Step::Noted);

  record.isUnlocked = true;
  document.Save();
  Reached(Step::ItemOwned);

  Charge(cost, gems, key);
  Reached(Step::Charged);

  SaveManager::DeleteKey(KEY_PENDING);
  Reached(Step::Done);
}

void ShopPurchase::Repair(ShopDocument& document, CurrencyManager* gems) {
  if (!SaveManager::KeyExists(KEY_PENDING)) return;
  const std::string text = SaveManager::LoadString(KEY_PENDING, "");
  const engine::JsonDocument note = engine::JsonDocument::parse(text, nullptr, /*allow_exceptions*/ false);
  const bool readable = note.is_object() && note.contains("shop") && note["shop"].is_string() &&
                        note.contains("UID") && note["UID"].is_string() && note.contains("cost") &&
                        note["cost"].is_number_integer() && note.contains("gemsKey") &&
                        note["gemsKey"].is_string() && note.contains("balanceBefore") &&
                        note["balanceBefore"].is_number_integer();
  if (!readable) {
    engine::LogError(
        "ShopPurchase: the note of an unfinished purchase (\"{}\") cannot be read; it is dropped", text);
    SaveManager::DeleteKey(KEY_PENDING);
    return;
  }
  if (note["shop"].get<std::string>() != document.key()) return;  // the other shop's note

  const std::string uid = note["UID"].get<std::string>();
  const auto cost = note["cost"].get<int64_t>();
  const std::string gemsKey = note["gemsKey"].get<std::string>();
  const auto before = note["balanceBefore"].get<int64_t>();
  const size_t index = document.Find(uid);
  if (index != ShopDocument::npos && document.record(index).isUnlocked) {
    int64_t balance = 0;
    if (SavedBalance(gemsKey, balance) && balance == before) {
      engine::LogWarning(
          "ShopPurchase: \"{}\" of {} was owned but not paid for when the game stopped; {} gems "
          "are taken now",
          uid, document.key(), cost);
      Charge(cost, gems, gemsKey);
    }
  }
  SaveManager::DeleteKey(KEY_PENDING);
}

}  // namespace pitmaw
