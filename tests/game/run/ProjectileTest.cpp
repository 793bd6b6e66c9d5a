// The pooled projectiles: one template per kind under its pool name, the boss fight's flight
// (WeaponTrail) with its impact, Despawn once per spawn, and trails wiped on reuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Prefab.h"
#include "game/run/Projectiles.h"
#include "game/run/ResetTrail.h"
#include "game/run/RunLayers.h"
#include "game/run/WeaponTrail.h"
#include "tests/game/run/RunFixture.h"

namespace pitmaw::testing {
namespace {

using engine::GameObject;
using engine::ObjectPool;
using engine::Vector3;

// These tests follow a projectile through its cycle: the pool hands it out, Shoot sends it at a
// target, it strikes a tagged trigger or lands and shrinks, and after a delay it goes back to the
// pool. Giant supplies something to strike and Target only a point to aim at. Since the pool
// reuses instances, many checks are about state that must not leak from one spawn into the next,
// such as scale, hidden parts, pending calls and trail points. The two data tests at the end read
// the projectile file without flying anything.
class Projectiles : public RunTest {
 protected:
  // A static trigger tagged "EnemyGiant" at `at`, like the boss's.
  GameObject& Giant(const Vector3& at) {
    // The object gets no Rigidbody and is therefore static; the projectile brings the kinematic
    // body to the meeting. With a radius of 1.5, a giant at z 10 begins at z 8.5, so a shot aimed
    // at its centre enters the trigger before it lands.
    GameObject& go = engine::CreateGameObject("Giant");
    go.SetTag(std::string(kTagEnemyGiant));
    go.transform().SetPosition(at);
    auto& trigger = go.AddComponent<engine::SphereCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetRadius(1.5f);
    return go;
  }
  // It has neither collider nor tag, so a flight towards it ends without a hit unless a giant
  // stands in the way.
  GameObject& Target(const Vector3& at) {
    GameObject& go = engine::CreateGameObject("Target");
    go.transform().SetPosition(at);
    return go;
  }
  // The instance may be new or one used before. Tests that depend on reuse compare addresses to
  // make sure.
  WeaponTrail& Spawn(WeaponType type, const Vector3& at = Vector3(0, 1, 0)) {
    GameObject* go = ObjectPool::Get().Spawn(WeaponPoolTemplateName(type), at);
    EXPECT_NE(go, nullptr);
    return *go->GetComponent<WeaponTrail>();
  }
  // Counts the instances waiting in the pool: 0 while the only one is out, 1 once it is back. An
  // instance returned twice would show as 2.
  size_t Idle(WeaponType type) const { return ObjectPool::Get().IdleCount(WeaponPoolTemplateName(type)); }
};

TEST_F(Projectiles, EveryKindHasItsTemplateUnderItsPoolNameBuiltAsTheUsersExpect) {
  for (const auto& kind : kWeaponKinds) {
    SCOPED_TRACE(std::string(kind.poolTemplate));
    ASSERT_TRUE(engine::Prefabs::Has(kind.poolTemplate));
    GameObject* go = engine::Instantiate(kind.poolTemplate);
    ASSERT_NE(go, nullptr);
    const engine::Transform& t = go->transform();
    EXPECT_EQ(go->layer(), kLayerProjectile);
    // Children are found by index, so their order is part of the template: the flying part is 0
    // and, for explosive kinds, the explosion is 1. That additional effect is why those kinds need
    // one child more.
    ASSERT_GE(t.childCount(), kind.explosive ? 3 : 2);
    EXPECT_EQ(t.GetChild(0)->gameObject().name(), "Flying");
    EXPECT_TRUE(t.GetChild(0)->gameObject().activeSelf());
    if (kind.explosive) {
      EXPECT_EQ(t.GetChild(1)->gameObject().name(), "Explosion") << "child 1 is the explosion effect";
      EXPECT_FALSE(t.GetChild(1)->gameObject().activeSelf());
    }
    auto* flight = go->GetComponent<WeaponTrail>();
    ASSERT_NE(flight, nullptr);
    ASSERT_NE(flight->impactVFX, nullptr);
    EXPECT_FALSE(flight->impactVFX->activeSelf());
    auto* reset = go->GetComponent<ResetTrail>();
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->_trails.empty());
    auto* body = go->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    auto* hit = go->GetComponent<engine::SphereCollider>();
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isTrigger());
    // Both must be off, since either one being enabled makes the condition true.
    EXPECT_FALSE(body->enabled() || hit->enabled()) << "out of the simulation until a flight";
  }
  EXPECT_FALSE(engine::Prefabs::Has("ShotgunShells")) << "the analytics name is not a template";
  // The loop takes its names from the kind table and would follow a renaming there. These literals
  // pin the names themselves.
  EXPECT_TRUE(engine::Prefabs::Has("Shotgun"));
  EXPECT_TRUE(engine::Prefabs::Has("SMG"));
  EXPECT_TRUE(engine::Prefabs::Has("Jerrycan"));
}

TEST_F(Projectiles, AFlightThatHitsNothingShrinksAndReturnsToThePoolAboutTwoSecondsLater) {
  // Counted from the shot, the checks fall at 0.5 s in flight, 0.85 s landed, 1.35 s shrunk and
  // 2.4 s back in the pool.
  WeaponTrail& p = Spawn(WeaponType::Grenade);
  GameObject& target = Target({0, 1, 12});
  p.finalScale = Vector3(2);
  p.Shoot(&target.transform(), "", 1);
  EXPECT_EQ(p.targetID(), 1);
  EXPECT_TRUE(p.GetComponent<engine::SphereCollider>()->enabled()) << "a flight can strike";
  world.Step(0.5);
  EXPECT_TRUE(p.flying());
  EXPECT_GT(p.transform().position().z, 3) << "on its way";
  world.Step(0.35);  // the jump has ended
  EXPECT_NEAR(p.transform().position().z, 12, 0.1f);
  EXPECT_NEAR(p.transform().position().y, 1, 0.06f) << "at the target, within the random offset";
  world.Step(0.5);
  EXPECT_LT(p.transform().localScale().x, 0.05f) << "shrunk to nothing";
  EXPECT_TRUE(p.gameObject().activeSelf());
  // Shrunk but still active, it is not idle yet: the pool must not hand it out before its Despawn.
  EXPECT_EQ(Idle(WeaponType::Grenade), 0u);
  world.Step(0.8 + 0.25);  // Despawn, then the pool's 0.2 s
  EXPECT_TRUE(p.despawned());
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_EQ(Idle(WeaponType::Grenade), 1u) << "back in the pool, once";
  EXPECT_FALSE(p.GetComponent<engine::SphereCollider>()->enabled());
}

TEST_F(Projectiles, AnImpactOnAnEnemyGiantShowsTheEffectAtTheSceneRootAndDespawnsASecondLater) {
  Giant({0, 1, 10});
  GameObject& target = Target({0, 1, 10});
  WeaponTrail& p = Spawn(WeaponType::Bullet);
  p.impactScale = 3;
  GameObject* effect = p.impactVFX;
  p.Shoot(&target.transform(), "", 1);
  world.Step(1.0);
  ASSERT_TRUE(p.hit()) << "the trigger tagged EnemyGiant was struck";
  EXPECT_EQ(effect->transform().parent(), nullptr) << "detached to the scene root";
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_FLOAT_EQ(effect->transform().localScale().x, 3);
  EXPECT_FALSE(p.transform().GetChild(0)->gameObject().activeSelf()) << "the projectile hid itself";
  EXPECT_TRUE(p.gameObject().activeSelf());
  // The hit came before 1.0 s, so its Despawn falls before 2.0 s and the pool's 0.2 s end before
  // 2.2 s. This check is made at 2.3 s.
  world.Step(1.3);
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_EQ(Idle(WeaponType::Bullet), 1u);
  EXPECT_EQ(effect->transform().parent(), &p.transform()) << "the effect came back with its projectile";
  EXPECT_FALSE(effect->activeSelf());

  // A trigger of another tag is flown through.
  WeaponTrail& q = Spawn(WeaponType::Bullet);
  // A fresh instance would pass the next checks without any reset, so they prove something only if
  // this is the one that was hit.
  ASSERT_EQ(&q, &p) << "the same instance, reused";
  EXPECT_FALSE(q.hit());
  EXPECT_TRUE(q.transform().GetChild(0)->gameObject().activeSelf()) << "a new spawn shows its parts again";
  // The giant still stands in the path, but this shot asks for the tag "Boss", which the giant
  // does not carry.
  q.Shoot(&target.transform(), "Boss", 1);
  world.Step(1.0);
  EXPECT_FALSE(q.hit());
}

TEST_F(Projectiles, DespawnRunsOncePerSpawnWhateverAsksForItAndNothingStaleReachesTheNextSpawn) {
  GameObject& target = Target({0, 1, 12});
  WeaponTrail& p = Spawn(WeaponType::Pistol);
  p.Shoot(&target.transform(), "", 1);
  world.Step(1.0);  // landed, shrinking; its own Despawn is due at about 2.1 s
  // The two calls come within the same frame at 1.0 s. The pool takes the projectile back 0.2 s
  // later, ahead of the check at 1.3 s.
  p.Despawn();
  p.Despawn();
  world.Step(0.3);
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_EQ(Idle(WeaponType::Pistol), 1u) << "returned once";

  // The same instance goes out again at once; the first spawn's Despawn, due at about 2.1 s
  // and asked for twice besides, must not take it back.
  WeaponTrail& again = Spawn(WeaponType::Pistol);
  ASSERT_EQ(&again, &p);
  EXPECT_FALSE(again.despawned());
  EXPECT_FLOAT_EQ(again.transform().localScale().x, 1) << "the template's scale, not the last flight's";
  // The second spawn began at 1.3 s on the first shot's clock, so this step runs to 3.3 s, well
  // past the 2.1 s at which the old Despawn was due.
  world.Step(2.0);
  EXPECT_TRUE(again.gameObject().activeSelf()) << "nothing of the first spawn reached the second";
  EXPECT_EQ(Idle(WeaponType::Pistol), 0u);

  // Taken back by its user mid-flight: the flight's calls die with the spawn.
  again.Shoot(&target.transform(), "", 1);
  world.Step(0.3);
  // This goes straight to the pool instead of through the projectile's own Despawn, and it takes
  // effect without the 0.2 s wait: the Spawn two lines on already gets the same instance.
  ObjectPool::Get().Despawn(again.gameObject());
  EXPECT_TRUE(again.despawned()) << "a disabled projectile counts as despawned";
  WeaponTrail& third = Spawn(WeaponType::Pistol);
  ASSERT_EQ(&third, &p);
  // Long enough for anything still pending from the interrupted flight to show, as its Despawn
  // would have come about 1.8 s from here.
  world.Step(3.0);
  EXPECT_TRUE(third.gameObject().activeSelf()) << "an unshot spawn stays where it is";
  EXPECT_NEAR(third.transform().position().z, 0, 1e-4f);

  // The projectile is back in the pool by the time of the shot below, which has to be reported in
  // the log.
  third.Despawn();
  world.Step(0.3);
  third.Shoot(&target.transform(), "", 1);
  EXPECT_TRUE(world.log.Contains("Shoot after Despawn"));
}

TEST_F(Projectiles, AProjectileDisabledAfterAnImpactTakesItsEffectBackAndADestroyedOneTakesItAlong) {
  Giant({0, 1, 10});
  GameObject& target = Target({0, 1, 10});
  WeaponTrail& p = Spawn(WeaponType::Nuke);
  GameObject* effect = p.impactVFX;
  p.Shoot(&target.transform(), "", 1);
  world.Step(0.9);
  ASSERT_TRUE(p.hit());
  ASSERT_EQ(effect->transform().parent(), nullptr);
  // Switched off directly, with no Despawn call, so it is the disabling itself that must bring the
  // effect home.
  p.gameObject().SetActive(false);
  EXPECT_EQ(effect->transform().parent(), &p.transform());
  EXPECT_FALSE(effect->activeSelf());

  WeaponTrail& q = Spawn(WeaponType::Nuke, Vector3(0, 1, 0));
  // After the hit the effect sits at the scene root and is no child of the projectile, so
  // destroying the projectile's hierarchy alone would leave it behind. The Ref shows whether it
  // went too.
  engine::Ref<GameObject> qEffect(q.impactVFX);
  q.Shoot(&target.transform(), "", 1);
  world.Step(0.9);
  ASSERT_TRUE(q.hit());
  engine::Destroy(q.gameObject());
  // Destroy takes effect at the end of the frame, so one has to pass before the Ref is read.
  world.Frames(1);
  EXPECT_FALSE(qEffect) << "no effect is left behind at the scene root";
}

TEST_F(Projectiles, ASceneUnloadedWhileAnImpactEffectIsOutAtTheRootTearsDownCleanly) {
  // Both scenes are empty. Loading Arena and running a frame first makes it the scene that owns
  // everything created below, so the later load has something to tear down.
  engine::SceneManager::Get().Register("Arena", [](engine::Scene&) {});
  engine::SceneManager::Get().Register("Next", [](engine::Scene&) {});
  engine::SceneManager::Get().LoadScene("Arena");
  world.Frames(1);
  Giant({0, 1, 10});
  GameObject& target = Target({0, 1, 10});
  // Four grenades start at x 0, 0.2, 0.4 and 0.6, so several effects and their projectiles are
  // torn down together rather than a single pair.
  for (int i = 0; i < 4; ++i)
    Spawn(WeaponType::Grenade, Vector3(static_cast<float>(i) * 0.2f, 1, 0)).Shoot(&target.transform(), "", 1);
  world.Step(0.9);
  engine::SceneManager::Get().LoadScene("Next");
  // Getting through these frames is the real test, because the unload destroys projectiles and
  // detached effects that refer to each other. The name check only confirms that the change of
  // scene took place.
  world.Frames(2);
  EXPECT_EQ(engine::SceneManager::Get().activeScene().name(), "Next");
}

TEST_F(Projectiles, AReusedProjectileStartsWithoutATrailAndGetsItBackAFrameLater) {
  WeaponTrail& p = Spawn(WeaponType::Bullet);
  auto* reset = p.GetComponent<ResetTrail>();
  engine::TrailRenderer* trail = reset->_trails.front();
  // The lifetime that ResetTrail gives back to the trail after a wipe, read here so that the test
  // does not depend on the number in the data.
  const float life = reset->time;
  EXPECT_GT(life, 0);
  world.Frames(2);
  EXPECT_FLOAT_EQ(trail->time, life);
  // Moved by hand rather than shot, which leaves trail points far down the z axis. The next spawn
  // stays at z 0, so any point at z 1 or beyond would belong to the old use.
  p.transform().SetPosition({0, 1, 20});
  world.Frames(1);
  EXPECT_FALSE(trail->points().empty());

  ObjectPool::Get().Despawn(p.gameObject());
  WeaponTrail& again = Spawn(WeaponType::Bullet, Vector3(5, 1, 0));
  ASSERT_EQ(&again, &p);
  // A negative lifetime marks the wiped state. It lasts until the following frame restores the
  // normal value.
  EXPECT_LT(trail->time, 0) << "wiped as the pool hands it out";
  EXPECT_TRUE(trail->points().empty()) << "no streak from where the last use ended";
  world.Frames(1);
  EXPECT_FLOAT_EQ(trail->time, life);
  for (const auto& point : trail->points()) EXPECT_LT(point.position.z, 1) << "only points of the new flight";
}

TEST(ProjectileData, TheGamesFileDescribesEveryKindCleanly) {
  TestWorld world;
  const auto looks = LoadProjectileLooks();
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(world.log.Lines().empty()) << world.log.Lines().front();
  for (const auto& look : looks) {
    SCOPED_TRACE(std::string(WeaponTypeName(look.type)));
    // Compared in both directions: these two kinds must be tracers and no other kind may be.
    EXPECT_EQ(look.tracer, look.type == WeaponType::Pistol || look.type == WeaponType::Uzi);
    EXPECT_GT(look.hitRadius, 0.2f);
    if (WeaponKind(look.type).explosive) {
      // A blast may be slightly smaller than the impact effect, but not by a tenth or more: an
      // impact radius of 2 needs a blast above 1.8.
      EXPECT_GT(look.blastRadius, look.impactRadius * 0.9f);
    }
  }
}

TEST(ProjectileData, BadEntriesAreLoggedAndTheirKindsFlyWithTheDefaults) {
  TestWorld world;
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "run");
  // The first Bullet entry wins, so its scale stays 2 and the later 3 is only reported. Log paths
  // count from zero, which makes the Grenade entry projectiles[3].
  std::ofstream(dir.path() / "run" / "Projectiles.json") << R"({"projectiles": [
      {"kind": "Bullet", "modelScale": 2, "trail": {"width": 0.5}},
      {"kind": "Laser"},
      {"kind": "Bullet", "modelScale": 3},
      {"kind": "Grenade", "model": "rocket"}]})";
  const auto before = engine::Resources::DataRoot();
  engine::Resources::SetDataRoot(dir.path());
  const auto looks = LoadProjectileLooks();
  // Restored before any check, so that a failure cannot leave other tests reading from the
  // temporary folder.
  engine::Resources::SetDataRoot(before);
  EXPECT_FLOAT_EQ(looks[0].modelScale, 2);
  EXPECT_FLOAT_EQ(looks[0].trailWidth, 0.5f);
  EXPECT_TRUE(world.log.Contains("\"Laser\" is no weapon kind"));
  EXPECT_TRUE(world.log.Contains("Bullet is listed twice"));
  EXPECT_TRUE(world.log.Contains("projectiles[3].model"));
  EXPECT_TRUE(world.log.Contains("projectiles[3].blast")) << "an explosive kind without its blast";
  // Nuke stands for the kinds the file leaves out. Each kind has its own place in the result,
  // found through WeaponIndex, whatever the order of the file.
  EXPECT_TRUE(world.log.Contains("no projectile for Nuke"));
  EXPECT_FALSE(looks[static_cast<size_t>(WeaponIndex(WeaponType::Grenade))].tracer);
}

}  // namespace
}  // namespace pitmaw::testing
