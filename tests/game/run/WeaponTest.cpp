// The weapon kinds' fixed values, the weapon templates' three looks and the sprite sets of their
// icons, and the weapon spawner that cannot build its kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/LevelData.h"
#include "game/hole/Templates.h"
#include "game/run/Weapon.h"
#include "game/run/WeaponSpawner.h"
#include "game/run/WeaponType.h"
#include "game/session/GameManager.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {
namespace {

TEST(WeaponKinds, TheTableSpellsEveryNameAsTheGameUsesIt) {
  struct Row {
    WeaponType type;
    const char* pool;
    const char* analytics;
    int perStep;
    bool explosive;
    int bossLow, bossHigh;
  };
  const Row rows[] = {
      {WeaponType::Bullet, "Bullet", "Bullet", 9, false, 8, 10},
      {WeaponType::ShotgunShell, "Shotgun", "ShotgunShells", 8, false, 6, 8},
      {WeaponType::Shuriken, "Shuriken", "Shuriken", 2, false, 5, 7},
      {WeaponType::Grenade, "Grenade", "Grenade", 2, true, 2, 2},
      {WeaponType::CherryBomb, "CherryBomb", "CherryBomb", 1, true, 2, 2},
      {WeaponType::Pistol, "Pistol", "Pistol", 1, false, 3, 3},
      {WeaponType::Landmine, "Landmine", "Landmine", 1, true, 2, 2},
      {WeaponType::Uzi, "SMG", "Uzi", 1, false, 2, 2},
      {WeaponType::JerryCan, "Jerrycan", "JerryCan", 1, true, 1, 1},
      {WeaponType::C4, "C4", "C4", 1, true, 1, 1},
      {WeaponType::Nuke, "Nuke", "Nuke", 1, true, 1, 1},
  };
  for (const Row& r : rows) {
    const WeaponKindInfo& k = WeaponKind(r.type);
    SCOPED_TRACE(std::string(k.name));
    EXPECT_EQ(k.poolTemplate, r.pool);
    EXPECT_EQ(k.analyticsName, r.analytics);
    EXPECT_EQ(k.runWeaponsPerStep, r.perStep);
    EXPECT_EQ(k.explosive, r.explosive);
    EXPECT_EQ(k.bossProjectilesLow, r.bossLow);
    EXPECT_EQ(k.bossProjectilesHigh, r.bossHigh);
    EXPECT_EQ(WeaponLevel(r.type), WeaponIndex(r.type) + 1);
    EXPECT_EQ(WeaponTypeFromLevel(WeaponLevel(r.type)), r.type);
  }
  EXPECT_FALSE(WeaponTypeFromLevel(0));
  EXPECT_FALSE(WeaponTypeFromLevel(12));
}

TEST(WeaponTemplates, EveryWeaponHasItsDefaultRealisticAndCrazyLookEachWithItsPerk) {
  TestWorld world;
  for (const auto& kind : kWeaponKinds) {
    SCOPED_TRACE(std::string(kind.name));
    const ObjectTemplate t = LoadTemplate("Weapon_" + std::string(kind.name));
    ASSERT_TRUE(t.loaded);
    ASSERT_TRUE(t.weapon);
    const auto& skins = t.weapon->skins;
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0].name, "Default");
    EXPECT_EQ(skins[1].name, "Realistic");
    EXPECT_EQ(skins[2].name, "Crazy");
    EXPECT_EQ(skins[0].powerPerk, 0) << "the default look adds nothing";
    EXPECT_GT(skins[1].powerPerk, 0);
    EXPECT_GT(skins[2].powerPerk, skins[1].powerPerk) << "the crazy look is the strongest";
    for (const auto& s : skins) EXPECT_GE(s.parts.size(), 3u) << s.name << " is a model of its own";
  }
  EXPECT_FALSE(world.log.Contains("data/templates/Weapon_")) << "the weapon templates read cleanly";
}

// The three sets of weapon icons: one sprite per kind, in kind order, each an icon of the
// interface's atlas.
TEST(WeaponSpriteSets, EachSetNamesOneExistingIconPerKind) {
  TestWorld world;
  std::set<std::string> all;
  for (const char* set : {"SpriteSets/SpriteSet_Weapons_Default", "SpriteSets/SpriteSet_Weapons_Realistic",
                          "SpriteSets/SpriteSet_Weapons_Crazy"}) {
    SCOPED_TRACE(set);
    const auto doc = engine::Resources::LoadJson(set);
    ASSERT_NE(doc, nullptr);
    const engine::JsonReader r(doc.get(), set);
    const auto sprites = r.Array("sprites");
    ASSERT_EQ(sprites.size(), static_cast<size_t>(kWeaponTypeCount));
    for (size_t i = 0; i < sprites.size(); ++i) {
      ASSERT_TRUE(sprites[i].node()->is_string());
      const std::string name = sprites[i].node()->get<std::string>();
      EXPECT_NE(name.find(WeaponTypeName(static_cast<WeaponType>(i))), std::string::npos)
          << name << " is at the place of " << WeaponTypeName(static_cast<WeaponType>(i));
      EXPECT_TRUE(std::filesystem::exists(engine::Resources::DataRoot() / "ui" / "icons" / (name + ".svg")))
          << name;
      EXPECT_TRUE(all.insert(name).second) << name << " is used twice";
    }
  }
  EXPECT_TRUE(world.log.Lines().empty());
}

class Spawners : public ::testing::Test {
 protected:
  Spawners() {
    RegisterTemplates();
    managers = &engine::CreateGameObject("Managers");
    managers->SetActive(false);
    gm = &managers->AddComponent<GameManager>();
    GameManagerAccess::Tuning(*gm).weaponData = {{WeaponType::Bullet, "Weapon_Bullet"},
                                                 {WeaponType::Grenade, "Weapon_Missing"}};
  }
  ~Spawners() override { GameManager::gm = nullptr; }
  WeaponSpawner& Spawner(WeaponType type, const engine::Vector3& at) {
    engine::GameObject& go = engine::CreateGameObject("Spawner", &level->transform());
    go.transform().SetPosition(at);
    auto& s = go.AddComponent<WeaponSpawner>();
    s.type = type;
    return s;
  }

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
  EXPECT_EQ(world.log.Count("no game manager yet"), 1u);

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
  EXPECT_EQ(weapons.size(), 1u);
}

}  // namespace
}  // namespace pitmaw::testing
