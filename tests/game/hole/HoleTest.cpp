// The hole: size steps, scoring, swallowing, falling through, the magnet and skins.
#include "tests/game/hole/HoleFixture.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/economy/ShopManager.h"
#include "game/foundation/ABTestValues.h"

namespace pitmaw::testing {
namespace {

using engine::Vector3;

// The sum 10 + 7 = 17 passes the requirement of 16, so the hole moves to level 2 and takes the
// scale 0.12, with a power of 1 showing afterwards.
TEST_F(HoleTest, SizeUpDropsTheExcessAndTakesTheNextTableScale) {
  // upgradeRequirement[0] = 16 (12 scaled by a hole_progression of 1.4).
  testing::GameManagerAccess::State(*gm).upgradeRequirement[0] = 16;
  auto& pc = MakeHole();
  pc.SetPlayerPower(10);
  pc.AddScore(7, nullptr);
  EXPECT_FLOAT_EQ(pc.PlayerPower(), 1) << "power past the requirement is not carried over";
  EXPECT_EQ(pc.holeLevel, 2);
  EXPECT_FLOAT_EQ(pc.scale, 0.12f);
  // The scale field changes within AddScore, while visuals and the mover are checked only after
  // 0.2 s, the time given to the growth animation.
  world.Step(0.2);
  EXPECT_FLOAT_EQ(pc.visuals->localScale().x, 0.12f);
  EXPECT_FLOAT_EQ(pc._rbMover->transform().localScale().x, 0.12f);
}

// Six size-ups run in a row on one hole. Afterwards every quantity derived from the scale is
// compared with the final opening.
TEST_F(HoleTest, SizeStepsFollowTheTableThenGrowByTheStepWithABoostedZoom) {
  auto& pc = MakeHole();
  const float speed = pc.speed;
  // The first four values come from the table. After 0.35 the scale grows by a fixed 0.08: 0.35 +
  // 0.08 = 0.43, then 0.51.
  const float expected[] = {0.12f, 0.16f, 0.25f, 0.35f, 0.43f, 0.51f};
  for (float scale : expected) {
    const int level = pc.holeLevel;
    // Power is reset so that the requirement plus one is enough by itself in every round. The
    // table index is level - 1 because hole levels count from 1.
    pc.SetPlayerPower(0);
    pc.AddScore(static_cast<float>(gm->state().upgradeRequirement[static_cast<size_t>(level - 1)] + 1),
                nullptr);
    world.Step(0.2);
    EXPECT_EQ(pc.holeLevel, level + 1);
    EXPECT_NEAR(pc.scale, scale, 1e-5f) << "size-up " << level;
    EXPECT_NEAR(pc.visuals->localScale().x, scale, 1e-5f);
  }
  // Each size-up adds 0.1 to the speed, so six of them add 0.6.
  EXPECT_NEAR(pc.speed, speed + 0.6f, 1e-4f);
  // The swallow sphere and the pit follow the opening (metres): 20 x 0.51 = 10.2 m across.
  EXPECT_NEAR(pc.overlapSphereRadius, 10.2f / 2.3f, 1e-4f);
  // The detector's radius is half the opening, 10.2 / 2 = 5.1 m. Its centre lies one metre plus
  // that radius below, at -6.1, which keeps the top of the sphere at y = -1 however large the hole
  // grows.
  EXPECT_NEAR(pc.detector->radius(), 5.1f, 1e-4f);
  EXPECT_NEAR(pc.detector->center().y, -1 - 5.1f, 1e-4f);
  // This offset moves only slightly with size: 50 x 1.0051 = 50.255.
  EXPECT_NEAR(pc.colliders[0]->center().z, 50 * (1 + 0.51f / 100), 1e-3f);
}

// A hole level one past the table's size makes the size-up use playerHoleSizeUpThreshold instead
// of a table entry. The threshold then rises from 300 to 400 at level index 6, but only to 310 at
// index 7.
TEST_F(HoleTest, PastTheRequirementTableTheThresholdGrowsByTheLevelIndex) {
  struct Case {
    int levelIndex;
    float growth;
  };
  for (Case c : {Case{6, 100}, Case{7, 10}}) {
    auto& pc = MakeHole();
    levelManager->levelIndex = c.levelIndex;
    pc.holeLevel = static_cast<int>(gm->state().upgradeRequirement.size()) + 1;
    testing::GameManagerAccess::State(*gm).playerHoleSizeUpThreshold = 300;
    pc.SetPlayerPower(0);
    pc.AddScore(301, nullptr);
    EXPECT_FLOAT_EQ(gm->state().playerHoleSizeUpThreshold, 300 + c.growth) << "level index " << c.levelIndex;
    EXPECT_FLOAT_EQ(pc.PlayerPower(), 1);
    // Both cases share one world, so the old hole is destroyed and a frame is run before the next
    // one is made at the same spot.
    engine::Destroy(pc.gameObject());
    world.Frames(1);
  }
}

// The percentages are added before they are applied: 5 from the skin, 20 from the modifier and 10
// from the perk make 35 percent, so 10 becomes 13.5. Applied one after another they would give
// 13.86, which this test rejects.
TEST_F(HoleTest, AllThreePercentagesApplyToTheBaseAmount) {
  auto& pc = MakeHole();
  engine::GameObject& go = Place("Weapon_Pistol", Vector3(8, 0, 8));
  auto& weapon = *go.GetComponent<Weapon>();
  weapon.CollectibleScore = 10;
  weapon.skinPowerPerk = {0, 5};
  // Index 1 selects the second perk entry, the 5 percent.
  weapon._currentSkinIndex = 1;
  pc.powerPercentModifier = 20;
  pc.powerPerk = 10;
  pc.AddScore(10, &weapon);
  EXPECT_FLOAT_EQ(pc.TotalPower(), 13.5f);
  // Damage is also booked per weapon kind with all bonuses included. Weapon levels start at 1,
  // hence the index level - 1.
  EXPECT_FLOAT_EQ(gm->state().weaponWiseDamage[static_cast<size_t>(weapon.level - 1)], 13.5f);

  testing::GameManagerAccess::State(*gm).canCollectWeapons = false;
  pc.AddScore(10, &weapon);
  EXPECT_FLOAT_EQ(pc.TotalPower(), 13.5f) << "no power once collecting has stopped";
}

// Meeting the requirement exactly is enough: 4 of 5 leaves the flag down, and 4 + 1 = 5 raises it.
TEST_F(HoleTest, ReachingTheRequiredPowerMarksTheTargetOnce) {
  auto& pc = MakeHole();
  testing::GameManagerAccess::State(*gm).powerRequiredForThisLevel = 5;
  pc.AddScore(4, nullptr);
  EXPECT_FALSE(gm->state().targetPowerReached);
  pc.AddScore(1, nullptr);
  EXPECT_TRUE(gm->state().targetPowerReached);
}

TEST_F(HoleTest, TheSwallowQueryKeepsAtMostFiveHundredColliders) {
  auto& pc = MakeHole();
  pc.SetInitialScale(0.5f);  // a 10 m opening
  world.Frames(2);
  // The 600 pebbles form a grid of 25 by 24, spaced 0.1 m apart. Even the corners are only about
  // 1.7 m from the centre, so all of them lie within the query's reach of 10 / 2.3 = 4.3 m and
  // only the buffer can limit the count.
  for (int i = 0; i < 600; ++i) {
    engine::GameObject& go = engine::CreateGameObject("Pebble", &level->transform());
    go.SetLayer(kLayerProp);
    go.transform().SetLocalPosition(
        Vector3(0.1f * static_cast<float>(i % 25) - 1.2f, 0.05f, 0.1f * static_cast<float>(i / 25) - 1.2f));
    go.AddComponent<engine::BoxCollider>().SetSize(Vector3(0.05f));
    // Kinematic bodies do not fall, so all 600 are still there when the query runs after three
    // frames.
    go.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  }
  world.Frames(3);
  EXPECT_EQ(pc._nearbyCount, PlayerController::kQueryBufferSize);
  EXPECT_EQ(pc.victims.size(), static_cast<size_t>(PlayerController::kQueryBufferSize));
}

TEST_F(HoleTest, AWeaponOverTheOpeningFallsInAndIsCountedOnce) {
  auto& pc = MakeHole();
  Place("Weapon_Bullet", Vector3(12, 0, 12));  // stays: the level is not complete
  engine::GameObject& go = Place("Weapon_Bullet", Vector3(0.1f, 0, 0));
  auto& weapon = *go.GetComponent<Weapon>();
  engine::GameObject& prop = Place("Barrel", Vector3(6, 0, 6));
  const int propLayer = prop.layer();
  // Three seconds cover the whole chain: the swallow query finds the bullet, it drops through the
  // opening, touches the pit, is scored, and is then put away for battle.
  world.Step(3.0);

  ASSERT_EQ(pc.collectedWeapons.size(), 1u);
  EXPECT_EQ(pc.collectedWeapons[0], &weapon);
  EXPECT_FLOAT_EQ(pc.TotalPower(), static_cast<float>(weapon.CollectibleScore));
  EXPECT_EQ(gm->state().weaponsCount[0], 1);
  EXPECT_FALSE(go.activeSelf()) << "aligned for battle";
  EXPECT_EQ(levelManager->weapons.size(), 1u) << "removed from the remaining weapons";
  EXPECT_EQ(pc.collectedRbs.size(), 1u);
  EXPECT_EQ(go.tag(), std::string(kTagObject));
  EXPECT_EQ(prop.layer(), propLayer) << "objects out of reach keep their layer";
  EXPECT_NEAR(prop.transform().position().y, 0, 0.05f) << "and keep resting on the floor";

  // Touching the pit again counts nothing more.
  pc.OnTriggerEnter(*go.GetComponent<engine::Collider>());
  EXPECT_EQ(pc.collectedWeapons.size(), 1u);
  EXPECT_FLOAT_EQ(pc.TotalPower(), static_cast<float>(weapon.CollectibleScore));
}

TEST_F(HoleTest, AnObjectLeftBehindGoesBackToLayerSixAndIsNoLongerPulled) {
  auto& pc = MakeHole();
  pc.SetInitialScale(0.3f);  // a 6 m opening
  // The swallow sphere's radius is 6 / 2.3 = 2.61 m, so a crate at 2.2 m is inside it from the
  // first query on.
  engine::GameObject& box = Place("Crate", Vector3(2.2f, 0, 0));
  world.Frames(3);
  ASSERT_EQ(box.layer(), kLayerSwallowing);
  ASSERT_EQ(pc.victims.size(), 1u);
  // Jump the hole away (the mover and the hole together).
  pc._rbMover->transform().SetPosition(Vector3(-8, 0, 10));
  pc.transform().SetPosition(Vector3(-8, 0, 10));
  // The crate is now some 14 m away. Once the query no longer finds it, it must leave the victims
  // and get its layer back, or it would go on being treated as falling.
  world.Frames(3);
  EXPECT_EQ(box.layer(), kLayerProp);
  EXPECT_TRUE(pc.victims.empty());
}

TEST_F(HoleTest, TheMagnetPullsLevelObjectsButNotThoseBelowItsPoint) {
  auto& pc = MakeHole();
  pc.SetInitialScale(0.3f);
  world.Frames(2);
  // Just outside the swallow sphere (2.61 m) but inside the magnet's reach.
  engine::GameObject& near = Place("Weapon_Bullet", Vector3(2.65f, 0, 0));
  // This one is about as far away as the other but half a metre below the hole, so its height is
  // what keeps the magnet from taking it. Gravity is switched off so that it stays at that height.
  engine::GameObject& low = Place("Weapon_Bullet", Vector3(0, -0.5f, 2.65f));
  low.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  pc.EnableMagnet();
  world.Frames(2);
  auto* nearBody = near.GetComponent<engine::Rigidbody>();
  auto* lowBody = low.GetComponent<engine::Rigidbody>();
  EXPECT_NE(std::find(pc.magnetizedRbs.begin(), pc.magnetizedRbs.end(), nearBody), pc.magnetizedRbs.end());
  EXPECT_EQ(std::find(pc.magnetizedRbs.begin(), pc.magnetizedRbs.end(), lowBody), pc.magnetizedRbs.end());
  // The bullet lies on the positive x side of a hole at the origin, so being pulled shows as a
  // shrinking x.
  const float before = near.transform().position().x;
  world.Frames(30);
  EXPECT_LT(near.transform().position().x, before) << "pulled toward the hole";
  EXPECT_TRUE(pc.magnetVFX->activeSelf());

  pc.DisableMagnet();
  EXPECT_FALSE(pc.isMagnetActive);
  EXPECT_FALSE(pc.magnetVFX->activeSelf());
}

// A start size of 0.2 falls between the table's 0.16 (level 3) and 0.25 (level 4), so the hole
// counts as level 3. The speed is multiplied by hole_speed first, and the two steps of 0.1 are
// added after that. No frame is needed, as visuals take the size at once.
TEST_F(HoleTest, ALevelStartSizeOfPointTwoStartsAtHoleLevelThreeTwoStepsOut) {
  auto& pc = MakeHole();
  const float speed = pc.speed;
  pc.SetInitialScale(0.2f);
  EXPECT_EQ(pc.holeLevel, 3);
  EXPECT_NEAR(pc.speed, speed * ABTestValues{}.hole_speed + 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(pc.visuals->localScale().x, 0.2f);
}

TEST_F(HoleTest, SkinsComeFromHoleSkinsAndAMissingOneLogsAndFallsBack) {
  auto& pc = MakeHole();
  ASSERT_GE(pc.skins.size(), 2u);
  ASSERT_NE(pc.skins[0].spawnedSkin.Get(), nullptr) << "skin 0 is worn from the start";
  EXPECT_TRUE(pc.fillRing_default->activeSelf());

  // The skin shop decides what the hole wears: one owned card per skin, card 1 selected.
  auto& shop = managers->AddComponent<ShopManager>();
  // Cards are matched to skins by position, so one is added for each skin in the same order.
  for (size_t i = 0; i < pc.skins.size(); ++i) {
    auto& card = managers->AddComponent<ShopItem>();
    card.authoredData.UID = "Skin" + std::to_string(i);
    card.isOwnedFromStart = true;
    shop.shopItems.push_back(&card);
  }
  testing::GameManagerAccess::Managers(*gm).shopManager = &shop;
  shop.EnsureLoaded();
  // The selection is made after EnsureLoaded, so nothing that loading does can replace it.
  shop.activeItemIndex = 1;
  pc.InitPlayerSkin();
  // The frame lets the removal of the old skin finish, after which its handle reads null.
  world.Frames(1);
  ASSERT_NE(pc.skins[1].spawnedSkin.Get(), nullptr);
  EXPECT_EQ(pc.skins[0].spawnedSkin.Get(), nullptr) << "the old skin is taken off";
  EXPECT_FALSE(pc.fillRing_default->activeSelf());
  EXPECT_TRUE(pc.fillRing_skin->activeSelf());
  // The thin rim wears the skin's rim colour.
  const engine::Color rim = LoadHoleSkin(pc.skins[1].spawnPoint->gameObject().name()).rimColor;
  EXPECT_EQ(pc.fillRing_skin->GetComponent<engine::MeshRenderer>()->material()->color, rim);

  // A spawn point naming a skin that has no file.
  pc.skins[1].spawnPoint->gameObject().SetName("NoSuchSkin");
  world.log.Clear();
  pc.InitPlayerSkin();
  EXPECT_TRUE(world.log.Contains("NoSuchSkin")) << "the missing skin is named in the log";
  ASSERT_NE(pc.skins[1].spawnedSkin.Get(), nullptr) << "a plain rim is worn instead";

  // An index beyond the list is logged with its number, and the hole goes back to wearing skin 0.
  shop.activeItemIndex = 99;
  world.log.Clear();
  pc.InitPlayerSkin();
  EXPECT_TRUE(world.log.Contains("hole skin 99"));
  EXPECT_NE(pc.skins[0].spawnedSkin.Get(), nullptr);
}

TEST_F(HoleTest, EveryDataTemplateBuildsWithoutALogLine) {
  const auto names = DataTemplateNames();
  ASSERT_FALSE(names.empty());
  // The log is emptied here so that every line found at the end comes from building the templates
  // or from the hole's start-up.
  world.log.Clear();
  for (const auto& name : names) {
    engine::GameObject& go = Place(name, Vector3(0, 0, 5));
    EXPECT_NE(go.GetComponent<engine::Rigidbody>(), nullptr) << name;
    EXPECT_NE(go.GetComponent<engine::Collider>(), nullptr) << name;
    EXPECT_TRUE(IsLevelObjectLayer(go.layer())) << name;
    // Searching from position 0 only makes this a test for the prefix. Every weapon template also
    // needs exactly one perk entry for each skin.
    if (name.rfind("Weapon_", 0) == 0) {
      const Weapon* w = go.GetComponent<Weapon>();
      ASSERT_NE(w, nullptr) << name;
      EXPECT_FALSE(w->_skins.empty()) << name;
      EXPECT_EQ(w->skinPowerPerk.size(), w->_skins.size()) << name;
    }
  }
  MakeHole();
  // Two more frames run the placed objects' start-up code, which could log as well.
  world.Frames(2);
  std::string lines;
  for (const auto& line : world.log.Lines()) lines += "\n  " + line;
  EXPECT_TRUE(lines.empty()) << lines;
}

TEST(WeaponTest, SkinPerksAndSkinChoice) {
  TestWorld world;
  engine::GameObject& go = engine::CreateGameObject("W");
  auto& w = go.AddComponent<Weapon>();
  EXPECT_EQ(w.FetchSkinPowerPerk(), 0) << "no perks";
  w.skinPowerPerk = {0, 5, 10};
  // Index 7 is past a list of three, so the last perk, 10, is used instead of reading beyond the
  // end.
  w._currentSkinIndex = 7;
  EXPECT_EQ(w.FetchSkinPowerPerk(), 10) << "past the end: the last entry";
  for (int i = 0; i < 3; ++i) w._skins.push_back(&engine::CreateGameObject("S", &go.transform()));
  w.AssignSkin(1);
  EXPECT_TRUE(w._skins[1]->activeSelf());
  EXPECT_FALSE(w._skins[0]->activeSelf());
  w.AssignSkin(-1);
  EXPECT_TRUE(w._skins[1]->activeSelf()) << "-1 changes nothing visible";
  // With three skins, index 3 matches none of them, so all are switched off. That differs from -1,
  // which leaves the current skin showing.
  w.AssignSkin(3);
  for (auto* s : w._skins) EXPECT_FALSE(s->activeSelf()) << "the count hides every skin";
}

}  // namespace
}  // namespace pitmaw::testing
