// The bot's long runs of the built executable: thirty attempts from a fresh save and a second run
// that continues them, the end screen's pay over lost and won levels, and the run on ordinary
// levels. They take minutes under the sanitizers, so the sanitizer preset of CI leaves them to
// the optimised build (label "bot-runs"); the shorter runs in AppRunTest.cpp run in both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/AppRuns.h"
#include "tests/support/TestWorld.h"

namespace {

using pitmaw::testing::Attempt;
using pitmaw::testing::Attempts;
using pitmaw::testing::GatesFitThePower;
using pitmaw::testing::Pitmaw;
using pitmaw::testing::RunResult;
using pitmaw::testing::SavedCoins;
using pitmaw::testing::TempDir;

TEST(BotRun, TheBotPlaysThirtyAttemptsAndASecondRunContinues) {
  TempDir save;
  const std::string saveArg = " --save-dir " + save.path().string();
  const RunResult first = Pitmaw("--headless --bot --attempts 30 --seed 1" + saveArg, 1800);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  const std::vector<Attempt> attempts = Attempts(first.out);
  ASSERT_EQ(attempts.size(), 30u) << first.out;

  EXPECT_EQ(attempts.front().level, 0);
  EXPECT_EQ(attempts.front().kind, "level0");
  EXPECT_TRUE(attempts.front().win);
  std::vector<int> bonusLevels;
  int bossFights = 0;
  for (size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    EXPECT_EQ(a.number, static_cast<int>(i) + 1);
    if (a.kind == "bonus") bonusLevels.push_back(a.level);
    if (a.kind == "boss" || a.kind == "normal") {
      EXPECT_EQ(a.win, static_cast<int>(a.power) >= a.required) << a.number;
    }
    // With a boss on every level from 1 on, level 0 is the one that plays the run.
    EXPECT_EQ(a.ran, a.kind == "level0") << a.number;
    // Every boss level is fought, and the hole swallows the boss exactly when the level is won.
    if (a.kind == "boss") {
      EXPECT_EQ(a.boss, a.win ? "swallowed" : "not swallowed") << a.number;
      ++bossFights;
    } else {
      EXPECT_EQ(a.boss, "") << a.number;
    }
    if (i > 0) {
      // A win moves on by one level, a loss replays it.
      const Attempt& before = attempts[i - 1];
      EXPECT_EQ(a.level, before.level + (before.win ? 1 : 0)) << "attempt " << a.number;
    }
  }
  ASSERT_GE(bonusLevels.size(), 3u);
  EXPECT_EQ(bonusLevels[0], 3);
  EXPECT_EQ(bonusLevels[1], 8);
  EXPECT_EQ(bonusLevels[2], 12);
  EXPECT_GT(attempts.back().level, 12) << "the level advanced";
  EXPECT_GE(bossFights, 20) << "every ordinary level from 1 on ends in a fight";
  int64_t sum = 0;
  for (const Attempt& a : attempts) sum += a.coins;
  EXPECT_EQ(sum, SavedCoins(save.path()))
      << "the attempts' coins add up to the saved balance of a fresh save";

  // The analytics of the run are in the save folder's event file.
  std::ifstream events(save.path() / "analytics.jsonl");
  ASSERT_TRUE(events.good());
  std::stringstream text;
  text << events.rdbuf();
  EXPECT_NE(text.str().find("GameLaunched"), std::string::npos);
  EXPECT_NE(text.str().find("Level_12"), std::string::npos);

  // The second run starts where the first left off.
  const RunResult second = Pitmaw("--headless --bot --attempts 1 --seed 2" + saveArg, 600);
  ASSERT_EQ(second.exitCode, 0) << second.out;
  const std::vector<Attempt> more = Attempts(second.out);
  ASSERT_EQ(more.size(), 1u) << second.out;
  EXPECT_EQ(more[0].level, attempts.back().level + (attempts.back().win ? 1 : 0));
  EXPECT_NE(more[0].kind, "level0");
}

// A slower hole makes the bot fall short now and then, so levels are both lost and won. A failed
// level pays its result (no multiplier to claim), a won one at least as much, and more when the
// multiplier was claimed through a video; the lines add up to the saved balance.
TEST(BotRun, TheEndScreenPaysWhatEachResultEarns) {
  TempDir save;
  const auto slow = save.path() / "slow.json";
  std::ofstream(slow) << R"({"F_HOLE_SPEED": 0.6})";
  const RunResult run = Pitmaw("--headless --bot --attempts 30 --seed 1 --remote-config " + slow.string() +
                                   " --save-dir " + save.path().string(),
                               1800);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::vector<Attempt> attempts = Attempts(run.out);
  ASSERT_EQ(attempts.size(), 30u) << run.out;

  int64_t sum = 0;
  std::map<int, std::vector<const Attempt*>> lost, won;
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.number);
    sum += a.coins;
    EXPECT_LE(a.coins, a.reward) << "between two rewards the coins only buy upgrades";
    if (a.win) {
      EXPECT_NE(a.answer, "") << "a won level's reward is the multiplier's: claimed or declined";
      won[a.level].push_back(&a);
    } else {
      EXPECT_EQ(a.answer, "") << "a failed level offers no multiplier";
      EXPECT_GT(a.reward, 0);
      lost[a.level].push_back(&a);
    }
  }
  EXPECT_EQ(sum, SavedCoins(save.path()));

  // A claim through the video pays more than the declined base of the same result.
  int claimed = 0;
  for (const Attempt& a : attempts) claimed += a.win && a.answer == "video" ? 1 : 0;
  EXPECT_GE(claimed, 1) << run.out;

  int compared = 0;
  for (const auto& [level, losses] : lost) {
    SCOPED_TRACE(level);
    if (!won.contains(level)) continue;
    for (const Attempt* loss : losses) {
      for (const Attempt* win : won[level]) {
        ++compared;
        if (win->answer == "video") {
          EXPECT_LT(loss->reward, win->reward) << "attempts " << loss->number << " and " << win->number;
        } else {
          EXPECT_LE(loss->reward, win->reward) << "attempts " << loss->number << " and " << win->number;
        }
      }
    }
  }
  EXPECT_GE(compared, 3) << "levels both lost and won:\n" << run.out;
}

TEST(BotRun, OrdinaryLevelsPlayTheRunAndItsGatesAndFinishFollowThePower) {
  TempDir save;
  const auto remote = save.path() / "remote.json";
  // A boss every fifth level, and a slower hole so that some runs fall short.
  std::ofstream(remote) << R"({"I_BOSS_FREQUENCY": 5, "F_HOLE_SPEED": 0.6})";
  const RunResult run = Pitmaw("--headless --bot --attempts 30 --seed 7 --remote-config " + remote.string() +
                                   " --save-dir " + save.path().string(),
                               1800);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::vector<Attempt> attempts = Attempts(run.out);
  ASSERT_EQ(attempts.size(), 30u) << run.out;
  int runs = 0, finishes = 0, short_ = 0, bosses = 0;
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(::testing::Message() << "attempt " << a.number);
    if (a.kind == "boss") {
      ++bosses;
      EXPECT_EQ(a.level % 5, 0);
    }
    EXPECT_EQ(a.ran, a.kind == "normal" || a.kind == "level0");
    if (!a.ran) continue;
    ++runs;
    EXPECT_GE(a.gatesOnPath, 8) << "two fixed gates and two sections at least";
    // Level 0 is always won at the end screen; the run follows the power like any other.
    const bool reached = static_cast<int>(a.power) >= a.required;
    EXPECT_EQ(a.finished, reached);
    if (a.kind == "normal") {
      EXPECT_EQ(a.win, reached);
    }
    if (a.finished) {
      ++finishes;
      EXPECT_EQ(a.gates, a.gatesOnPath) << "a winner passes every gate";
    } else {
      ++short_;
      EXPECT_TRUE(GatesFitThePower(a)) << a.gates << " gates for " << a.power << "/" << a.required;
    }
  }
  EXPECT_GE(runs, 15) << "every ordinary level plays the run (the bonus levels do not)";
  EXPECT_GE(bosses, 2);
  EXPECT_GT(finishes, 0);
  EXPECT_GT(short_, 0) << "some attempts fall short:\n" << run.out;
}
}  // namespace
