/*
 * Reads the meter's angles and multiplier tables from JSON, all or nothing. Numbers checks one
 * array and logs its first fault; the loader takes the angles first, because their count is the
 * length each table must match. A failure at any point returns the built-in defaults whole, so
 * angles from the file are never mixed with built-in multipliers.
 */
#include "game/rewards/RewardMultiplierTuning.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"

namespace pitmaw {

namespace {

constexpr double kMaxMultiplier = 1000;  // a meter paying more than this is a typing error
constexpr float kMaxAngle = 180;         // degrees either side of straight up

// The numbers of `key` in [min, max], or nullopt after logging the first bad one.
std::optional<std::vector<double>> Numbers(const engine::JsonReader& r, std::string_view key, double min,
                                           double max) {
  if (!r.Has(key)) {
    r.ReportField(key, "is missing");
    return std::nullopt;
  }
  const engine::JsonDocument& v = (*r.node())[std::string(key)];
  if (!v.is_array() || v.empty()) {
    r.ReportField(
        key, fmt::format("should be a non-empty array of numbers but is {}", engine::JsonReader::Excerpt(v)));
    return std::nullopt;
  }
  std::vector<double> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const engine::JsonDocument& e = v[i];
    // A non-number becomes NaN, for which both comparisons are false, so the negated test rejects
    // it together with values out of range. The bounds themselves pass: 0 and 1000 are valid
    // multipliers.
    const double d = e.is_number() ? e.get<double>() : std::nan("");
    if (!(d >= min && d <= max)) {
      r.ReportField(fmt::format("{}[{}]", key, i), fmt::format("should be a number in [{}, {}] but is {}",
                                                               min, max, engine::JsonReader::Excerpt(e)));
      return std::nullopt;
    }
    out.push_back(d);
  }
  return out;
}

}  // namespace

RewardMultiplierTuning LoadRewardMultiplierTuning(const std::string& path) {
  // Kept apart from the tuning being filled, so a fault in the third table does not let the first
  // two through.
  const RewardMultiplierTuning defaults;
  const auto doc = engine::Resources::LoadJson(path);
  const engine::JsonReader r(doc.get(), "data/" + path + ".json");
  if (!r.valid()) return defaults;

  const auto angles = Numbers(r, "waypointAngles", -kMaxAngle, kMaxAngle);
  if (!angles) return defaults;
  RewardMultiplierTuning t;
  t.waypointAngles.assign(angles->begin(), angles->end());
  // Pairs each key with the member of t it fills; the pointers hold only while t stays in place.
  struct Table {
    const char* key;
    std::vector<double>* values;
  } tables[] = {{"clockwise", &t.clockwise},
                {"counterClockwise", &t.counterClockwise},
                {"superClockwise", &t.superClockwise},
                {"superCounterClockwise", &t.superCounterClockwise}};
  for (const Table& table : tables) {
    auto values = Numbers(r, table.key, 0, kMaxMultiplier);
    if (!values) return defaults;
    // With five angles, a table of four or six entries rejects the whole file.
    if (values->size() != angles->size()) {
      r.ReportField(table.key, fmt::format("has {} entries for {} waypoints; one per waypoint is needed",
                                           values->size(), angles->size()));
      return defaults;
    }
    *table.values = std::move(*values);
  }
  return t;
}

}  // namespace pitmaw
