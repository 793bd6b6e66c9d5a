#pragma once
// Enemy stickmen and the groups they stand in, as engine templates for the run manager to place:
//   "EnemyStickman", "EnemyStickman_Immune"   one enemy (figure, reach collider, break effect)
//   "EnemyGroup_<name>"                       a group of data/run/EnemyGroups.json: 1 to 6
//                                             enemies, some of them immune
// An enemy's object: layer kLayerEnemy, a static capsule the runner's reach test finds, the
// EnemyStickman, the figure (Stickman, its Rig being the enemy's _impostor) playing its idle loop,
// and the hidden break effect (breakVfx). A group's root carries an EnemyGroup listing them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace pitmaw {

class EnemyStickman;

inline constexpr std::string_view kEnemyTemplate = "EnemyStickman";
inline constexpr std::string_view kImmuneEnemyTemplate = "EnemyStickman_Immune";
inline constexpr std::string_view kEnemyGroupPrefix = "EnemyGroup_";

struct EnemyGroupMember {
  engine::Vector2 position{0};  // x, z in metres from the group's origin
  float yaw = 180;              // degrees; 180 faces the runner, who comes from -z
  bool immune = false;
  float scale = 1;
};

struct EnemyGroupData {
  std::string name;
  std::vector<EnemyGroupMember> members;  // 1 ... 6
  [[nodiscard]] int ImmuneCount() const;
};

// The groups of "run/EnemyGroups". Bad entries are logged and skipped; members beyond six are
// dropped with a log line.
[[nodiscard]] std::vector<EnemyGroupData> LoadEnemyGroups();

// The enemies of a placed group (those destroyed since read as empty).
class EnemyGroup final : public engine::Component {
 public:
  std::vector<engine::Ref<EnemyStickman>> enemies;

  [[nodiscard]] int AliveCount() const;
};

// Builds one enemy on `root` (its template's builder).
EnemyStickman& BuildEnemy(engine::GameObject& root, bool immune);

// Registers the enemy templates and one group template per entry of the data; returns the
// group templates' names in data order.
std::vector<std::string> RegisterEnemyTemplates();

}  // namespace pitmaw
