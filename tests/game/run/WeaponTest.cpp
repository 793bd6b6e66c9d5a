// The weapon kinds' fixed values, the weapon templates' three looks and the sprite sets of their
// icons, and the weapon spawner that cannot build its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/render/MeshRenderer.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/LevelData.h"
#include "game/hole/Templates.h"
#include "game/run/Weapon.h"
#include "game/run/WeaponLooks.h"
#include "game/run/WeaponModels.h"
#include "game/run/WeaponSpawner.h"
#include "game/run/WeaponType.h"
#include "game/session/GameManager.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

// The expected values are written out here a second time, so a changed entry in the game's own
// table fails a row. Each row looks its kind up by type, which means the order of the rows does
// not matter.
TEST(WeaponKinds, TheTableSpellsEveryNameAsTheGameUsesIt) {
  // Pool and analytics names are separate columns because they can differ for one kind: Uzi is SMG
  // in the pool but Uzi in analytics, and ShotgunShell is Shotgun and ShotgunShells.
  struct Row {
    WeaponType type;
    const char* pool;
    const char* analytics;
    int perStep;
    bool each;
    bool explosive;
    int bossLow, bossHigh;
  };
  const Row rows[] = {
      {WeaponType::Bullet, "Bullet", "Bullet", 9, true, false, 8, 10},
      {WeaponType::ShotgunShell, "Shotgun", "ShotgunShells", 8, true, false, 6, 8},
      {WeaponType::Shuriken, "Shuriken", "Shuriken", 2, false, false, 5, 7},
      {WeaponType::Grenade, "Grenade", "Grenade", 2, false, true, 2, 2},
      {WeaponType::CherryBomb, "CherryBomb", "CherryBomb", 1, false, true, 2, 2},
      {WeaponType::Pistol, "Pistol", "Pistol", 1, false, false, 3, 3},
      {WeaponType::Landmine, "Landmine", "Landmine", 1, false, true, 2, 2},
      {WeaponType::Uzi, "SMG", "Uzi", 1, false, false, 2, 2},
      {WeaponType::JerryCan, "Jerrycan", "JerryCan", 1, false, true, 1, 1},
      {WeaponType::C4, "C4", "C4", 1, false, true, 1, 1},
      {WeaponType::Nuke, "Nuke", "Nuke", 1, false, true, 1, 1},
  };
  for (const Row& r : rows) {
    const WeaponKindInfo& k = WeaponKind(r.type);
    SCOPED_TRACE(std::string(k.name));
    EXPECT_EQ(k.poolTemplate, r.pool);
    EXPECT_EQ(k.analyticsName, r.analytics);
    EXPECT_EQ(k.runWeaponsPerStep, r.perStep);
    EXPECT_EQ(k.runProjectileEach, r.each);
    EXPECT_EQ(k.explosive, r.explosive);
    EXPECT_EQ(k.bossProjectilesLow, r.bossLow);
    EXPECT_EQ(k.bossProjectilesHigh, r.bossHigh);
    // Levels count from one and indices from zero, so the kind at index 0 is level 1. The next
    // check takes the level back to the type.
    EXPECT_EQ(WeaponLevel(r.type), WeaponIndex(r.type) + 1);
    EXPECT_EQ(WeaponTypeFromLevel(WeaponLevel(r.type)), r.type);
  }
  // The eleven kinds take levels 1 to 11. The values just outside, 0 and 12, must give an empty
  // result and not the nearest kind.
  EXPECT_FALSE(WeaponTypeFromLevel(0));
  EXPECT_FALSE(WeaponTypeFromLevel(12));
}

TEST(WeaponTemplates, EveryWeaponHasItsDefaultRealisticAndCrazyLookEachWithItsPerk) {
  TestWorld world;
  for (const auto& kind : kWeaponKinds) {
    SCOPED_TRACE(std::string(kind.name));
    const ObjectTemplate t = LoadTemplate("Weapon_" + std::string(kind.name));
    // Both checks must stop the test, because the lines below read through t.weapon.
    ASSERT_TRUE(t.loaded);
    ASSERT_TRUE(t.weapon);
    const auto& skins = t.weapon->skins;
    // The fixed indices 0, 1 and 2 below depend on this size.
    ASSERT_EQ(skins.size(), static_cast<size_t>(kWeaponLookCount));
    for (int look = 0; look < kWeaponLookCount; ++look)
      EXPECT_EQ(skins[static_cast<size_t>(look)].name, kWeaponLookNames[static_cast<size_t>(look)]);
    EXPECT_EQ(skins[0].powerPerk, 0) << "the default look adds nothing";
    // Together with the next line this asks for a strict rise from the default's 0, so two looks
    // with equal perks fail.
    EXPECT_GT(skins[1].powerPerk, 0);
    EXPECT_GT(skins[2].powerPerk, skins[1].powerPerk) << "the crazy look is the strongest";
    for (const auto& s : skins) EXPECT_GE(s.parts.size(), 3u) << s.name << " is a model of its own";
  }
  // Searches for the path prefix, so a log line naming any weapon template file fails the test,
  // whichever kind it came from.
  EXPECT_FALSE(world.log.Contains("data/templates/Weapon_")) << "the weapon templates read cleanly";
}

TEST(WeaponModels, EachLookIsItsOwnSharedModelAndABuiltOneFitsTheSizeAsked) {
  TestWorld world;
  for (const auto& kind : kWeaponKinds) {
    SCOPED_TRACE(std::string(kind.name));
    const auto plain = WeaponModelMesh(kind.type, 0);
    // Without this stop, two null results would count as the same shared mesh in the next check.
    ASSERT_NE(plain, nullptr);
    // Compares pointers, not geometry: a second request must hand back the very same mesh object.
    EXPECT_EQ(WeaponModelMesh(kind.type, 0), plain) << "baked once";
    EXPECT_NE(WeaponModelMesh(kind.type, 1), plain);
    EXPECT_NE(WeaponModelMesh(kind.type, 2), WeaponModelMesh(kind.type, 1));
    // Look 7 lies beyond the last look, index 2, and must fall back to look 0 instead of reading
    // past the looks.
    EXPECT_EQ(WeaponModelMesh(kind.type, 7), plain) << "an unknown look is the default";
  }
  engine::GameObject& hand = engine::CreateGameObject("Hand");
  engine::GameObject& prop = BuildWeaponModel(WeaponType::Nuke, 2, &hand.transform(), 0.5f);
  EXPECT_EQ(prop.transform().parent(), &hand.transform());
  const auto* r = prop.GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  const auto& b = r->mesh()->bounds();
  const float scale = r->transform().localScale().x;
  // Extents are half sizes, so twice the largest is the longest side in mesh units, and the scale
  // must bring it to the 0.5 asked for. With a largest extent of 0.8 the side is 1.6 and the scale
  // has to be 0.3125.
  EXPECT_NEAR(2 * std::max({b.extents.x, b.extents.y, b.extents.z}) * scale, 0.5f, 1e-4f);
  // Takes the middle of the mesh bounds into world space. It lands on the prop's position only if
  // the renderer's object is shifted to cancel any offset of the mesh from its own origin.
  EXPECT_LT(glm::length(r->transform().TransformPoint(b.center) - prop.transform().position()), 1e-4f)
      << "centred on its object";
}

// The three sets of weapon icons: one sprite per kind, in kind order, each an icon of the
// interface's atlas.
TEST(WeaponSpriteSets, EachSetNamesOneExistingIconPerKind) {
  TestWorld world;
  // Lives outside the loop, so a name repeated in another set is caught as well as one repeated
  // within a set.
  std::set<std::string> all;
  for (std::string_view set : kWeaponSpriteSets) {
    SCOPED_TRACE(std::string(set));
    const auto doc = engine::Resources::LoadJson(set);
    ASSERT_NE(doc, nullptr);
    const engine::JsonReader r(doc.get(), std::string(set));
    const auto sprites = r.Array("sprites");
    // Also keeps the cast from i to WeaponType in the loop within the known kinds.
    ASSERT_EQ(sprites.size(), static_cast<size_t>(kWeaponTypeCount));
    for (size_t i = 0; i < sprites.size(); ++i) {
      // Reading a string from a node of another type would throw, so the type is checked first.
      ASSERT_TRUE(sprites[i].node()->is_string());
      const std::string name = sprites[i].node()->get<std::string>();
      // Only asks that the kind's name occurs somewhere in the icon's name, which leaves each set
      // free to add its own prefix or suffix.
      EXPECT_NE(name.find(WeaponTypeName(static_cast<WeaponType>(i))), std::string::npos)
          << name << " is at the place of " << WeaponTypeName(static_cast<WeaponType>(i));
      EXPECT_TRUE(std::filesystem::exists(engine::Resources::DataRoot() / "ui" / "icons" / (name + ".svg")))
          << name;
      EXPECT_TRUE(all.insert(name).second) << name << " is used twice";
    }
  }
  EXPECT_TRUE(world.log.Lines().empty());
}

// Gives each test a level object to hold spawners and a GameManager that is not yet the current
// one. The tests set GameManager::gm themselves to choose whether spawners find a manager.
class Spawners : public ::testing::Test {
 protected:
  Spawners() {
    RegisterTemplates();
    managers = &engine::CreateGameObject("Managers");
    managers->SetActive(false);
    gm = &managers->AddComponent<GameManager>();
    // Covers three cases: Bullet has a usable template, Grenade names one that is not registered,
    // and Nuke has no entry at all.
    GameManagerAccess::Tuning(*gm).weaponData = {{WeaponType::Bullet, "Weapon_Bullet"},
                                                 {WeaponType::Grenade, "Weapon_Missing"}};
  }
  // The pointer is static and outlives the test. This body runs before the members are destroyed,
  // so it is cleared while the world still exists.
  ~Spawners() override { GameManager::gm = nullptr; }
  // The type is assigned only after AddComponent returns. Callers therefore open a
  // ConstructionScope around this and look at the results once it has closed.
  WeaponSpawner& Spawner(WeaponType type, const engine::Vector3& at) {
    engine::GameObject& go = engine::CreateGameObject("Spawner", &level->transform());
    go.transform().SetPosition(at);
    auto& s = go.AddComponent<WeaponSpawner>();
    s.type = type;
    return s;
  }

  // Members are initialised in the order written, so the world must stay above level, whose
  // initialiser already creates an object. It is also destroyed last.
  TestWorld world;
  engine::GameObject* managers = nullptr;
  GameManager* gm = nullptr;
  engine::GameObject* level = &engine::CreateGameObject("Level");
};

TEST_F(Spawners, AKindThatCannotBeBuiltIsLoggedOnceAndNothingIsPlaced) {
  GameManager::gm = nullptr;
  {
    engine::ConstructionScope scope;
    (void)Spawner(WeaponType::Bullet, {0, 0, 0});
    (void)Spawner(WeaponType::Bullet, {1, 0, 0});
  }
  // Two spawners met the same problem, yet one line is expected.
  EXPECT_EQ(world.log.Count("no game manager yet"), 1u);

  // From here a manager can be found, so the spawners of the second scope get as far as looking up
  // their templates.
  GameManager::gm = gm;
  WeaponSpawner* bullet = nullptr;
  std::vector<WeaponSpawner*> others;
  {
    engine::ConstructionScope scope;
    bullet = &Spawner(WeaponType::Bullet, {2, 0, 0});
    for (int i = 0; i < 3; ++i)
      others.push_back(&Spawner(WeaponType::Grenade, {0, 0, static_cast<float>(i)}));
    others.push_back(&Spawner(WeaponType::Nuke, {5, 0, 0}));
    others.push_back(&Spawner(WeaponType::Nuke, {6, 0, 0}));
  }
  ASSERT_TRUE(bullet->spawned);
  EXPECT_NE(bullet->spawned->GetComponent<Weapon>(), nullptr);
  EXPECT_EQ(bullet->spawned->transform().parent(), &level->transform());
  EXPECT_NEAR(bullet->spawned->transform().position().x, 2, 1e-5f);
  for (WeaponSpawner* s : others) EXPECT_FALSE(s->spawned);
  EXPECT_EQ(world.log.Count("template 'Weapon_Missing' is not registered"), 1u) << "once for three spawners";
  EXPECT_EQ(world.log.Count("weaponData lists no template"), 1u) << "once for two spawners";
  EXPECT_FALSE(world.log.Contains("Instantiate: no template")) << "nothing was attempted";
  std::vector<Weapon*> weapons;
  level->GetComponentsInChildren(weapons, true);
  // Inactive objects are counted too. The two Bullet spawners of the first scope also sit under
  // this level, so a count of one shows they did not place anything later, once the manager was
  // set.
  EXPECT_EQ(weapons.size(), 1u);
}

}  // namespace
}  // namespace pitmaw::testing
