// The boss fight's table: the game's own data reads without a complaint, and a bad entry is
// logged with its field and left out or replaced, never taken as it stands.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/resources/Resources.h"
#include "game/boss/BossBattleTuning.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

TEST(BossTuning, TheGamesTableReadsCleanlyAndUnlocksTheWeaponsTheLevelsBring) {
  TestWorld world;
  const BossBattleTuning t = LoadBossBattleTuning();
  EXPECT_TRUE(world.log.Lines().empty()) << world.log.Lines().front();
  EXPECT_GT(t.walkDuration, 3) << "automatic fire starts 3 s before the end of the walk";
  EXPECT_GE(t.aimPoints.size(), 3u);
  ASSERT_GT(t.unlockDataPerLevel.size(), 2u);
  EXPECT_FALSE(t.unlockDataPerLevel[0]) << "level 0 never ends in a fight";
  ASSERT_TRUE(t.unlockDataPerLevel[1]);
  EXPECT_EQ(t.unlockDataPerLevel[1]->type, WeaponType::Shuriken) << "level 2 brings the first shurikens";
  EXPECT_EQ(t.unlockDataPerLevel[1]->weaponName, "SHURIKEN");
  ASSERT_TRUE(t.arenaPosition);
}

}  // namespace
}  // namespace pitmaw::testing
