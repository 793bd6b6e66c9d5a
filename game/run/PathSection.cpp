/*
 * Turns some of a section's enemies immune.
 */
#include "game/run/PathSection.h"

#include "game/foundation/Utils.h"
#include "game/run/EnemyStickman.h"

namespace pitmaw {

void PathSection::MakeImmune() {
  const size_t half = immuneEnemies.size() / 2;
  for (size_t i = 0; i < immuneEnemies.size(); ++i) {
    EnemyStickman* enemy = immuneEnemies[i];
    if (!enemy) continue;
    // With 5 entries half is 2: indexes 0 to 2 for certain, 3 and 4 by chance.
    if (i <= half || Utils::HasPercentChance(50)) enemy->isImmune = true;
  }
}

}  // namespace pitmaw
