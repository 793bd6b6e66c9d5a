// Rigid bodies: resting, switching between kinematic and dynamic, forces, constraints, gravity,
// compound bodies and sleeping.
#include "tests/engine/physics/PhysicsFixture.h"

namespace pitmaw::testing {
namespace {

using engine::ForceMode;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

// The box has an edge of 0.3, so resting on a floor whose top is at 0 puts its centre at 0.15.
// Four seconds cover the fall of 1.85 m as well as the time it needs to come to rest and fall
// asleep.
TEST_F(PhysicsTest, DynamicBoxFallsAndRestsOnTheFloorThenSleeps) {
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& box = DynamicBox("Box", Vector3(0, 2, 0));
  Run(4.0);
  EXPECT_NEAR(box.transform().position().y, 0.15f, 0.02f);
  EXPECT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
}

// Both ways of moving a kinematic body are tried, since the switch to dynamic must start from the
// new place in either case. The transform case switches with no step in between, so the physics
// has had no chance to pick up the move earlier.
TEST_F(PhysicsTest, KinematicToDynamicKeepsThePositionItWasMovedTo) {
  struct Case {
    const char* name;
    bool byMovePosition;
  };
  for (const Case& c : {Case{"transform", false}, Case{"MovePosition", true}}) {
    SCOPED_TRACE(c.name);
    auto& go = DynamicBox(std::string("Body-") + c.name, Vector3(0, 10, 0));
    auto& rb = *go.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    Run(0.5);
    EXPECT_NEAR(go.transform().position().y, 10, 1e-4f) << "a kinematic body does not fall";
    if (c.byMovePosition) {
      rb.MovePosition(Vector3(3, 5, 1));
      Run(0.1);  // the move happens in the next step
    } else {
      go.transform().SetPosition(Vector3(3, 5, 1));
    }
    rb.SetIsKinematic(false);
    // One step by hand keeps the fall small enough to check the start: 9.81 * 0.02 * 0.02 is about
    // 0.004 m, well inside the 0.01 allowed, while a body still at its old place would be 5 m off.
    physics.FixedStep(0.02f);
    const Vector3 p = go.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-3f);
    EXPECT_NEAR(p.z, 1, 1e-3f);
    EXPECT_NEAR(p.y, 5, 0.01f) << "one step of free fall from rest moves 4 mm";
    EXPECT_LT(rb.velocity().y, 0) << "and it falls from there";
    Run(0.5);
    EXPECT_LT(go.transform().position().y, 4.0f);
    // Back to kinematic: it stops where it is.
    rb.SetIsKinematic(true);
    const Vector3 held = go.transform().position();
    Run(0.5);
    EXPECT_NEAR(glm::distance(go.transform().position(), held), 0, 1e-4f);
  }
}

// Gravity is off so that the push is the only thing changing the velocity. The mass of 4 kg
// separates the modes that divide by mass from those that do not, and the single step of 0.02 s
// separates those that act over time from those that act at once.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRules) {
  engine::Physics::SetGravity(Vector3(0));
  struct Case {
    ForceMode mode;
    float mass;
    float expected;  // velocity after one step of a unit push along x
  };
  const Case cases[] = {
      {ForceMode::VelocityChange, 4, 1.0f},  // whatever the mass
      {ForceMode::Impulse, 4, 0.25f},        // 1 N s on 4 kg
      {ForceMode::Force, 4, 0.005f},         // 1 N on 4 kg for 0.02 s
      {ForceMode::Acceleration, 4, 0.02f},   // 1 m/s^2 for 0.02 s
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    // Spaced 3 m apart so that the balls, which stay in the scene, do not touch each other.
    auto& go = DynamicSphere("Ball" + std::to_string(i), Vector3(static_cast<float>(i) * 3, 0, 0));
    auto& rb = *go.GetComponent<Rigidbody>();
    rb.SetMass(c.mass);
    rb.SetAngularDrag(0);
    rb.AddForce(Vector3(1, 0, 0), c.mode);
    physics.FixedStep(0.02f);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
    ++i;
  }
}

// The frozen ball may still slide along x, so 1 m/s for one second takes it to about x 1 while its
// height stays at 5.
TEST_F(PhysicsTest, ConstraintsFreezeAxesAndGravityCanBeOff) {
  auto& frozen = DynamicSphere("Frozen", Vector3(0, 5, 0));
  frozen.GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionY |
                                                   RigidbodyConstraints::FreezeRotation);
  frozen.GetComponent<Rigidbody>()->SetVelocity(Vector3(1, 0, 0));
  auto& floating = DynamicSphere("Floating", Vector3(5, 5, 0));
  floating.GetComponent<Rigidbody>()->SetUseGravity(false);
  Run(1.0);
  EXPECT_NEAR(frozen.transform().position().y, 5, 1e-4f);
  EXPECT_NEAR(frozen.transform().position().x, 1, 0.05f);
  EXPECT_NEAR(floating.transform().position().y, 5, 1e-4f);

  // World gravity reaches sleeping bodies too.
  engine::Physics::SetGravity(Vector3(0, 0, 0));
  auto& still = DynamicSphere("Still", Vector3(10, 5, 0));
  // Three seconds without any motion give the ball time to fall asleep. Nothing calls WakeUp
  // afterwards, so the change of gravity has to set it moving by itself; half a second of falling
  // is about 1.2 m, well past the 4.5 limit.
  Run(3.0);
  EXPECT_NEAR(still.transform().position().y, 5, 1e-4f);
  engine::Physics::SetGravity(Vector3(0, -9.81f, 0));
  Run(0.5);
  EXPECT_LT(still.transform().position().y, 4.5f);
}

TEST_F(PhysicsTest, CollidersBelowARigidbodyFormOneCompoundBody) {
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& root = Object("Dumbbell", Vector3(0, 2, 0));
  auto& rb = root.AddComponent<Rigidbody>();
  auto& left = Object("Left", Vector3(-1, 2, 0), 0, &root.transform());
  auto& right = Object("Right", Vector3(1, 2, 0), 0, &root.transform());
  auto& leftCollider = left.AddComponent<engine::SphereCollider>();
  auto& rightCollider = right.AddComponent<engine::SphereCollider>();
  leftCollider.SetRadius(0.3f);
  rightCollider.SetRadius(0.3f);
  // Checked before any step has run: a collider must know its body as soon as it is added.
  EXPECT_EQ(leftCollider.attachedRigidbody(), &rb);
  EXPECT_EQ(rightCollider.attachedRigidbody(), &rb);
  EXPECT_EQ(physics.bodyCount(), 2) << "the floor and one compound";
  Run(3.0);
  EXPECT_NEAR(left.transform().position().y, 0.3f, 0.02f) << "the children move with the body";
  EXPECT_NEAR(right.transform().position().y, 0.3f, 0.02f);
  EXPECT_NEAR(glm::distance(left.transform().position(), right.transform().position()), 2, 1e-3f);

  // Without the body, its colliders become static where they are.
  rb.SetEnabled(false);
  EXPECT_EQ(leftCollider.attachedRigidbody(), nullptr);
  // The compound has split: the floor and the two spheres, each now a static body of its own.
  EXPECT_EQ(physics.bodyCount(), 3);
}

// Unlike the kinematic case above, this body is dynamic, and the physics writes its pose back to
// the transform. The new position must survive that, and both the transform and the Rigidbody must
// report it.
TEST_F(PhysicsTest, SettingTheTransformTeleportsADynamicBody) {
  auto& ball = DynamicSphere("Ball", Vector3(0, 1, 0));
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  Run(0.2);
  ball.transform().SetPosition(Vector3(7, 1, 0));
  Run(0.1);
  EXPECT_NEAR(ball.transform().position().x, 7, 1e-4f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->position().x, 7, 1e-4f);
}

// Sleep and WakeUp must show in IsSleeping at once, without a step. The ball hangs in mid-air, so
// its height tells whether gravity acts on it.
TEST_F(PhysicsTest, SleepAndWakeUp) {
  auto& ball = DynamicSphere("Ball", Vector3(0, 5, 0));
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.Sleep();
  EXPECT_TRUE(rb.IsSleeping());
  Run(0.5);
  EXPECT_NEAR(ball.transform().position().y, 5, 1e-4f) << "a sleeping body does not fall";
  rb.WakeUp();
  EXPECT_FALSE(rb.IsSleeping());
  Run(0.5);
  EXPECT_LT(ball.transform().position().y, 4.5f);
}

TEST_F(PhysicsTest, MeshColliderHoldsBodiesAndBadMeshesAreLogged) {
  auto& ground = Object("Ground", Vector3(0, 0, 0));
  // Two triangles form a 10 m square at y 0. Their vertices are ordered so that the right-hand
  // rule gives normals pointing up, towards the ball, which comes to rest at its radius of 0.25.
  ground.AddComponent<engine::MeshCollider>().SetMesh(
      {Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(5, 0, 5), Vector3(-5, 0, 5)}, {0, 2, 1, 0, 3, 2});
  auto& ball = DynamicSphere("Ball", Vector3(0, 1, 0));
  Run(2.0);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);

  auto& broken = Object("Broken", Vector3(0, 0, 0));
  // Only vertices 0 and 1 exist, so index 7 is out of range; the log must name the object.
  broken.AddComponent<engine::MeshCollider>().SetMesh({Vector3(0), Vector3(1, 0, 0)}, {0, 1, 7});
  EXPECT_TRUE(world.log.Contains("Broken"));
}

// The height of 1.5 includes the round ends, so the centre rests at half of it, 0.75. Rotation is
// frozen because the pill would otherwise be free to tip over and lie at its radius of 0.25.
TEST_F(PhysicsTest, CapsuleStandsOnItsEnd) {
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& go = Object("Pill", Vector3(0, 3, 0));
  go.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto& capsule = go.AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(0.25f);
  capsule.SetHeight(1.5f);
  Run(3.0);
  EXPECT_NEAR(go.transform().position().y, 0.75f, 0.02f);
}

}  // namespace
}  // namespace pitmaw::testing
