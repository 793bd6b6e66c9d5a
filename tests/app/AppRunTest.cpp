// Short runs of the built executable: a fixed player's repeatable run, a script, a picture, the
// level editor, the option values that are refused, a second game on the same save folder and
// an offline start. The bot's long runs are in BotRunsTest.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/AppRuns.h"
#include "tests/support/TestWorld.h"

namespace {

using pitmaw::testing::Attempt;
using pitmaw::testing::Attempts;
using pitmaw::testing::Pitmaw;
using pitmaw::testing::RunResult;
using pitmaw::testing::TempDir;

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
