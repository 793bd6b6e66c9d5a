// Overlap and ray queries: shapes, layer masks, triggers and the result limit.
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>

namespace pitmaw::testing {
namespace {

using engine::Collider;
using engine::Physics;
using engine::Vector3;

// Checks the sphere, box and ray queries of Physics against small scenes built inside each test.
// The first three tests share a row of boxes whose spacing and layers let the expected counts and
// hits be worked out by hand; the other two use a single box that becomes a trigger or is moved.
// Overlap queries fill an array owned by the caller and return how many entries they set, so a
// test may rely on the entries below that count.
class QueriesTest : public PhysicsTest {
 protected:
  // A row of ten small static boxes along x at 0.5 m spacing, alternating layers 6 and 9.
  void Row() {
    // Centres run from x = 0 to 4.5. The size is the full edge, so a box reaches 0.1 m each way
    // and 0.3 m gaps remain: Box2 spans 0.9 to 1.1 and Box3 starts at 1.4.
    for (int i = 0; i < 10; ++i)
      StaticBox("Box" + std::to_string(i), Vector3(static_cast<float>(i) * 0.5f, 0, 0), Vector3(0.2f),
                i % 2 ? 9 : 6);
  }
};

TEST_F(QueriesTest, OverlapSphereHonoursTheLimitAndTheLayerMask) {
  Row();
  Collider* results[16];
  std::fill(std::begin(results), std::end(results), nullptr);
  struct Case {
    float radius;
    int max;
    uint32_t mask;
    int expected;
  };
  const Case cases[] = {
      {10, 16, Physics::kAllLayers, 10},   {10, 4, Physics::kAllLayers, 4},  // the rest are dropped
      {10, 16, engine::LayerBit(6), 5},    {10, 16, engine::LayerBit(6) | engine::LayerBit(9), 10},
      {10, 16, engine::LayerBit(12), 0},   {0.15f, 16, Physics::kAllLayers, 1},  // only the box at the centre
      {0.05f, 16, Physics::kAllLayers, 0},  // x = 1.25 lies between two boxes
      {10, 0, Physics::kAllLayers, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " max " << c.max << " mask " << c.mask);
    // Pointers left by the previous case would break the null check past the count, for example
    // when the limit of 4 follows a case that stored ten.
    std::fill(std::begin(results), std::end(results), nullptr);
    // Small spheres need exact centres: radius 0.15 at x = 1 touches Box2 alone, and radius 0.05
    // at x = 1.25 covers 1.2 to 1.3, inside a gap.
    const Vector3 center = c.radius < 1 ? Vector3(c.radius < 0.1f ? 1.25f : 1.0f, 0, 0) : Vector3(2, 0, 0);
    const int n = Physics::OverlapSphereNonAlloc(center, c.radius, results, c.max, c.mask);
    EXPECT_EQ(n, c.expected);
    for (int i = 0; i < n; ++i) {
      ASSERT_NE(results[i], nullptr);
      EXPECT_NE(engine::LayerBit(results[i]->gameObject().layer()) & c.mask, 0u);
      EXPECT_EQ(std::count(results, results + n, results[i]), 1) << "each collider once";
    }
    EXPECT_EQ(results[n], nullptr) << "nothing written past the count";
  }
}

TEST_F(QueriesTest, OverlapBoxIsOrientedAndSeesRigidBodyParts) {
  Row();
  auto& body = Object("Body", Vector3(0, 3, 0));
  body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  auto& part = Object("Part", Vector3(1, 3, 0), 0, &body.transform());
  part.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
  Collider* results[16];
  // A thin box along x covers the row; turned 90 degrees about y it covers one box only.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc(Vector3(2.25f, 0, 0), Vector3(3, 0.05f, 0.05f), results, 16), 10);
  // The centre moves to x = 2.0 because the turned box is only 0.1 m wide in x: at 2.25 it would
  // fall between Box4 and Box5.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc(Vector3(2.0f, 0, 0), Vector3(3, 0.05f, 0.05f), results, 16,
                                        engine::math::AngleAxis(90, engine::math::kUp)),
            1);
  // The part's position is in world space even though it has a parent; taken as local it would sit
  // at y = 6 and this query would miss it.
  ASSERT_EQ(Physics::OverlapBoxNonAlloc(Vector3(1, 3, 0), Vector3(0.1f), results, 16), 1);
  EXPECT_EQ(results[0], part.GetComponent<engine::SphereCollider>()) << "the child collider, not the body";
  EXPECT_EQ(results[0]->attachedRigidbody(), body.GetComponent<engine::Rigidbody>());
}

TEST_F(QueriesTest, RaycastFindsTheNearestColliderOnTheMask) {
  Row();
  engine::RaycastHit hit;
  // The direction has length 2 on purpose: the distance below is still in metres (4.9, not 2.45),
  // so the ray normalises it.
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(2, 0, 0), 100, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Box0");
  // Bullet's convex ray cast stops within its tolerance of the surface (a few millimetres).
  EXPECT_NEAR(hit.distance, 4.9f, 5e-3f);
  EXPECT_NEAR(hit.point.x, -0.1f, 5e-3f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  // Box0 is nearer but on layer 6, so the masked ray passes through it to Box1.
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0), 100, hit, engine::LayerBit(9)));
  EXPECT_EQ(hit.collider->gameObject().name(), "Box1");
  EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0), 4.0f)) << "too short";
  EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(0, 1, 0)));
  EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(0), 100)) << "no direction";
}

TEST_F(QueriesTest, TriggersAreFoundUnlessQueriesSkipThem) {
  auto& zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(1));
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  Collider* results[4];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0), 0.1f, results, 4), 1);
  EXPECT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0)));
  // The same two queries are repeated with nothing else changed, so the switch alone accounts for
  // the different results.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0), 0.1f, results, 4), 0);
  EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0)));
}

TEST_F(QueriesTest, QueriesSeeMovedStaticCollidersAfterTheNextStep) {
  auto& box = StaticBox("Box", Vector3(0, 0, 0), Vector3(0.5f));
  Collider* results[4];
  box.transform().SetPosition(Vector3(10, 0, 0));
  // The move reaches the queries once the simulation has advanced, so both checks come after this
  // call.
  Run(0.05);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0), 0.5f, results, 4), 0);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(10, 0, 0), 0.5f, results, 4), 1);
}

}  // namespace
}  // namespace pitmaw::testing
