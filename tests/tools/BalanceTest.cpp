// The balance tool's reading of the bot's lines and its tallies per level band.
#include "tools/balance/Balance.h"

#include <gtest/gtest.h>

namespace pitmaw::balance {
namespace {

TEST(BalanceLines, AttemptLinesAreReadAndEverythingElseIsLeftOut) {
  const auto a = ParseAttemptLine("attempt 7: level 6 (boss) power 98.7/180 loss, coins -5, 45.0 s");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->number, 7);
  EXPECT_EQ(a->level, 6);
  EXPECT_EQ(a->kind, "boss");
  EXPECT_DOUBLE_EQ(a->power, 98.7);
  EXPECT_EQ(a->required, 180);
  EXPECT_FALSE(a->win);
  EXPECT_TRUE(a->Judged());

  const auto bonus = ParseAttemptLine("attempt 4: level 3 (bonus) power 188.0/0 win, coins +443, 33.9 s");
  ASSERT_TRUE(bonus.has_value());
  EXPECT_TRUE(bonus->win);
  EXPECT_FALSE(bonus->Judged()) << "a bonus level has no pass mark";

  // "draw" fills all six fields but is neither win nor loss. The line cut off after 61.0/60 fails
  // earlier, because the outcome is never read.
  for (const char* other :
       {"", "[info] Show Rating Panel", "attempt 3: level 2 (boss) power 61.0/60 draw, coins +1, 1 s",
        "attempt 3: level 2 (boss) power 61.0/60", "pitmaw: 40175 frames, 660.58 s of game time"})
    EXPECT_FALSE(ParseAttemptLine(other).has_value()) << other;

  // Two of these four lines are attempts, and they must come back in the order they were printed.
  const auto all = ParseAttempts(
      "[info] x\nattempt 1: level 0 (level0) power 43.0/43 win, coins +50, 12.0 s\n"
      "attempt 2: level 1 (normal) power 40.0/50 loss, coins +3, 31.0 s\npitmaw: done\n");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].level, 1);
}

TEST(BalanceBands, BandsAreReadAndBadOnesNamed) {
  std::string error;
  // A lone 13 stands for a band from 13 to 13 and is named without a dash.
  const auto bands = ParseBands("1-5,6-10,13", error);
  ASSERT_TRUE(bands.has_value()) << error;
  ASSERT_EQ(bands->size(), 3u);
  EXPECT_EQ((*bands)[1].first, 6);
  EXPECT_EQ((*bands)[1].last, 10);
  EXPECT_EQ((*bands)[2].Name(), "13");
  // "1-" and the gap in "1-5,,6-7" leave an empty number, "1-5x" has text after one, "0-5" starts
  // below 1 and "5-1" runs backwards.
  for (const char* bad : {"", "0-5", "5-1", "1-", "a-b", "1-5,,6-7", "1-5x"}) {
    // The message is emptied first, so an earlier failure cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(ParseBands(bad, error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // Levels 3, 8, 12, 16 ... are bonus levels.
  EXPECT_EQ(JudgedLevelsIn({1, 12}), 9);
  // Of the levels 1 to 12, levels 3, 8 and 12 drop out, which leaves the 9 above; 16 alone leaves
  // none.
  EXPECT_EQ(JudgedLevelsIn({16, 16}), 0);
}

TEST(BalanceTally, FirstTriesRetriesAndLevelsNeverReached) {
  auto line = [](int n, int level, const char* kind, double power, int required, bool win) {
    return Attempt{n, level, kind, power, required, win};
  };
  // Band 5-10: level 5 won at once, 6 at the third try, 7 lost twice and never passed; 8 (bonus)
  // and 11 (past the band) do not count, nor do 9 and 10, which the run never reached.
  const std::vector<Attempt> run = {line(1, 4, "normal", 50, 100, true), line(2, 5, "boss", 150, 100, true),
                                    line(3, 6, "boss", 50, 100, false),  line(4, 6, "boss", 90, 100, false),
                                    line(5, 6, "boss", 110, 100, true),  line(6, 7, "boss", 80, 100, false),
                                    line(7, 8, "bonus", 40, 0, true),    line(8, 7, "boss", 70, 100, false),
                                    line(9, 11, "boss", 500, 100, true)};
  Tally t;
  t.AddRun(run, {5, 10});
  EXPECT_EQ(t.levels, 5);  // 5, 6, 7, 9, 10
  EXPECT_EQ(t.cleared, 2);
  // The first tries are those of levels 5, 6 and 7. The bonus level stands between the two tries
  // at 7, so comparing an attempt only with the one before it would count 7 twice.
  EXPECT_EQ(t.firstTries, 3);
  EXPECT_EQ(t.firstWins, 1);
  EXPECT_EQ(t.attempts, 6);
  EXPECT_EQ(t.wins, 2);
  ASSERT_EQ(t.firstRatios.size(), 3u);
  // Ratios keep the order of the run: 150/100 for level 5, then 50/100 for the first try at level
  // 6.
  EXPECT_DOUBLE_EQ(t.firstRatios[1], 0.5);

  // Adding the same tally twice doubles the counts and joins the lists, so 6 ratios become 12 and
  // 1 of 3 first wins becomes 2 of 6.
  Tally sum;
  sum.Add(t);
  sum.Add(t);
  EXPECT_EQ(sum.firstTries, 6);
  EXPECT_EQ(sum.ratios.size(), 12u);
  EXPECT_EQ(Share(sum.firstWins, sum.firstTries), "2/6 33%");
  EXPECT_EQ(Share(0, 0), "-");
}

TEST(BalanceTally, QuantilesInterpolateBetweenSortedValues) {
  EXPECT_DOUBLE_EQ(Quantile({}, 0.5), 0);
  EXPECT_DOUBLE_EQ(Quantile({3, 1, 2}, 0.5), 2);
  // Sorted, the values are 1 and 4, and the middle position 0.5 gives 1 + 3 × 0.5 = 2.5.
  EXPECT_DOUBLE_EQ(Quantile({4, 1}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(Quantile({1, 2, 3, 4, 5}, 0.0), 1);
  EXPECT_DOUBLE_EQ(Quantile({1, 2, 3, 4, 5}, 1.0), 5);
}

}  // namespace
}  // namespace pitmaw::balance
