#pragma once
// Reading helpers shared by the level data loaders (LevelData.cpp) and the scene tuning loaders
// (SceneTuning.cpp). Internal to game/hole: nothing outside these two files includes it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"
#include "game/run/WeaponType.h"

namespace pitmaw::data_reading {

// The file a resource path is read from, as named in log lines.
inline std::string SourceName(std::string_view resourcePath) {
  return "data/" + std::string(resourcePath) + ".json";
}

inline std::string FieldPath(const engine::JsonReader& r, std::string_view key) {
  if (r.where().empty()) return std::string(key);
  return r.where() + "." + std::string(key);
}

// An element of a list that cannot be used is left out, and the line says so.
inline void ReportSkipped(const engine::JsonReader& r, std::string_view key, std::string_view problem) {
  engine::LogWarning("{}: field '{}' {}; the entry is skipped", r.source(), FieldPath(r, key), problem);
}
inline void ReportSkippedEntry(const engine::JsonReader& entry, std::string_view problem) {
  engine::LogWarning("{}: '{}' {}; the entry is skipped", entry.source(), entry.where(), problem);
}

// The elements of array field `key`, at most `limit` of them; the rest are left out and logged.
inline std::vector<engine::JsonReader> BoundedArray(const engine::JsonReader& r, std::string_view key,
                                                    size_t limit) {
  std::vector<engine::JsonReader> elements = r.Array(key);
  if (elements.size() > limit) {
    engine::LogWarning(
        "{}: field '{}' holds {} entries, more than the {} a level can use; the rest are left out",
        r.source(), FieldPath(r, key), elements.size(), limit);
    elements.resize(limit, engine::JsonReader(nullptr, r.source()));
  }
  return elements;
}

inline engine::Color OptionalColor(const engine::JsonReader& r, std::string_view key, engine::Color def) {
  return r.Has(key) ? r.Color(key, def) : def;
}

// "Bullet, ShotgunShell, ...": the weapon kinds a data file may name.
inline std::string WeaponNameList() {
  std::string out;
  for (const auto& k : kWeaponKinds) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

}  // namespace pitmaw::data_reading
