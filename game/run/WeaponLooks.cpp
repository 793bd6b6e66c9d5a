/*
 * Turns a sprite set's JSON list into icon names whose positions stand for the weapon kinds.
 */
#include "game/run/WeaponLooks.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"

namespace pitmaw {

std::vector<std::string> LoadWeaponIcons(std::string_view spriteSetPath) {
  std::vector<std::string> icons;
  const std::string path(spriteSetPath);
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) return icons;  // reported by the load
  const engine::JsonReader root(doc.get(), "data/" + path + ".json");
  for (const engine::JsonReader& e : root.Array("sprites")) {
    if (e.node()->is_string()) {
      icons.push_back(e.node()->get<std::string>());
      continue;
    }
    engine::LogWarning("{}: '{}' should name an icon; that weapon's icon is left as it is", e.source(),
                       e.where());
    // The empty name keeps later icons in place: if the second entry is bad, the third still lands
    // at index 2.
    icons.emplace_back();
  }
  return icons;
}

}  // namespace pitmaw
