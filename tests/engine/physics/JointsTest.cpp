// Joints: a small ragdoll held kinematic, then limp.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/Joint.h"

namespace pitmaw::testing {
namespace {

using engine::Rigidbody;
using engine::Vector3;

TEST_F(PhysicsTest, RagdollHangsTogetherWhenItGoesLimp) {
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  // Pelvis, spine and head stacked upright, then an arm sticking out sideways on a hinge.
  auto& pelvis = DynamicBox("Pelvis", Vector3(0, 1.0f, 0), 0.3f);
  auto& spine = DynamicBox("Spine", Vector3(0, 1.4f, 0), 0.3f);
  auto& head = DynamicSphere("Head", Vector3(0, 1.8f, 0), 0.15f);
  auto& arm = DynamicBox("Arm", Vector3(0.4f, 1.4f, 0), 0.3f);
  auto& waist = spine.AddComponent<engine::CharacterJoint>();
  waist.SetConnectedBody(pelvis.GetComponent<Rigidbody>());
  waist.SetAnchor(Vector3(0, -0.2f, 0));
  waist.SetAxis(Vector3(0, 1, 0));
  waist.SetSwingAxis(Vector3(1, 0, 0));
  auto& neck = head.AddComponent<engine::FixedJoint>();
  neck.SetConnectedBody(spine.GetComponent<Rigidbody>());
  auto& shoulder = arm.AddComponent<engine::HingeJoint>();
  shoulder.SetConnectedBody(spine.GetComponent<Rigidbody>());
  shoulder.SetAnchor(Vector3(-0.2f, 0, 0));
  shoulder.SetAxis(Vector3(0, 0, 1));
  shoulder.SetLimits(-80, 80);
  std::vector<engine::GameObject*> parts{&pelvis, &spine, &head, &arm};
  for (auto* p : parts) p->GetComponent<Rigidbody>()->SetIsKinematic(true);

  Run(1.0);
  EXPECT_TRUE(waist.isFormed());
  EXPECT_TRUE(neck.isFormed());
  EXPECT_TRUE(shoulder.isFormed());
  EXPECT_NEAR(head.transform().position().y, 1.8f, 1e-4f) << "held while kinematic";

  for (auto* p : parts) p->GetComponent<Rigidbody>()->SetIsKinematic(false);
  auto jointGap = [](engine::Joint& j) {
    const Vector3 mine = j.transform().TransformPoint(j.anchor());
    const engine::Transform& other = j.connectedBody()->transform();
    // Where the connected body holds the anchor is fixed in its frame at the rest pose; the
    // fixed and hinge anchors here sit on that body's surface, so the distance stays small.
    return glm::distance(mine, other.position());
  };
  const float waistRest = jointGap(waist), shoulderRest = jointGap(shoulder), neckRest = jointGap(neck);
  float worst = 0;
  for (int i = 0; i < 120; ++i) {
    Run(1.0 / 60);
    worst = std::max({worst, std::abs(jointGap(waist) - waistRest),
                      std::abs(jointGap(shoulder) - shoulderRest), std::abs(jointGap(neck) - neckRest)});
  }
  EXPECT_LT(worst, 0.05f) << "the parts stay joined while they fall";
  EXPECT_LT(head.transform().position().y, 1.2f) << "limp: it collapsed";
  EXPECT_GT(head.transform().position().y, 0.0f) << "onto the floor";

  // Removing a body breaks the joints that used it; the rest stay.
  spine.SetActive(false);
  EXPECT_FALSE(waist.isFormed());
  EXPECT_FALSE(neck.isFormed());
  spine.SetActive(true);
  Run(0.05);
  EXPECT_TRUE(waist.isFormed());
  EXPECT_TRUE(neck.isFormed());

  // A joint whose connected body is destroyed holds nothing; it does not pin itself to the world.
  engine::Destroy(pelvis);
  Run(0.5);
  EXPECT_FALSE(waist.isFormed());
  EXPECT_EQ(waist.connectedBody(), nullptr);
}

}  // namespace
}  // namespace pitmaw::testing
