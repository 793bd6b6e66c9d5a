/*
 * Tests the random and collection helpers of CollectionsExtensions and Utils: percent chances,
 * shuffles, null removal, random picks and debug listings. The random tests seed engine::Random
 * first, so their counts repeat from run to run, and compare frequencies with a tolerance instead
 * of exact sequences. The listing test reads the helpers' output back through a LogCapture.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/foundation/CollectionsExtensions.h"
#include "game/foundation/Utils.h"

namespace {

using pitmaw::CollectionsExtensions;
using pitmaw::Utils;

// Derives from engine::Object so that engine::Ref can track it; the listing test expects its name
// as the printed text.
struct Item : engine::Object {
  explicit Item(std::string n) : _name(std::move(n)) {}
  [[nodiscard]] const std::string& name() const { return _name; }
  std::string _name;
};

TEST(HasPercentChance, FrequenciesMatchTheDrawInOneToOneHundredOne) {
  engine::Random::InitState(2024);
  constexpr int kDraws = 100000;
  auto count = [&](float percent) {
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) hits += Utils::HasPercentChance(percent) ? 1 : 0;
    return hits;
  };
  // The counts fit a whole number drawn from 1 to 100 that must be strictly below the percentage:
  // 70 accepts 1 to 69, 100 still refuses a draw of 100, and 101 accepts all of them.
  EXPECT_EQ(count(0), 0);
  EXPECT_EQ(count(-5), 0);
  EXPECT_EQ(count(101), kDraws);
  EXPECT_NEAR(kDraws - count(100), kDraws / 100, 150) << "100 fails about once in 100";
  EXPECT_NEAR(count(70), kDraws * 69 / 100, 700) << "70 holds about 69 times in 100";
}

TEST(Shuffle, OneElementIsLeftAloneAndTwoSwapHalfTheTime) {
  engine::Random::InitState(7);
  std::vector<int> one{42};
  // Comparing generator states shows that a one-element shuffle consumes no random number, so it
  // cannot shift later draws.
  const auto before = engine::Random::GetState();
  CollectionsExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});
  EXPECT_EQ(engine::Random::GetState(), before) << "nothing to exchange, nothing drawn";

  int swapped = 0;
  constexpr int kRuns = 10000;
  for (int i = 0; i < kRuns; ++i) {
    std::array<int, 2> two{1, 2};
    CollectionsExtensions::Shuffle(two);
    swapped += two[0] == 2 ? 1 : 0;
  }
  EXPECT_NEAR(swapped, kRuns / 2, 300);

  std::vector<int> empty;
  CollectionsExtensions::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(Shuffle, EveryOrderOfThreeIsEquallyLikely) {
  engine::Random::InitState(11);
  std::map<std::vector<int>, int> seen;
  constexpr int kRuns = 60000;
  for (int i = 0; i < kRuns; ++i) {
    std::vector<int> v{1, 2, 3};
    CollectionsExtensions::Shuffle(std::span<int>(v));
    ++seen[v];
  }
  ASSERT_EQ(seen.size(), 6u);
  // A fair shuffle gives each order about 10000 times. Swapping every position with any of the
  // three would spread 27 equal outcomes over 6 orders, giving about 8889 or 11111, well outside
  // the 400 allowed.
  for (const auto& [order, n] : seen) EXPECT_NEAR(n, kRuns / 6, 400);
}

TEST(ShuffleArray, KeepsTheElementsAndReturnsTheSameArray) {
  engine::Random::InitState(5);
  std::vector<int> v{1, 2, 3, 4, 5, 6};
  auto& result = Utils::ShuffleArray(v);
  // Equal addresses show that the shuffle works in place and returns a reference to its argument.
  EXPECT_EQ(&result, &v);
  std::vector<int> sorted = v;
  // Sorting a copy removes the random order, so a lost or repeated element would show.
  std::ranges::sort(sorted);
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(RemoveNullElements, KeepsNonEmptyEntriesInOrderAndLeavesTheArgument) {
  Item a("a"), b("b");
  const std::vector<Item*> pointers{&a, nullptr, &b, nullptr};
  EXPECT_EQ(CollectionsExtensions::RemoveNullElements(pointers), (std::vector<Item*>{&a, &b}));
  EXPECT_EQ(pointers.size(), 4u);

  auto dead = std::make_unique<Item>("dead");
  const std::array<engine::Ref<Item>, 4> refs{engine::Ref<Item>(), engine::Ref<Item>(&a),
                                              engine::Ref<Item>(dead.get()), engine::Ref<Item>(nullptr)};
  // The third Ref was bound while the object lived. It now tests false, yet it is not the same as
  // a Ref that was never bound, and only the unbound ones are filtered out.
  dead.reset();
  const auto kept = CollectionsExtensions::RemoveNullElements(refs);
  ASSERT_EQ(kept.size(), 2u) << "a destroyed object that is still referenced counts as present";
  EXPECT_EQ(kept[0].Get(), &a);
  EXPECT_FALSE(kept[1]);

  const std::vector<std::optional<int>> optionals{1, std::nullopt, 3};
  EXPECT_EQ(CollectionsExtensions::RemoveNullElements(optionals), (std::vector<std::optional<int>>{1, 3}));

  const std::vector<Item*> full{&a, &b};
  const auto copy = CollectionsExtensions::RemoveNullElements(full);
  EXPECT_EQ(copy, full);
  EXPECT_NE(copy.data(), full.data()) << "a new collection, even with nothing to remove";
}

TEST(GetRandomItem, DrawsEveryIndex) {
  engine::Random::InitState(9);
  const std::array<int, 4> items{10, 20, 30, 40};
  std::map<int, int> seen;
  // With 400 draws over four items, missing one by chance is practically impossible, so a gap
  // would mean an index that is out of reach.
  for (int i = 0; i < 400; ++i) ++seen[CollectionsExtensions::GetRandomItem(items)];
  EXPECT_EQ(seen.size(), 4u);
  std::vector<int> list{7};
  EXPECT_EQ(CollectionsExtensions::GetRandomItem(list), 7);
  EXPECT_EQ(CollectionsExtensions::GetRandomIndex(list), 0);
}

TEST(DebugListing, WritesTheHeaderThenTheElements) {
  Item a("sword");
  engine::LogCapture log;
  // The last argument picks the layout: true joins the elements on one line, false logs one line
  // for each. A null pointer is written as "null".
  CollectionsExtensions::DebugList(std::vector<Item*>{&a, nullptr}, "weapons", true);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"-- Debugging list weapons (Count = 2) --", "sword, null"}));
  log.Clear();
  CollectionsExtensions::DebugArray(std::array<int, 2>{3, 4}, "levels", false);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"-- Debugging array levels (Length = 2) --", "3", "4"}));
  log.Clear();
  // PrintArray has its own format: no name or count in the header, and a comma after the last
  // element too.
  Utils::PrintArray(std::vector<std::string>{"x", "y"});
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"-- Debugging Array --", "x,y,"}));
}

}  // namespace
