#pragma once
// One section of the run path, built from the path section template: its floor, its gates in path
// order and the enemies that stand on it as part of the section. The run manager lays sections
// end to end after the fixed start of the path.
#include <vector>

#include "engine/scene/Component.h"

namespace pitmaw {

class EnemyStickman;
class Multiplier;

class PathSection final : public engine::Component {
 public:
  std::vector<EnemyStickman*> enemies;
  std::vector<EnemyStickman*> immuneEnemies;  // candidates for MakeImmune
  std::vector<Multiplier*> multipliers;       // the section's gates in path order

  // For the scene: the first half of immuneEnemies (index up to count / 2) becomes immune, each
  // later one with an even chance.
  void MakeImmune();
};

}  // namespace pitmaw
