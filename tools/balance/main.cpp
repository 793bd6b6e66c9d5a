// balance: how hard the levels are. Plays the game's bot headless at fixed skills, several seeds,
// from fresh save folders, and prints per level band the share of first attempts won, of all
// attempts won, and the power collected per power required:
//
//   balance [--game PITMAW] [--seeds N] [--skills 0.4,0.6,0.8] [--bands 1-5,6-10,...] [--jobs N]
//           [--per-level] [--no-sweep]
//
// Every skill plays twice: "help" buys the upgrades its coins pay for and takes every revive;
// "no help" buys none and declines every revive. Neither takes a powerup or a trial skin, so the
// two differ by the upgrades and the revives alone. A run plays one band from its first level (a
// save that starts there) until the level after its last, or until it has had three attempts per
// level. The blind sweep drives the floor in lanes and never looks at a weapon; it plays one first
// attempt at every level of every band from a fresh save, once declining the revive, once
// taking it.
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "tools/balance/Balance.h"

namespace {

namespace fs = std::filesystem;
using pitmaw::balance::Attempt;
using pitmaw::balance::Band;
using pitmaw::balance::Tally;

struct Player {
  std::string name;
  std::string args;     // bot options
  bool single = false;  // one first attempt per level, each from a fresh save
};

struct Run {
  size_t player = 0;
  size_t band = 0;
  Band levels;  // what this run plays: the band, or one level of it
  int seed = 1;
  std::vector<Attempt> attempts;
  std::string problem;  // set when the game did not finish the run cleanly
};

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A save folder that starts at `level` past the first play, as a player who has got there with no
// coins, no upgrades and nothing unlocked; with `firstPlay`, a new player's empty folder instead.
fs::path FreshSave(int level, bool firstPlay) {
  std::string pattern = (fs::temp_directory_path() / "pitmaw-balance-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const fs::path dir = pattern;
  if (!firstPlay) {
    std::ofstream prefs(dir / "prefs.txt");
    prefs << "# pitmaw preferences 1\ni\tLevel0\t1\ni\tlevel\t" << level << "\n";
  }
  return dir;
}

void Play(const std::string& game, const Player& player, Run& run) {
  const fs::path save = FreshSave(run.levels.first, !player.single && run.levels.first == 1);
  if (save.empty()) {
    run.problem = "no save folder could be made";
    return;
  }
  // Three attempts per level with a pass mark, and one for each bonus level and the first play.
  const int attempts =
      3 * pitmaw::balance::JudgedLevelsIn(run.levels) + (run.levels.last - run.levels.first + 2);
  const std::string command =
      fmt::format("{} --headless --bot --seed {} --save-dir {} --until-level {} --attempts {} {} 2>/dev/null",
                  Quoted(game), run.seed, Quoted(save.string()), run.levels.last,
                  player.single ? 1 : attempts, player.args);
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      run.problem =
          fmt::format("exit status {} from: {}", WIFEXITED(status) ? WEXITSTATUS(status) : -1, command);
  } else {
    run.problem = "could not start: " + command;
  }
  run.attempts = pitmaw::balance::ParseAttempts(output);
  std::error_code ec;
  fs::remove_all(save, ec);
}

std::string Ratios(const std::vector<double>& r) {
  if (r.empty()) return "-";
  using pitmaw::balance::Quantile;
  return fmt::format("{:.2f} ({:.2f}-{:.2f})", Quantile(r, 0.5), Quantile(r, 0.1), Quantile(r, 0.9));
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = PITMAW_GAME_EXE;
  int seeds = 3;
  std::vector<float> skills{0.4f, 0.6f, 0.8f};
  std::string bandText = "1-5,6-10,11-20,21-40,41-60";
  int jobs = 4;
  bool perLevel = false;
  bool noSweep = false;
  CLI::App cli{"Plays the bot at fixed skills and prints how hard each band of levels is."};
  cli.add_option("--game", game, "The game's executable")->check(CLI::ExistingFile);
  cli.add_option("--seeds", seeds, "Runs per player and band, seeds 1 ... N")->check(CLI::Range(1, 100));
  cli.add_option("--skills", skills, "Bot skills, 0 ... 1")->delimiter(',')->check(CLI::Range(0.0f, 1.0f));
  cli.add_option("--bands", bandText, "Level bands, FIRST-LAST,...");
  cli.add_option("--jobs", jobs, "Games played at the same time")->check(CLI::Range(1, 64));
  cli.add_flag("--per-level", perLevel, "Also print every level's first attempts");
  cli.add_flag("--no-sweep", noSweep, "Leave out the blind sweep");
  CLI11_PARSE(cli, argc, argv);
  std::string error;
  const auto bands = pitmaw::balance::ParseBands(bandText, error);
  if (!bands) {
    std::fprintf(stderr, "balance: --bands %s: %s\n", bandText.c_str(), error.c_str());
    return 2;
  }

  std::vector<Player> players;
  for (float s : skills) {
    players.push_back(
        {fmt::format("skill {:.2f}, help", s), fmt::format("--skill {} --no-offers --revives always", s)});
    players.push_back({fmt::format("skill {:.2f}, no help", s),
                       fmt::format("--skill {} --no-offers --no-upgrades --revives never", s)});
  }
  if (!noSweep) {
    players.push_back({"blind sweep", "--sweep --no-offers --no-upgrades --revives never", true});
    players.push_back({"blind sweep, revive", "--sweep --no-offers --no-upgrades --revives always", true});
  }

  std::vector<Run> runs;
  for (size_t p = 0; p < players.size(); ++p)
    for (size_t b = 0; b < bands->size(); ++b)
      for (int seed = 1; seed <= seeds; ++seed) {
        const Band& band = (*bands)[b];
        if (!players[p].single) {
          runs.push_back({p, b, band, seed, {}, {}});
          continue;
        }
        for (int level = band.first; level <= band.last; ++level)
          if (!pitmaw::balance::IsBonusLevel(level)) runs.push_back({p, b, {level, level}, seed, {}, {}});
      }

  std::printf("balance: %zu games of %s, %d seed(s), %d at a time\n", runs.size(), game.c_str(), seeds, jobs);
  for (const Player& p : players)
    std::printf("  %-22s --bot %s%s\n", p.name.c_str(), p.args.c_str(),
                p.single ? "  (one first attempt per level)" : "");
  std::fflush(stdout);
  std::atomic<size_t> next{0};
  std::mutex printing;
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < runs.size();) {
        Play(game, players[runs[i].player], runs[i]);
        if (!runs[i].problem.empty()) {
          const std::lock_guard lock(printing);
          std::fprintf(stderr, "balance: %s\n", runs[i].problem.c_str());
        }
      }
    });
  for (auto& w : workers) w.join();

  // Player x band tallies, and per level for --per-level.
  std::vector<std::vector<Tally>> tallies(players.size(), std::vector<Tally>(bands->size()));
  std::vector<std::map<int, Tally>> byLevel(players.size());
  int problems = 0;
  for (const Run& run : runs) {
    problems += run.problem.empty() ? 0 : 1;
    tallies[run.player][run.band].AddRun(run.attempts, run.levels);
    for (int level = run.levels.first; level <= run.levels.last; ++level)
      if (!pitmaw::balance::IsBonusLevel(level))
        byLevel[run.player][level].AddRun(run.attempts, {level, level});
  }

  using pitmaw::balance::Share;
  std::printf("\n%-7s %-22s %-15s %-15s %-12s %-24s %-24s\n", "levels", "player", "first tries won",
              "attempts won", "cleared", "power/req, first tries", "power/req, all attempts");
  for (size_t b = 0; b < bands->size(); ++b) {
    for (size_t p = 0; p < players.size(); ++p) {
      const Tally& t = tallies[p][b];
      std::printf("%-7s %-22s %-15s %-15s %-12s %-24s %-24s\n", (*bands)[b].Name().c_str(),
                  players[p].name.c_str(), Share(t.firstWins, t.firstTries).c_str(),
                  Share(t.wins, t.attempts).c_str(), Share(t.cleared, t.levels).c_str(),
                  Ratios(t.firstRatios).c_str(), Ratios(t.ratios).c_str());
    }
    std::printf("\n");
  }
  std::printf("power/req: the median, and in brackets the 10th and 90th percentiles; 1.00 passes.\n");
  if (perLevel) {
    std::printf("\nFirst attempts per level (wins, and power/req of each seed):\n");
    for (size_t p = 0; p < players.size(); ++p) {
      std::printf("%s\n", players[p].name.c_str());
      for (const auto& [level, t] : byLevel[p]) {
        std::string ratios;
        for (double r : t.firstRatios) ratios += fmt::format(" {:.2f}", r);
        std::printf("  level %3d  %-10s%s\n", level, Share(t.firstWins, t.firstTries).c_str(),
                    ratios.c_str());
      }
    }
  }
  if (problems) std::printf("\nbalance: %d game(s) did not end cleanly (see above)\n", problems);
  return problems ? 1 : 0;
}
