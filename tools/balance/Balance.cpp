/*
 * Turns the printed output of a bot run into attempts and sums them up per level band. Text is
 * parsed line by line and anything that is not a complete attempt is dropped. A tally takes one
 * run and one band at a time, and tallies can be merged before shares and quantiles are drawn from
 * them.
 */
#include "tools/balance/Balance.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <fmt/format.h>

namespace pitmaw::balance {

std::optional<Attempt> ParseAttemptLine(std::string_view line) {
  const std::string text(line);
  Attempt a;
  char kind[16] = {};
  char outcome[8] = {};
  int consumed = 0;
  // The widths 15 and 7 leave room for the terminating zero in both buffers. %n is not counted in
  // the result, so six means all fields were read, and consumed stays 0 if the comma after the
  // outcome is missing. What follows that comma is ignored.
  if (std::sscanf(text.c_str(), "attempt %d: level %d (%15[a-z0-9]) power %lf/%d %7[a-z],%n", &a.number,
                  &a.level, kind, &a.power, &a.required, outcome, &consumed) != 6 ||
      consumed == 0)
    return std::nullopt;
  a.kind = kind;
  const std::string_view result(outcome);
  if (result != "win" && result != "loss") return std::nullopt;
  a.win = result == "win";
  return a;
}

std::vector<Attempt> ParseAttempts(std::string_view output) {
  std::vector<Attempt> attempts;
  std::istringstream in{std::string(output)};
  for (std::string line; std::getline(in, line);)
    if (auto a = ParseAttemptLine(line)) attempts.push_back(std::move(*a));
  return attempts;
}

std::string Band::Name() const {
  return first == last ? std::to_string(first) : fmt::format("{}-{}", first, last);
}

std::optional<std::vector<Band>> ParseBands(std::string_view text, std::string& error) {
  std::vector<Band> bands;
  auto number = [](std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Requiring the end of the text rejects input such as "5x", where from_chars alone would
    // succeed with 5.
    return ec == std::errc() && end == s.data() + s.size();
  };
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    Band band;
    const size_t dash = item.find('-');
    // A lone number sets both ends; the comma expression makes the assignment count as success
    // whatever its value.
    const bool ok =
        dash == std::string_view::npos
            ? number(item, band.first) && (band.last = band.first, true)
            : number(item.substr(0, dash), band.first) && number(item.substr(dash + 1), band.last);
    if (!ok || band.first < 1 || band.last < band.first) {
      error = fmt::format("band \"{}\" is not FIRST-LAST with 1 <= FIRST <= LAST", item);
      return std::nullopt;
    }
    bands.push_back(band);
  }
  if (bands.empty()) {
    error = "no band given";
    return std::nullopt;
  }
  return bands;
}

// Level 3, then multiples of 4 from 8 on; level 4 itself is not one.
bool IsBonusLevel(int level) { return level == 3 || (level >= 5 && level % 4 == 0); }

int JudgedLevelsIn(const Band& band) {
  int n = 0;
  for (int level = band.first; level <= band.last; ++level) n += IsBonusLevel(level) ? 0 : 1;
  return n;
}

void Tally::AddRun(const std::vector<Attempt>& run, const Band& band) {
  // The band's judged levels count even if the run never reached them, so cleared can be set
  // against all of them.
  levels += JudgedLevelsIn(band);
  // The list starts empty on each call, so first tries are counted per run.
  std::vector<int> seen;
  for (const Attempt& a : run) {
    if (!a.Judged() || !band.Contains(a.level)) continue;
    // The skip above leaves out bonus attempts, whose pass mark of 0 would be the divisor here.
    const double ratio = a.power / a.required;
    ++attempts;
    wins += a.win ? 1 : 0;
    ratios.push_back(ratio);
    if (std::find(seen.begin(), seen.end(), a.level) == seen.end()) {
      seen.push_back(a.level);
      ++firstTries;
      firstWins += a.win ? 1 : 0;
      firstRatios.push_back(ratio);
    }
    if (a.win) ++cleared;  // a won level is never played again in the same run
  }
}

void Tally::Add(const Tally& o) {
  levels += o.levels;
  cleared += o.cleared;
  firstTries += o.firstTries;
  firstWins += o.firstWins;
  attempts += o.attempts;
  wins += o.wins;
  firstRatios.insert(firstRatios.end(), o.firstRatios.begin(), o.firstRatios.end());
  ratios.insert(ratios.end(), o.ratios.begin(), o.ratios.end());
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Four values and q = 0.9 give position 2.7, so the result lies 70% of the way from the third
  // value to the fourth.
  const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  // At q = 1 there is no next value, so hi stays on the last one.
  const size_t hi = std::min(lo + 1, values.size() - 1);
  return values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo));
}

std::string Share(int part, int whole) {
  if (whole <= 0) return "-";
  return fmt::format("{}/{} {:.0f}%", part, whole, 100.0 * part / whole);
}

}  // namespace pitmaw::balance
