#pragma once
// The pieces of tools/balance apart from main(), so that tests run them on canned bot output:
// reading the bot's attempt lines, the level bands, and the tallies the report prints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitmaw::balance {

// One line of the bot, "attempt 3: level 2 (boss) power 61.0/60 win, coins +75, 31.2 s".
struct Attempt {
  int number = 0;
  int level = 0;
  std::string kind;  // level0, normal, bonus, boss
  double power = 0;
  int required = 0;
  bool win = false;

  // An attempt with a pass mark: not level 0, not a bonus level.
  [[nodiscard]] bool Judged() const { return (kind == "normal" || kind == "boss") && required > 0; }
};

[[nodiscard]] std::optional<Attempt> ParseAttemptLine(std::string_view line);
[[nodiscard]] std::vector<Attempt> ParseAttempts(std::string_view output);

// Levels first ... last, both included.
struct Band {
  int first = 1;
  int last = 1;
  [[nodiscard]] bool Contains(int level) const { return level >= first && level <= last; }
  [[nodiscard]] std::string Name() const;
};

// "1-5,6-10,11-20"; none (with `error` set) when a band is malformed, empty or starts below 1.
[[nodiscard]] std::optional<std::vector<Band>> ParseBands(std::string_view text, std::string& error);
// A bonus level has no pass mark: finishing it is its win (the level rules of the level manager).
[[nodiscard]] bool IsBonusLevel(int level);
// The levels of a band that have a pass mark.
[[nodiscard]] int JudgedLevelsIn(const Band& band);

// What the attempts of one kind of player at the levels of one band came to, over every run.
struct Tally {
  int levels = 0;      // levels with a pass mark the runs were to play
  int cleared = 0;     // of those, levels won in the end
  int firstTries = 0;  // first attempts at a level
  int firstWins = 0;
  int attempts = 0;  // every attempt at a level with a pass mark
  int wins = 0;
  std::vector<double> firstRatios;  // power / requirement of each first attempt
  std::vector<double> ratios;       // ... of every attempt

  // Adds one run that was to play `band` from its first level; attempts outside it are left out.
  void AddRun(const std::vector<Attempt>& attempts, const Band& band);
  void Add(const Tally& other);
};

// The value at quantile q (0 ... 1) of `values`, 0 when empty.
[[nodiscard]] double Quantile(std::vector<double> values, double q);
// "12/15 80%", or "-" when nothing was counted.
[[nodiscard]] std::string Share(int part, int whole);

}  // namespace pitmaw::balance
