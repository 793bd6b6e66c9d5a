// Ends a process in the middle of a gem purchase (the goods saved but held back with the price) and
// right after it, and checks that the next start finds the item owned exactly when the price is
// paid, and the gems taken exactly once.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "game/economy/ShopPurchase.h"
#include "tests/game/economy/ShopFixture.h"

namespace pitmaw::testing {
namespace {

constexpr int64_t kPrice = 50;
constexpr int64_t kBalance = 80;

ShopItemData GemItem() {
  ShopItemData item = Item("Gems", ShopItemType::CurrencyUnlockable);
  item.unlockCost = kPrice;
  return item;
}

// In a child process: a purchase that dies right after `step` is committed.
void BuyAndDieAfter(const std::filesystem::path& dir, ShopPurchase::Step step) {
  engine::Storage::Open(dir);
  SaveManager::SaveString("DiamondsOwned", std::to_string(kBalance));
  ShopDocument document("ShopData");
  const std::vector<size_t> indices = document.Load({GemItem()});
  ShopPurchase::afterStepForTests = [step](ShopPurchase::Step reached) {
    if (reached == step) _exit(0);  // no destructor, no flush: as a kill
  };
  ShopPurchase::Buy(document, indices[0], kPrice, nullptr, "DiamondsOwned");
  _exit(3);
}

TEST_F(ShopTest, AKillAtAnyPointOfAPurchaseNeverLosesTheItemPaidForNorChargesTwice) {
  using Step = ShopPurchase::Step;
  struct Case {
    Step diesAfter;
    bool owned;  // after the next start
  };
  const Case cases[] = {{Step::ItemOwned, false}, {Step::Committed, true}};
  cards = {{GemItem()}};
  engine::Storage::Close();
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.diesAfter));
    const std::filesystem::path dir = world.saveDir / ("round" + std::to_string(round++));
    std::filesystem::create_directories(dir);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) BuyAndDieAfter(dir, c.diesAfter);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died where it was told to";

    engine::Storage::Open(dir);
    for (int start = 0; start < 2; ++start) {  // a second start changes nothing more
      LoadGame();
      EXPECT_EQ(Card(0).IsOwned(), c.owned) << "start " << start;
      EXPECT_EQ(gems->GetTotalCurrencyOwned(), c.owned ? kBalance - kPrice : kBalance) << "start " << start;
      EXPECT_EQ(SavedGems(), c.owned ? kBalance - kPrice : kBalance);
      UnloadGame();
    }
    engine::Storage::Close();
  }
  engine::Storage::Open(world.saveDir);
}

}  // namespace
}  // namespace pitmaw::testing
