// Trigger and collision events: exactly one enter and one exit per pair, layer changes taking
// effect on the next step, and handlers that destroy or change things.
#include "tests/engine/physics/PhysicsFixture.h"

namespace pitmaw::testing {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

TEST_F(PhysicsTest, TriggerReportsOneEnterAndOneExitToBothSides) {
  auto& zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(2, 1, 2));
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& zoneEvents = zone.AddComponent<EventRecorder>();
  auto& ball = DynamicSphere("Ball", Vector3(0, 3, 0), 0.2f);
  auto& ballEvents = ball.AddComponent<EventRecorder>();
  Run(0.4);
  EXPECT_EQ(zoneEvents.events.size(), 0u) << "not there yet";
  Run(2.0);  // falls through the zone and on
  // Fatal on purpose: the checks below index events[0] and events[1], which would read past the
  // end of the vector if an event were absent.
  ASSERT_EQ(zoneEvents.events.size(), 2u);
  EXPECT_EQ(zoneEvents.events[0].kind, "TriggerEnter");
  EXPECT_EQ(zoneEvents.events[0].otherName, "Ball");
  EXPECT_EQ(zoneEvents.events[1].kind, "TriggerExit");
  EXPECT_EQ(ballEvents.Count("TriggerEnter", "Zone"), 1);
  EXPECT_EQ(ballEvents.Count("TriggerExit", "Zone"), 1);
  EXPECT_EQ(zoneEvents.Count("CollisionEnter"), 0) << "a trigger does not collide";
}

// The box starts at y 0.5, already inside the zone that spans 0 to 1, and settles at about 0.15,
// still inside. The one enter thus comes from starting there, and no exit is due however long the
// box sleeps.
TEST_F(PhysicsTest, BodySleepingInsideATriggerStaysInsideAndDisablingReportsNoExit) {
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& zone = StaticBox("Zone", Vector3(0, 0.5f, 0), Vector3(2, 1, 2));
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& zoneEvents = zone.AddComponent<EventRecorder>();
  auto& box = DynamicBox("Box", Vector3(0, 0.5f, 0));
  Run(4.0);
  // The exit check below only says something about sleeping bodies if the box really is asleep by
  // now, so the test stops here otherwise.
  ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(zoneEvents.Count("TriggerEnter"), 1);
  EXPECT_EQ(zoneEvents.Count("TriggerExit"), 0) << "sleeping is not leaving";
  zone.GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Run(0.2);
  EXPECT_EQ(zoneEvents.Count("TriggerExit"), 0);
  zone.GetComponent<engine::BoxCollider>()->SetEnabled(true);
  Run(0.2);
  // The recorder keeps its events for the whole test, so 2 means the enter from the start plus one
  // more after the collider came back.
  EXPECT_EQ(zoneEvents.Count("TriggerEnter"), 2) << "re-enabled around a sleeping body";
}

TEST_F(PhysicsTest, CollisionEventsCarryTheOtherColliderContactsAndImpactVelocity) {
  auto& floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& floorEvents = floor.AddComponent<EventRecorder>();
  auto& ball = DynamicSphere("Ball", Vector3(0, 1.25f, 0));  // falls 1 m
  auto& ballEvents = ball.AddComponent<EventRecorder>();
  Run(1.5);
  ASSERT_EQ(ballEvents.Count("CollisionEnter", "Floor"), 1);
  EXPECT_EQ(floorEvents.Count("CollisionEnter", "Ball"), 1);
  const engine::Collision& hit = ballEvents.lastCollision;
  EXPECT_EQ(hit.collider, floor.GetComponent<engine::BoxCollider>());
  // The floor has a collider but no Rigidbody, so the ball's side sees null here, while the
  // floor's side gets the ball's body.
  EXPECT_EQ(hit.rigidbody, nullptr);
  // GetContact(0) below needs at least one contact, hence the fatal check.
  ASSERT_GE(hit.contactCount, 1);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3f) << "from the floor towards the ball";
  EXPECT_NEAR(hit.GetContact(0).point.y, 0, 0.03f);
  EXPECT_NEAR(hit.relativeVelocity.y, 4.4f, 0.3f) << "sqrt(2 g h) for 1 m, seen from the ball";
  EXPECT_NEAR(floorEvents.lastCollision.relativeVelocity.y, -4.4f, 0.3f);
  EXPECT_EQ(floorEvents.lastCollision.rigidbody, ball.GetComponent<Rigidbody>());
  EXPECT_NEAR(floorEvents.lastCollision.GetContact(0).normal.y, -1, 1e-3f);
  Run(2.0);
  EXPECT_EQ(ballEvents.Count("CollisionEnter"), 1) << "resting is one long contact";
  EXPECT_EQ(ballEvents.Count("CollisionExit"), 0);
}

// Box and Other both rest on the floor on layer 6. Box is moved to layer 10, which ignores the
// floor, and must drop; Other ends up back on layer 6 and must stay until the matrix itself makes
// layers 6 and 8 ignore each other.
TEST_F(PhysicsTest, LayerChangeTakesEffectOnTheNextStep) {
  constexpr int kFloor = 8, kLevel = 6, kSwallowed = 10;
  engine::Physics::IgnoreLayerCollision(kFloor, kSwallowed);
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), kFloor);
  auto& box = DynamicBox("Box", Vector3(0, 0.15f, 0), 0.3f, kLevel);
  auto& events = box.AddComponent<EventRecorder>();
  auto& other = DynamicBox("Other", Vector3(3, 0.15f, 0), 0.3f, kLevel);
  Run(3.0);
  ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(events.Count("CollisionEnter", "Floor"), 1);

  // Changed and changed back before a step: nothing happens.
  other.SetLayer(kSwallowed);
  other.SetLayer(kLevel);
  box.SetLayer(kSwallowed);
  EXPECT_NEAR(box.transform().position().y, 0.15f, 0.01f) << "not before the step";
  // Stepped by hand so that exactly one physics step lies between the layer change and the check.
  // Frames run at 60 Hz and steps at 50 Hz, so a single frame could pass without any step.
  physics.FixedStep(0.02f);
  physics.AfterFixedStep();
  EXPECT_EQ(events.Count("CollisionExit", "Floor"), 1) << "the floor is filtered away at once";
  Run(1.0);
  EXPECT_LT(box.transform().position().y, -2)
      << "a sleeping body falls through once its layer ignores the floor";
  // Still 1 after a further second: falling away from the floor must not report the same exit
  // again.
  EXPECT_EQ(events.Count("CollisionExit", "Floor"), 1);
  EXPECT_NEAR(other.transform().position().y, 0.15f, 0.01f);

  // The matrix itself can change too.
  engine::Physics::IgnoreLayerCollision(kFloor, kLevel);
  // Other gets no call of its own here, neither a layer change nor a wake-up; the change of the
  // matrix alone has to make it fall.
  Run(1.0);
  EXPECT_LT(other.transform().position().y, -2);
}

// The balls start at the same height with the same radius, so they reach the zones' tops, 1.3 m
// below their undersides, in the same step. Their x positions, -4 to -2 and 2 to 4, keep three
// over each zone, which span -5 to -1 and 1 to 5.
TEST_F(PhysicsTest, DestroyingBodiesInsideEventsIsSafe) {
  // Six balls fall into two zones in the same step. The first zone eats every ball it meets;
  // the second destroys itself on its first visitor.
  auto& eater = StaticBox("Eater", Vector3(-3, 0, 0), Vector3(4, 1, 4));
  auto& shy = StaticBox("Shy", Vector3(3, 0, 0), Vector3(4, 1, 4));
  for (auto* zone : {&eater, &shy}) zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& eaterEvents = eater.AddComponent<EventRecorder>();
  auto& shyEvents = shy.AddComponent<EventRecorder>();
  eaterEvents.onTriggerEnter = [](engine::Collider& other) { engine::Destroy(other.gameObject()); };
  int shyHeard = 0;  // the recorder itself goes with the zone at the end of the frame
  shyEvents.onTriggerEnter = [&shy, &shyHeard](engine::Collider&) {
    ++shyHeard;
    engine::Destroy(shy);
  };
  // These pointers stay valid to the end of the test because nothing destroys the kept balls; only
  // the eaten balls and the shy zone go.
  std::vector<EventRecorder*> shyBalls;
  for (int i = 0; i < 3; ++i) {
    DynamicSphere("Eaten" + std::to_string(i), Vector3(-4 + static_cast<float>(i), 2, 0), 0.2f);
    auto& ball = DynamicSphere("Kept" + std::to_string(i), Vector3(2 + static_cast<float>(i), 2, 0), 0.2f);
    shyBalls.push_back(&ball.AddComponent<EventRecorder>());
  }
  Run(1.5);
  EXPECT_EQ(eaterEvents.Count("TriggerEnter"), 3) << "the eater hears every ball of the batch";
  EXPECT_EQ(eaterEvents.Count("TriggerExit"), 0) << "destroyed bodies report no exit";
  EXPECT_EQ(shyHeard, 1) << "a destroyed trigger hears no more of the batch";
  int keptHeard = 0;
  for (auto* rec : shyBalls) keptHeard += rec->Count("TriggerEnter");
  // Either side of the first pair may be told first. If the zone is told first and destroys
  // itself, the ball may hear nothing, so both 0 and 1 are accepted.
  EXPECT_LE(keptHeard, 1) << "only the pair delivered before the zone went";
  // Two zones and six balls make 8 bodies; three eaten balls and the shy zone are gone, which
  // leaves 4.
  EXPECT_EQ(physics.bodyCount(), 4) << "the eater and the three kept balls";
  EXPECT_EQ(engine::SceneManager::Get().activeScene().Find("Shy"), nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(engine::SceneManager::Get().activeScene().Find("Eaten" + std::to_string(i)), nullptr);
}

// Two things change while one contact is being delivered: the floor's first recorder destroys its
// second, and the ball's recorder disables the floor's collider. The enter must still reach the
// first recorder and the ball once each. The test relies on the floor's components being told in
// the order they were added, since otherwise the second would hear the event before it is
// destroyed.
TEST_F(PhysicsTest, ComponentDestroyedMidDeliveryIsSkipped) {
  auto& floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& first = floor.AddComponent<EventRecorder>();
  auto& second = floor.AddComponent<EventRecorder>();
  int secondHeard = 0;  // the recorder is deleted at the end of the frame
  first.onCollisionEnter = [&second](const engine::Collision&) { engine::Destroy(second); };
  second.onCollisionEnter = [&secondHeard](const engine::Collision&) { ++secondHeard; };
  auto& ball = DynamicSphere("Ball", Vector3(0, 0.5f, 0));
  auto& ballEvents = ball.AddComponent<EventRecorder>();
  // Seen from the ball, c.collider is the floor's box, so this takes away the ground the ball has
  // just touched.
  ballEvents.onCollisionEnter = [](const engine::Collision& c) { c.collider->SetEnabled(false); };
  Run(1.0);
  EXPECT_EQ(first.Count("CollisionEnter"), 1);
  EXPECT_EQ(secondHeard, 0);
  EXPECT_EQ(ballEvents.Count("CollisionEnter"), 1);
  EXPECT_EQ(ballEvents.Count("CollisionExit"), 0) << "the floor was disabled: no exit";
  EXPECT_LT(ball.transform().position().y, -0.5f) << "and the ball fell";
}

// The mover, 0.5 m wide, is driven to x 2, the centre of the wall, and then to x -2, the centre of
// the zone. It must pass into the wall without a collision event, and enter the zone once, from
// about x -1.25, where its left side reaches the zone's edge at -1.5.
TEST_F(PhysicsTest, KinematicBodiesMeetTriggersButNotStaticColliders) {
  StaticBox("Wall", Vector3(2, 0, 0), Vector3(1, 1, 1));
  auto& zone = StaticBox("Zone", Vector3(-2, 0, 0), Vector3(1, 1, 1));
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& mover = DynamicBox("Mover", Vector3(0, 0, 0), 0.5f);
  mover.GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto& events = mover.AddComponent<EventRecorder>();
  for (int i = 0; i <= 50; ++i) {
    mover.GetComponent<Rigidbody>()->MovePosition(Vector3(2.0f * static_cast<float>(i) / 50, 0, 0));
    Run(0.02);
  }
  // Twice the distance in twice the passes keeps the same 0.04 m per pass as the way out.
  for (int i = 0; i <= 100; ++i) {
    mover.GetComponent<Rigidbody>()->MovePosition(Vector3(2 - 4.0f * static_cast<float>(i) / 100, 0, 0));
    Run(0.02);
  }
  EXPECT_NEAR(mover.transform().position().x, -2, 1e-3f);
  EXPECT_EQ(events.Count("CollisionEnter"), 0);
  EXPECT_EQ(events.Count("TriggerEnter", "Zone"), 1);
}

// The box's near face is at x 0.6 and the sphere's radius is half its scale, so they touch from
// scale 1.2 upwards. Scale 1.1 gives 0.55 m and no event, 2.0 gives 1 m and an enter, 1.3 gives
// 0.65 m and still touches, and 1.0 gives 0.5 m and an exit.
TEST_F(PhysicsTest, ATriggerResizedInPlaceEntersOnceAndExitsWhenItNoLongerTouches) {
  // A projectile's trigger, growing and shrinking where it stands, against a box 0.6 m away.
  // Rows: the scale the sphere (radius 0.5 m) grows to, and the events by then.
  StaticBox("Target", Vector3(0.8f, 0, 0), Vector3(0.4f));
  GameObject& shot = Object("Shot", Vector3(0, 0, 0));
  shot.AddComponent<Rigidbody>().SetIsKinematic(true);
  shot.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
  auto& events = shot.AddComponent<EventRecorder>();
  struct Row {
    float scale;
    int enters, exits;
  };
  float scale = 1;
  // The order of the rows matters: each starts from the scale the last one reached, and its counts
  // are running totals. The last row shrinks the sphere to nothing, which must count as leaving.
  for (const Row& row : {Row{1.1f, 0, 0}, Row{2.0f, 1, 0}, Row{2.5f, 1, 0}, Row{1.3f, 1, 0}, Row{1.0f, 1, 1},
                         Row{2.0f, 2, 1}, Row{0.0f, 2, 2}}) {
    const float from = scale;
    for (int i = 1; i <= 20; ++i) {  // one step of size each physics step
      scale = from + (row.scale - from) * static_cast<float>(i) / 20;
      shot.transform().SetLocalScale(Vector3(scale));
      Run(0.02);
    }
    Run(0.1);
    EXPECT_EQ(events.Count("TriggerEnter", "Target"), row.enters) << "at scale " << row.scale;
    EXPECT_EQ(events.Count("TriggerExit", "Target"), row.exits) << "at scale " << row.scale;
  }
}

// Many bodies leaving their bounds make the broadphase find pairs once per step, few make it
// find them at once; it switches between steps. Bodies that join in either mode, or as it
// switches back, meet the trigger they start in.
class BroadphaseModeTest : public PhysicsTest {
 protected:
  // The movers start at x 10 and beyond and travel along z, so they never come near the zone,
  // which ends at x 1; they are there only to load the broadphase. With no movers the first loop
  // just lets time pass, and the same probes join in the other mode.
  void ProbesJoinAZoneAsMoversStop(int movers) {
    auto& zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(2, 1, 2));
    zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto& events = zone.AddComponent<EventRecorder>();
    std::vector<GameObject*> flying;
    for (int i = 0; i < movers; ++i) {
      GameObject& m = Object("Mover", Vector3(10 + static_cast<float>(i), 0, 0));
      m.AddComponent<Rigidbody>().SetIsKinematic(true);
      m.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
      flying.push_back(&m);
    }
    for (int step = 0; step < 25; ++step) {
      // One metre per pass is five times the movers' radius of 0.2, so every pass carries them
      // well out of where they were.
      for (GameObject* m : flying) m->transform().Translate(Vector3(0, 0, 1));
      Run(0.02);
    }
    // The movers stop; a still probe joins every step as the broadphase switches back. A probe
    // whose pairs were left for a once-per-step search that never came would never enter.
    constexpr int kProbes = 10;
    for (int i = 0; i < kProbes; ++i) {
      // The probes stand from x -0.9 to 0.9, all within the zone, and 0.2 m apart with a diameter
      // of 0.1, so they do not touch each other. They share one name so that a single count covers
      // them all.
      GameObject& probe = Object("Probe", Vector3(-0.9f + 0.2f * static_cast<float>(i), 0, 0));
      probe.AddComponent<Rigidbody>().SetIsKinematic(true);
      probe.AddComponent<engine::SphereCollider>().SetRadius(0.05f);
      Run(0.02);
    }
    Run(0.2);
    EXPECT_EQ(events.Count("TriggerEnter", "Probe"), kProbes);
  }
};

TEST_F(BroadphaseModeTest, PairsAreFoundWhenFewBodiesLeaveTheirBounds) { ProbesJoinAZoneAsMoversStop(0); }
TEST_F(BroadphaseModeTest, PairsAreFoundWhenManyBodiesLeaveTheirBounds) { ProbesJoinAZoneAsMoversStop(40); }

// Two bodies are moved while their colliders are off: a kinematic one into the zone, and a dynamic
// one to x 3, clear of the zone's edge at 0.5. The pose they have when the collider comes back
// must win over the one the physics held before.
TEST_F(PhysicsTest, ABodyMovedWhileItsCollidersAreOffRejoinsWhereItsTransformIs) {
  auto& zone = StaticBox("Zone", Vector3(0, 5, 0), Vector3(1, 1, 1));
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto& kinematic = DynamicBox("Kinematic", Vector3(-4, 0, 0), 0.5f);
  kinematic.GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto& events = kinematic.AddComponent<EventRecorder>();
  auto& dynamic = DynamicBox("Dynamic", Vector3(4, 0, 0), 0.5f);
  // Without gravity the dynamic body should stay exactly where it is put, so any drift in x or y
  // shows that an old pose came back.
  dynamic.GetComponent<Rigidbody>()->SetUseGravity(false);
  Run(0.1);

  // Off, moved, on again within one frame: the teleport of a reset.
  for (engine::GameObject* go : {&kinematic, &dynamic}) {
    go->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    go->transform().SetPosition(Vector3(go == &kinematic ? 0 : 3, 5, 0));
    go->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  }
  Run(0.1);
  EXPECT_EQ(events.Count("TriggerEnter", "Zone"), 1) << "the kinematic body is inside the zone it was put in";
  EXPECT_NEAR(dynamic.transform().position().x, 3, 1e-3f) << "the step did not put it back";
  EXPECT_NEAR(dynamic.transform().position().y, 5, 1e-3f);
}

}  // namespace
}  // namespace pitmaw::testing
