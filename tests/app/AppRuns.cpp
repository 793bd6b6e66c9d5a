/*
 * Runs the built executable through the shell and turns what it leaves into values a test can
 * compare. Pitmaw captures standard output and the exit code, Attempts parses that output into
 * records, and GatesFitThePower checks one such record. SavedCoins reads the balance from the save
 * folder instead.
 */
#include "tests/app/AppRuns.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/storage/Storage.h"
#include "engine/storage/TypedStore.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

RunResult Pitmaw(const std::string& args, int timeoutSeconds) {
  const std::string command =
      "timeout " + std::to_string(timeoutSeconds) + " " PITMAW_EXE " " + args + " 2>/dev/null";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  // A run that timeout stops shows as its exit code 124; -1 means the shell itself was ended by a
  // signal.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::vector<Attempt> Attempts(const std::string& out) {
  static const std::regex line(
      R"(attempt (\d+): level (\d+) \((level0|normal|bonus|boss)\) power ([\d.]+)/(\d+) (win|loss))"
      R"((, run (\d+)/(\d+) gates (finish|short))?(?:, boss (swallowed|not swallowed))?, )"
      R"(coins ([+-]\d+) \(reward (-?\d+)(, video|, no thanks)?\), [\d.]+ s)");
  std::vector<Attempt> result;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    // The whole line must match, so an attempt line in a changed format is skipped silently and
    // shows only in the count.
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

int64_t SavedCoins(const std::filesystem::path& saveDir) {
  pitmaw::testing::TestWorld world;
  engine::Storage::Open(saveDir);
  const std::optional<std::string> text = engine::Storage::Typed().GetString("CoinsOwned");
  engine::Storage::Close();
  return text ? std::stoll(*text) : 0;
}

bool GatesFitThePower(const Attempt& a) {
  for (double p : {a.power - 0.05, a.power + 0.05}) {
    // With power 13.0 of 100 and 8 gates the path is 83 m: 12.95 truncates to 12, 9.96 m and no
    // gate, while 13.05 gives 13, 10.79 m and one gate.
    const double share = std::clamp(std::floor(p) / a.required, 0.0, 1.0);
    int steps = 0;
    for (double d = 10; d <= share * (10.0 * a.gatesOnPath + 3); d += 10) ++steps;
    if (steps == a.gates) return true;
  }
  return false;
}

}  // namespace pitmaw::testing
