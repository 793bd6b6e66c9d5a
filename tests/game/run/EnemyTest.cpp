// Enemy stickmen: killing and shattering (destroyed at the end of the frame, the break effect
// left behind), immunity, the look that follows it, and the group templates of the data.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "game/run/EnemyGroups.h"
#include "game/run/EnemyStickman.h"
#include "game/run/RunLayers.h"
#include "game/run/ShatterEffect.h"
#include "game/run/Stickman.h"
#include "tests/game/run/RunFixture.h"

namespace pitmaw::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// These tests put enemies into a world stepped by frames or seconds, then read the enemy's state
// beside its figure, its break effect and what a physics query finds. Place sets an enemy down and
// Reach looks for it as the run does, so a kill starts from a collider just as in play.
// Destruction waits for the end of the frame, so references to an enemy hold only until the next
// step after its kill, and the tests keep a Ref for anything they check later. The last test makes
// its own world, because it loads groups from a temporary data folder.
class Enemies : public RunTest {
 protected:
  // The half turn about y makes the enemy face -z. The scene owns the object, so the returned
  // reference dangles once the enemy has been destroyed.
  EnemyStickman& Place(std::string_view name, const Vector3& at) {
    GameObject* go = engine::Instantiate(name, at, engine::math::Euler({0, 180, 0}));
    EXPECT_NE(go, nullptr);
    return *go->GetComponent<EnemyStickman>();
  }
  // The runner's reach test: the enemy colliders in a box around `centre`.
  int Reach(const Vector3& centre, std::array<engine::Collider*, 16>& hits) {
    // The query fills the caller's array up to its size and returns how many entries it wrote, so
    // only the first n are meaningful. The layer mask keeps every other kind of collider out of
    // the count.
    return engine::Physics::OverlapBoxNonAlloc(centre, Vector3(2, 2, 2), hits.data(),
                                               static_cast<int>(hits.size()), engine::Quaternion(1, 0, 0, 0),
                                               engine::LayerBit(kLayerEnemy));
  }
};

TEST_F(Enemies, AKilledEnemyShattersAndIsDestroyedAtTheEndOfTheFrameWhileItsBreakEffectStays) {
  EnemyStickman& enemy = Place(kEnemyTemplate, {0, 0, 5});
  EnemyStickman& neighbour = Place(kEnemyTemplate, {0.8f, 0, 5});
  world.Frames(2);
  ASSERT_TRUE(enemy.isAlive) << "alive from the first frame";
  // The Ref turns false when the object is destroyed, which lets the test see the end of an enemy
  // that `enemy` may no longer be used to reach.
  engine::Ref<GameObject> object(&enemy.gameObject());
  // Fetched before the kill, because after the next frame there is no enemy left to ask for it.
  engine::Transform* effect = enemy.breakVfx;
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->gameObject().activeSelf()) << "hidden until it shatters";

  std::array<engine::Collider*, 16> hits{};
  const int n = Reach({0, 1, 5}, hits);
  // The two stand 0.8 apart inside the same box, so a count of 2 also means that each offers a
  // single collider.
  ASSERT_EQ(n, 2);
  // The runner's loop: every collider of the query, killed in turn, each read after the kills
  // before it. None is freed under the loop.
  int killed = 0;
  // The first pass kills both, and the second reads the same pointers again and skips both, so
  // `killed` stays at 2. Freeing an enemy inside Kill would break that second pass.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      auto* e = hits[static_cast<size_t>(i)]->GetComponent<EnemyStickman>();
      ASSERT_NE(e, nullptr);
      if (!e->isAlive) continue;
      e->Kill();
      ++killed;
    }
  EXPECT_EQ(killed, 2) << "a killed enemy reads as dead for the rest of the frame";
  EXPECT_TRUE(object) << "still there until the end of the frame";
  EXPECT_FALSE(enemy._impostor->activeSelf()) << "its figure is hidden";
  EXPECT_EQ(effect->parent(), nullptr) << "the break effect went to the scene root";
  EXPECT_TRUE(effect->gameObject().activeSelf());
  (void)neighbour;

  // From here on `enemy` and `neighbour` are gone. Only the Ref and the detached effect may be
  // used.
  world.Frames(1);
  EXPECT_FALSE(object) << "destroyed at the end of the frame";
  engine::Ref<GameObject> left(&effect->gameObject());
  ASSERT_TRUE(left) << "the break effect outlives its enemy";
  auto* shatter = left->GetComponent<ShatterEffect>();
  ASSERT_NE(shatter, nullptr);
  EXPECT_TRUE(shatter->scattered());
  world.Step(0.5);
  int flying = 0;
  // The enemy stood at z 5, so a piece counts only when it lies more than 0.2 behind that point.
  // Pieces that just drop on the spot are not counted.
  for (const auto& piece : shatter->pieces)
    if (piece.body->transform().position().z > 5.2f) ++flying;
  EXPECT_GE(flying, 4) << "the pieces fly away from the way the enemy faced (-z)";
  // The half second already stepped comes on top of the full scatter and fade times, which leaves
  // a margin for the effect to remove itself.
  world.Step(ShatterEffect::kScatterSeconds + ShatterEffect::kFadeSeconds);
  EXPECT_FALSE(left) << "faded and gone";
}

TEST_F(Enemies, AnImmuneEnemyKeepsItsFigureAndIsOfferedToKillOnEveryFrameInReach) {
  EnemyStickman& guard = Place(kImmuneEnemyTemplate, {0, 0, 5});
  world.Frames(2);
  std::array<engine::Collider*, 16> hits{};
  // The query is repeated on each frame, since the guard must keep its collider as well as its
  // life: a Kill that did nothing but switch the collider off would fail at frame 1.
  for (int frame = 0; frame < 5; ++frame) {
    const int n = Reach({0, 1, 5}, hits);
    ASSERT_EQ(n, 1) << "frame " << frame;
    auto* e = hits[0]->GetComponent<EnemyStickman>();
    ASSERT_TRUE(e->isAlive);
    e->Kill();
    world.Frames(1);
  }
  EXPECT_TRUE(guard.isAlive);
  EXPECT_FALSE(guard.shattered());
  EXPECT_TRUE(guard._impostor->activeSelf());
  EXPECT_FALSE(guard.breakVfx->gameObject().activeSelf());
}

TEST_F(Enemies, TheLookFollowsImmunitySetAtAnyTimeAndAShatterIsOncePerEnemy) {
  EnemyStickman& enemy = Place(kEnemyTemplate, {0, 0, 5});
  world.Frames(1);
  // Meshes are compared by address, which works because asking for the same look yields the same
  // mesh objects.
  const StickmanMeshes& plain = StickmanMeshesFor(StickmanLook::Enemy());
  const StickmanMeshes& immune = StickmanMeshesFor(StickmanLook::ImmuneEnemy());
  const auto head = static_cast<size_t>(StickmanBone::Head);
  EXPECT_EQ(enemy.figure->parts[head]->mesh(), plain.parts[head]);
  enemy.isImmune = true;  // as the run's path sections make some enemies immune
  // Setting the field changes no mesh by itself. The figure and the break pieces are checked after
  // a frame has passed.
  world.Frames(1);
  EXPECT_EQ(enemy.figure->parts[head]->mesh(), immune.parts[head]) << "the helmet shows";
  auto* effect = enemy.breakVfx->gameObject().GetComponent<ShatterEffect>();
  EXPECT_EQ(effect->pieces[0].renderer->mesh(), ShatterPieceMeshes(StickmanLook::ImmuneEnemy())[0])
      << "and its pieces would be steel too";
  enemy.Kill();
  EXPECT_TRUE(enemy.isAlive);

  // Immunity has to go first, as the Kill just above has shown that it blocks the death.
  enemy.isImmune = false;
  world.Frames(1);
  // All three calls fall within one frame, while the object still exists, so the repeats meet an
  // enemy that is already shattered. The frame at the end of the test then carries out its
  // destruction.
  enemy.ShatterTarget();
  enemy.ShatterTarget();
  enemy.Kill();
  EXPECT_TRUE(enemy.shattered());
  EXPECT_EQ(enemy.breakVfx->parent(), nullptr);
  world.Frames(1);
}

TEST_F(Enemies, KnockTargetStraightensTheFigureWithoutAGameManagerToPayAGem) {
  EnemyStickman& enemy = Place(kEnemyTemplate, {0, 0, 5});
  world.Frames(1);
  // Tilting the figure by hand gives the knock something to straighten. An upright figure would
  // pass even if KnockTarget did nothing.
  enemy._impostor->transform().SetLocalEulerAngles({0, 0, 30});
  enemy.KnockTarget();
  world.Step(0.1);
  EXPECT_LT(engine::math::Angle(enemy._impostor->transform().localRotation(), engine::Quaternion(1, 0, 0, 0)),
            0.01f);
  EXPECT_TRUE(enemy.isAlive) << "a knock is not a kill";
}

TEST_F(Enemies, TheDataGroupsHoldOneToSixEnemiesSomeImmuneAndBuildAsTemplates) {
  // Lines logged while the fixture was set up would otherwise count against the group file.
  world.log.Clear();
  const std::vector<EnemyGroupData> groups = LoadEnemyGroups();
  EXPECT_TRUE(world.log.Lines().empty()) << "the game's groups read cleanly";
  ASSERT_GE(groups.size(), 5u);
  int withImmune = 0;
  for (const EnemyGroupData& g : groups) {
    SCOPED_TRACE(g.name);
    EXPECT_GE(g.members.size(), 1u);
    EXPECT_LE(g.members.size(), 6u);
    withImmune += g.ImmuneCount() > 0 ? 1 : 0;
    EXPECT_LT(g.ImmuneCount(), static_cast<int>(g.members.size())) << "every group has someone to kill";
    for (const auto& m : g.members) EXPECT_LE(std::abs(m.position.x), 1.6f) << "inside the runner's reach";
    // Each group is built under the prefix followed by its name. The roots are left standing, so
    // the frame after the loop runs with all groups in the scene at once.
    GameObject* root = engine::Instantiate(std::string(kEnemyGroupPrefix) + g.name);
    ASSERT_NE(root, nullptr);
    auto* group = root->GetComponent<EnemyGroup>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->enemies.size(), g.members.size());
    // The built enemies keep the order of the data, so index i names the same member on both
    // sides.
    for (size_t i = 0; i < g.members.size(); ++i) {
      const EnemyStickman* e = group->enemies[i].Get();
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->isImmune, g.members[i].immune);
      EXPECT_EQ(e->gameObject().layer(), kLayerEnemy);
      const auto* reach = e->GetComponent<engine::Collider>();
      ASSERT_NE(reach, nullptr);
      EXPECT_EQ(reach->attachedRigidbody(), nullptr) << "standing enemies are static";
    }
  }
  EXPECT_GE(withImmune, 2);
  world.Frames(1);
}

TEST(EnemyData, BadGroupsAreLoggedAndSkipped) {
  TestWorld world;
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "run");
  // Of these four, Crowd is cut from eight members to six, the name with a space and the empty
  // group are dropped, and Solo stays with its scale of 9 replaced by 1. The stream is a
  // temporary, closed at the end of the statement, so the file is complete before it is loaded.
  std::ofstream(dir.path() / "run" / "EnemyGroups.json") << R"({"groups": [
      {"name": "Crowd", "members": [{}, {}, {}, {}, {}, {}, {}, {}]},
      {"name": "bad name", "members": [{}]},
      {"name": "Nobody", "members": []},
      {"name": "Solo", "members": [{"position": [0.5, 1], "immune": true, "scale": 9}]}]})";
  const auto before = engine::Resources::DataRoot();
  engine::Resources::SetDataRoot(dir.path());
  const auto groups = LoadEnemyGroups();
  // The data root is shared by the whole process. It is put back before the first ASSERT, which
  // could leave the test early and hand the temporary folder on to later tests.
  engine::Resources::SetDataRoot(before);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].members.size(), 6u);
  EXPECT_TRUE(world.log.Contains("more than 6 members"));
  EXPECT_TRUE(world.log.Contains("\"bad name\" is skipped"));
  EXPECT_TRUE(world.log.Contains("\"Nobody\" has no members"));
  EXPECT_EQ(groups[1].name, "Solo");
  EXPECT_EQ(groups[1].ImmuneCount(), 1);
  EXPECT_FLOAT_EQ(groups[1].members[0].scale, 1) << "out of range: the default";
}

}  // namespace
}  // namespace pitmaw::testing
