// Runs of the built executable for the app's tests: start it with options, read its attempt
// lines back, and look into the save folder it leaves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pitmaw::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
};

// The executable with `args`, its stdout, and its exit code; stopped by `timeout` if it hangs.
RunResult Pitmaw(const std::string& args, int timeoutSeconds);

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

// The attempt lines of a bot's run, in order; other lines are skipped.
std::vector<Attempt> Attempts(const std::string& out);

// The coin balance the save folder holds ("CoinsOwned"), read after the game has closed it.
int64_t SavedCoins(const std::filesystem::path& saveDir);

// The gates a losing run passes: the share of the power collected (truncated, of the
// requirement) of the measured path, in whole 10 m steps. The path of n gates measures 10 n + 3
// metres (a gate every 10 m, the end of the walk 3 m past the last step). The printed power has
// one decimal, so both integers it may stand for are accepted.
bool GatesFitThePower(const Attempt& a);

}  // namespace pitmaw::testing
