// Runs of the built executable: the bot's thirty attempts from a fresh save and a second run
// that continues them, a script, the level editor, and the option values that are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/Storage.h"
#include "engine/storage/TypedStore.h"
#include "tests/support/TestWorld.h"

namespace {

using pitmaw::testing::TempDir;

struct RunResult {
  int exitCode = -1;
  std::string out;
};

// The executable with `args`, its stdout, and its exit code; stopped by `timeout` if it hangs.
RunResult Pitmaw(const std::string& args, int timeoutSeconds) {
  const std::string command =
      "timeout " + std::to_string(timeoutSeconds) + " " PITMAW_EXE " " + args + " 2>/dev/null";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Attempt {
  int number = 0, level = 0, required = 0;
  std::string kind;
  double power = 0;
  bool win = false;
  std::string boss;    // a boss level's "swallowed" or "not swallowed"; empty on other levels
  int64_t coins = 0;   // the balance's change over the attempt
  int64_t reward = 0;  // what the end screen paid
  std::string answer;  // "video", "no thanks" or empty (a failed level pays by itself)
  bool ran = false;    // the run was played: gates passed of those on the path, finish reached
  int gates = 0, gatesOnPath = 0;
  bool finished = false;
};

std::vector<Attempt> Attempts(const std::string& out) {
  static const std::regex line(
      R"(attempt (\d+): level (\d+) \((level0|normal|bonus|boss)\) power ([\d.]+)/(\d+) (win|loss))"
      R"((, run (\d+)/(\d+) gates (finish|short))?(?:, boss (swallowed|not swallowed))?, )"
      R"(coins ([+-]\d+) \(reward (-?\d+)(, video|, no thanks)?\), [\d.]+ s)");
  std::vector<Attempt> result;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    const std::string answer = m[14].matched ? m[14].str().substr(2) : "";
    Attempt a{std::stoi(m[1]), std::stoi(m[2]),   std::stoi(m[5]),   m[3],  std::stod(m[4]), m[6] == "win",
              m[11],           std::stoll(m[12]), std::stoll(m[13]), answer};
    if (m[7].matched) {
      a.ran = true;
      a.gates = std::stoi(m[8]);
      a.gatesOnPath = std::stoi(m[9]);
      a.finished = m[10] == "finish";
    }
    result.push_back(a);
  }
  return result;
}

// The coin balance the save folder holds ("CoinsOwned"), read after the game has closed it.
int64_t SavedCoins(const std::filesystem::path& saveDir) {
  pitmaw::testing::TestWorld world;
  engine::Storage::Open(saveDir);
  const std::optional<std::string> text = engine::Storage::Typed().GetString("CoinsOwned");
  engine::Storage::Close();
  return text ? std::stoll(*text) : 0;
}

// The gates a losing run passes: the share of the power collected (truncated, of the
// requirement) of the measured path, in whole 10 m steps. The path of n gates measures 10 n + 3
// metres (a gate every 10 m, the end of the walk 3 m past the last step). The printed power has
// one decimal, so both integers it may stand for are accepted.
bool GatesFitThePower(const Attempt& a) {
  for (double p : {a.power - 0.05, a.power + 0.05}) {
    const double share = std::clamp(std::floor(p) / a.required, 0.0, 1.0);
    int steps = 0;
    for (double d = 10; d <= share * (10.0 * a.gatesOnPath + 3); d += 10) ++steps;
    if (steps == a.gates) return true;
  }
  return false;
}

TEST(AppRun, TheBotPlaysThirtyAttemptsAndASecondRunContinues) {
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
TEST(AppRun, TheEndScreenPaysWhatEachResultEarns) {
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

TEST(AppRun, OrdinaryLevelsPlayTheRunAndItsGatesAndFinishFollowThePower) {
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

// The players tools/balance measures with: a fixed skill that buys nothing plays the same run on
// every fresh save of the same seed, and stops, done, before the level past its last.
TEST(AppRun, AFixedPlayerPlaysTheSameRunEveryTimeAndStopsAfterItsLastLevel) {
  std::vector<std::string> lines[2];
  for (auto& run : lines) {
    TempDir save;
    const RunResult r = Pitmaw(
        "--headless --bot --seed 4 --skill 0.5 --no-upgrades --no-offers --revives never "
        "--until-level 4 --attempts 20 --save-dir " +
            save.path().string(),
        600);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("attempt ", 0) == 0) run.push_back(l);
    const std::vector<Attempt> attempts = Attempts(r.out);
    ASSERT_EQ(attempts.size(), run.size()) << r.out;
    ASSERT_FALSE(attempts.empty());
    EXPECT_LT(attempts.size(), 20u) << "stopped by --until-level, not by --attempts";
    EXPECT_EQ(attempts.back().level, 4) << r.out;
    for (const Attempt& a : attempts) EXPECT_LE(a.level, 4);
  }
  EXPECT_EQ(lines[0], lines[1]);
}

TEST(AppRun, AScriptStartsPlayAndQuits) {
  TempDir save;
  const auto script = save.path() / "start.txt";
  std::ofstream(script) << "# start level 0's play, steer a little, then stop\n"
                           "1.0 tap 540 1500\n1.6 tap 540 700\n2.5 joystick 0 1 1\n4 quit\n";
  const RunResult run =
      Pitmaw("--headless --script " + script.string() + " --save-dir " + save.path().string(), 120);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("scene 'GameScene'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" 0 errors"), std::string::npos) << run.out;
}

TEST(AppRun, APictureShowsTheSameMomentOnEveryRunAndEndsTheRun) {
  if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
    GTEST_SKIP() << "no DISPLAY: pictures need a window (scripts/test.sh starts Xvfb)";
  TempDir dir;
  std::string pictures[2];
  for (int i = 0; i < 2; ++i) {
    const auto save = dir.path() / ("save" + std::to_string(i));
    const auto picture = dir.path() / ("shot" + std::to_string(i) + ".png");
    // No --frames: the run ends by itself once the picture is written.
    const RunResult run = Pitmaw(
        "--bot --seed 3 --save-dir " + save.string() + " --screenshot " + picture.string() + " --at 5", 120);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::smatch time;
    ASSERT_TRUE(std::regex_search(run.out, time, std::regex(R"(([\d.]+) s of game time)"))) << run.out;
    EXPECT_NEAR(std::stod(time[1]), 5.0, 0.05) << "game time, not the wall clock's";
    std::ifstream in(picture, std::ios::binary);
    pictures[i].assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(pictures[i].empty()) << picture;
  }
  EXPECT_EQ(pictures[0], pictures[1]) << "the same options show the same moment";
}

TEST(AppRun, TheLevelEditorOpensInsteadOfTheGame) {
  TempDir save;
  const RunResult run =
      Pitmaw("--headless --level-editor 1 --frames 30 --save-dir " + save.path().string(), 120);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("scene 'LevelEditor"), std::string::npos) << run.out;
}

TEST(AppRun, BadOptionValuesAndScriptsExitNonZero) {
  TempDir save;
  const auto bad = save.path() / "bad.txt";
  std::ofstream(bad) << "1 wiggle 3 4\n";
  const std::string saveArg = " --save-dir " + save.path().string();
  EXPECT_EQ(Pitmaw("--headless --frames 5 --script " + bad.string() + saveArg, 60).exitCode, 2);
  EXPECT_EQ(Pitmaw("--headless --frames 5 --ads sometimes" + saveArg, 60).exitCode, 2);
  EXPECT_NE(Pitmaw("--headless --frames 5 --attempts 0" + saveArg, 60).exitCode, 0);
  // Input files that are not there: a script is bad input; a remote configuration is what an
  // offline device sees, so the defaults apply and the game runs.
  EXPECT_EQ(Pitmaw("--headless --frames 5 --script /nonexistent/script.txt" + saveArg, 60).exitCode, 2);
  EXPECT_EQ(Pitmaw("--headless --frames 5 --remote-config /nonexistent/remote.json" + saveArg, 60).exitCode,
            0);
  EXPECT_EQ(Pitmaw("--headless --frames 5 --frames x" + saveArg, 60).exitCode, 2);
  // The bot that runs out of frames before its attempts are played has failed.
  EXPECT_EQ(Pitmaw("--headless --bot --attempts 5 --frames 300" + saveArg, 120).exitCode, 3);
}

TEST(AppRun, ASecondGameOnTheSameSaveFolderSaysSoAndExits) {
  TempDir save;
  // The first game: a bot with more attempts than it gets time for, stopped at the end.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t first = fork();
  if (first == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(PITMAW_EXE, PITMAW_EXE, "--headless", "--bot", "--attempts", "1000", "--save-dir",
          save.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* firstOut = fdopen(out[0], "r");
  char line[512];
  ASSERT_NE(fgets(line, sizeof line, firstOut), nullptr) << "the first game played no attempt";

  const std::string command =
      "timeout 60 " PITMAW_EXE " --headless --frames 5 --save-dir " + save.path().string() + " 2>&1";
  FILE* second = popen(command.c_str(), "r");
  ASSERT_NE(second, nullptr);
  std::string text;
  while (fgets(line, sizeof line, second)) text += line;
  const int status = pclose(second);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 4) << text;
  EXPECT_NE(text.find("another game is running on the save folder"), std::string::npos) << text;

  int firstStatus = 0;
  EXPECT_EQ(waitpid(first, &firstStatus, WNOHANG), 0) << "the first game plays on, undisturbed";
  kill(first, SIGKILL);
  waitpid(first, &firstStatus, 0);
  fclose(firstOut);
}

TEST(AppRun, OfflineTheBotAnswersTheReconnectPopupAndPlays) {
  TempDir save;
  const RunResult run =
      Pitmaw("--headless --bot --attempts 2 --seed 7 --offline --save-dir " + save.path().string(), 120);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Attempts(run.out).size(), 2u) << run.out;
}

}  // namespace
