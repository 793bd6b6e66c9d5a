// The hole trick, as the level builds it.
//
// The floor is one plain box on the floor layer, which collides with the level-object layers
// (6, 9, 11, 12) but ignores the swallowing layer 10. The hole carries a kinematic body whose
// rim colliders sit just under the floor's surface and collide with layer 10 only: sixteen
// boxes tangent to the opening's circle, each reaching outward, so together they are a floor
// with a round (16-sided) opening that only swallowed objects stand on. An object switched to
// layer 10 therefore drops through the opening, while one switched outside the opening keeps
// standing on the rim at floor height; objects on the level layers never see the rim. A pit
// trigger below the opening reports each falling object once on the way in and once on the way
// out.
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

namespace pitmaw::testing {
namespace {

using engine::Physics;
using engine::Vector3;

constexpr int kLevel = 6, kLevelB = 9, kLevelC = 11, kLevelD = 12, kSwallowed = 10, kFloor = 8, kRim = 13,
              kPit = 14;

class HoleSceneTest : public PhysicsTest {
 protected:
  static constexpr float kOpening = 1.0f;  // radius of the opening, metres
  static constexpr float kReach = 3.0f;    // how far each rim box reaches beyond the opening
  static constexpr int kRimBoxes = 16;

  HoleSceneTest() {
    Physics::IgnoreLayerCollision(kFloor, kSwallowed);
    for (int layer = 0; layer < Physics::kLayerCount; ++layer)
      if (layer != kSwallowed) Physics::IgnoreLayerCollision(kRim, layer);
    StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40), kFloor);

    hole = &Object("Hole", Vector3(0), kRim);
    hole->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    for (int i = 0; i < kRimBoxes; ++i) {
      auto& rim = Object("Rim" + std::to_string(i), Vector3(0), kRim, &hole->transform());
      rim.transform().SetLocalRotation(
          engine::math::AngleAxis(360.0f * static_cast<float>(i) / kRimBoxes, engine::math::kUp));
      auto& box = rim.AddComponent<engine::BoxCollider>();
      // Wide enough that neighbouring boxes overlap out to the far edge of the reach.
      const float width = 2 * (kOpening + kReach) * std::tan(engine::math::kPi / kRimBoxes) * 1.2f;
      box.SetSize(Vector3(width, 1, kReach));
      box.SetCenter(Vector3(0, -0.5f, kOpening + kReach / 2));
    }
    auto& pit = Object("Pit", Vector3(0, -2, 0), kPit, &hole->transform());
    auto& trigger = pit.AddComponent<engine::SphereCollider>();
    trigger.SetRadius(0.8f);
    trigger.SetIsTrigger(true);
    pitEvents = &pit.AddComponent<EventRecorder>();
  }

  engine::GameObject* hole = nullptr;
  EventRecorder* pitEvents = nullptr;
};

TEST_F(HoleSceneTest, SwallowedObjectsFallThroughTheOpeningAndLevelObjectsRest) {
  // Over the opening: one that stays a level object and one the hole takes.
  auto& stays = DynamicBox("Stays", Vector3(-0.4f, 0.15f, 0), 0.3f, kLevel);
  auto& taken = DynamicBox("Taken", Vector3(0.4f, 0.15f, 0.1f), 0.3f, kLevel);
  // Outside the opening: taken by layer but standing on the rim.
  auto& outside = DynamicBox("Outside", Vector3(2.5f, 0.15f, 0), 0.3f, kLevel);
  // The other level layers rest on the floor over the opening as well.
  std::vector<engine::GameObject*> others;
  for (int layer : {kLevelB, kLevelC, kLevelD})
    others.push_back(&DynamicBox("Layer" + std::to_string(layer),
                                 Vector3(0, 0.15f, -0.5f + 0.35f * static_cast<float>(others.size())), 0.3f,
                                 layer));
  Run(1.0);
  taken.SetLayer(kSwallowed);
  outside.SetLayer(kSwallowed);
  Run(3.0);

  EXPECT_NEAR(stays.transform().position().y, 0.15f, 0.02f);
  for (auto* o : others) EXPECT_NEAR(o->transform().position().y, 0.15f, 0.02f) << o->name();
  EXPECT_NEAR(outside.transform().position().y, 0.15f, 0.02f) << "the rim holds layer 10 outside the opening";
  EXPECT_LT(taken.transform().position().y, -4) << "dropped through the opening and the pit";

  EXPECT_EQ(pitEvents->Count("TriggerEnter", "Taken"), 1);
  EXPECT_EQ(pitEvents->Count("TriggerExit", "Taken"), 1);
  EXPECT_EQ(pitEvents->events.size(), 2u) << "nothing else reached the pit";
}

TEST_F(HoleSceneTest, MovingHoleSwallowsWhatItReachesAndTheRimCarriesTheRest) {
  // A line of objects; the hole slides under them and each in reach is put on layer 10.
  std::vector<engine::GameObject*> line;
  for (int i = 0; i < 5; ++i)
    line.push_back(&DynamicBox("Item" + std::to_string(i), Vector3(2.0f + static_cast<float>(i), 0.15f, 0),
                               0.3f, kLevel));
  Run(1.0);
  engine::Collider* near[16];
  auto& mover = *hole->GetComponent<engine::Rigidbody>();
  Vector3 at(0);
  for (int frame = 0; frame < 400; ++frame) {
    at.x = std::min(7.0f, at.x + 0.02f);
    mover.MovePosition(at);
    const int n = Physics::OverlapSphereNonAlloc(at, kOpening * 0.8f, near, 16, engine::LayerBit(kLevel));
    for (int i = 0; i < n; ++i) near[i]->gameObject().SetLayer(kSwallowed);
    Run(1.0 / 60);
  }
  Run(2.0);
  for (auto* item : line) {
    EXPECT_LT(item->transform().position().y, -4) << item->name();
    EXPECT_EQ(pitEvents->Count("TriggerEnter", item->name()), 1) << item->name();
    EXPECT_EQ(pitEvents->Count("TriggerExit", item->name()), 1) << item->name();
  }
}

}  // namespace
}  // namespace pitmaw::testing
