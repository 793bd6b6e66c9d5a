// The hole's reactions: a swallow pops particles in the object's colour and squashes the hole, a
// size-up punches it and flashes a ring, and a weapon's power flies to the bar. None of them
// touches the hole's size.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/Canvas.h"
#include "game/hole/HoleJuice.h"
#include "game/hole/PowerFlight.h"
#include "game/scene/GameScene.h"
#include "tests/game/hole/HoleFixture.h"

namespace pitmaw::testing {
namespace {

using engine::Color;
using engine::Vector3;

// Alpha is left out of the comparison. The tolerance of 0.01 is about two and a half steps of an
// 8-bit channel (1/255 is 0.0039), enough to absorb rounding while still telling the palette's
// colours apart.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// Each case bakes its parts into one mesh, hangs it under a tinted material and asks ColorOf for a
// single colour. No hole or physics is needed, so the test builds a bare TestWorld instead of
// using the fixture.
TEST(HoleJuiceColour, TheColourCoveringMostOfTheObjectTintedByItsMaterial) {
  TestWorld world;
  const Color red = Color::FromHex(0xE0524A), yellow = Color::FromHex(0xF2C94C);
  struct Case {
    const char* what;
    std::vector<ModelPart> parts;
    Color tint;
    Color expected;
  };
  // The second case rules out simple shortcuts: red is listed first and is the taller part, yet
  // the disc, 1.5 across against 0.1, must win. In the third case white times the material's tint
  // (0.2, 0.4, 0.9) leaves the tint itself.
  const Case cases[] = {
      {"a big red box with a small yellow knob",
       {{PrimitiveKind::Box, {0, 0.5f, 0}, {0, 0, 0}, {1, 1, 1}, red},
        {PrimitiveKind::Sphere, {0, 1.1f, 0}, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, yellow}},
       {1, 1, 1, 1},
       red},
      {"a thin red stick on a wide yellow disc",
       {{PrimitiveKind::Cylinder, {0, 0.5f, 0}, {0, 0, 0}, {0.1f, 1, 0.1f}, red},
        {PrimitiveKind::Cylinder, {0, 0.05f, 0}, {0, 0, 0}, {1.5f, 0.1f, 1.5f}, yellow}},
       {1, 1, 1, 1},
       yellow},
      {"a white box under a blue material",
       {{PrimitiveKind::Box, {0, 0.5f, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}}},
       {0.2f, 0.4f, 0.9f, 1},
       {0.2f, 0.4f, 0.9f, 1}},
  };
  for (const Case& c : cases) {
    engine::GameObject& go = engine::CreateGameObject(c.what);
    auto material = std::make_shared<engine::Material>("m", c.tint);
    go.AddComponent<engine::MeshRenderer>(BakeParts(c.parts, c.what), material);
    EXPECT_TRUE(Near(HoleJuice::ColorOf(go), c.expected)) << c.what;
  }
  // With no renderer there is nothing to sample, and the answer is plain opaque white. This is
  // compared exactly rather than through Near.
  EXPECT_EQ(HoleJuice::ColorOf(engine::CreateGameObject("Nothing shown")), (Color{1, 1, 1, 1}));
}

TEST_F(HoleTest, ASwallowPopsInTheObjectsColourAndSquashesTheHoleButNotItsSize) {
  PlayerController& pc = MakeHole();
  auto& juice = *pc.GetComponent<HoleJuice>();
  ASSERT_NE(juice.body, nullptr);
  ASSERT_NE(juice.pop, nullptr);
  int swallows = 0;
  float power = -1;
  // The listener holds references to the two locals above, so frames may run only while this test
  // body is active. Power starts at -1 so that a swallow reporting 0 can be told from no swallow.
  pc.OnSwallowed.AddListener([&](engine::GameObject&, float p) {
    ++swallows;
    power = p;
  });
  Place("Weapon_Bullet", Vector3(12, 0, 12));  // keeps the level going
  engine::GameObject& bullet = Place("Weapon_Bullet", Vector3(0.1f, 0, 0));
  // The colour is read before the fall, because a collected weapon ends up switched off.
  const Color brass = HoleJuice::ColorOf(bullet);
  const float size = pc.visuals->localScale().x;
  // Stepping one frame at a time stops the test on the very frame of the swallow, with the pop
  // fresh and the squash just beginning. A single long step would run past both. The cap of 120
  // frames ends the wait if nothing is swallowed.
  for (int i = 0; i < 120 && swallows == 0; ++i) world.Frames(1);
  ASSERT_EQ(swallows, 1);
  EXPECT_FLOAT_EQ(power, static_cast<float>(bullet.GetComponent<Weapon>()->CollectibleScore));
  // Half of popCount is the lower bound, so the check holds even if some of the burst is not
  // counted on this frame.
  EXPECT_GE(juice.pop->particleCount(), juice.popCount / 2) << "the pop is out";
  EXPECT_TRUE(Near(juice.pop->startColor, brass));
  EXPECT_TRUE(Near(brass, Color::FromHex(0xD9A521))) << "a cartridge pops in brass";
  // The squash is animated, so it needs a few frames to show. It acts on the body's scale, while
  // the hole's size sits on the scale of visuals. That is why the two are checked separately
  // below.
  world.Frames(3);
  EXPECT_GT(juice.body->localScale().x, 1.02f) << "squashed wide";
  EXPECT_LT(juice.body->localScale().z, 0.98f) << "and short";
  world.Step(0.5);
  EXPECT_NEAR(juice.body->localScale().x, 1, 1e-3f) << "and back";
  EXPECT_FLOAT_EQ(pc.visuals->localScale().x, size) << "the hole's size is its own";
  world.Step(1.0);
  EXPECT_EQ(swallows, 1) << "one swallow, however long it falls";
}

// Two colliders reaching the pit must still raise OnSwallowed once. Collecting the powers in a
// list shows both the number of events and the value each carried.
TEST_F(HoleTest, ABodyOfSeveralCollidersIsOneSwallowAndAPropAddsNoPower) {
  PlayerController& pc = MakeHole();
  pc.SetInitialScale(0.35f);  // a 7 m opening
  world.Frames(2);
  std::vector<float> powers;
  pc.OnSwallowed.AddListener([&](engine::GameObject&, float p) { powers.push_back(p); });
  // About 17 m from the centre, this bullet is far beyond the 3.5 m radius. It keeps the list of
  // remaining weapons from being empty, since the tree is not a weapon and is not listed.
  Place("Weapon_Bullet", Vector3(12, 0, 12));
  Place("Tree", Vector3(0.3f, 0, 0));  // trunk and crown: two colliders
  world.Step(3.0);
  ASSERT_EQ(powers.size(), 1u);
  EXPECT_EQ(powers[0], 0);
}

TEST_F(HoleTest, ASizeUpPunchesTheHoleAndFlashesARingAroundIt) {
  PlayerController& pc = MakeHole();
  auto& juice = *pc.GetComponent<HoleJuice>();
  ASSERT_NE(juice.flash, nullptr);
  EXPECT_FALSE(juice.flash->activeSelf());
  // The hole starts at level 1, which reads entry 0 of the table. A score of 11 passes the
  // requirement of 10 and triggers one size-up, to level 2.
  GameManagerAccess::State(*gm).upgradeRequirement[0] = 10;
  pc.AddScore(11, nullptr);
  ASSERT_EQ(pc.holeLevel, 2);
  world.Frames(6);
  // The absolute difference is taken because a punch swings to both sides of 1, and which side the
  // sixth frame falls on does not matter.
  EXPECT_GT(std::abs(juice.body->localScale().x - 1), 0.05f) << "punched";
  EXPECT_FLOAT_EQ(juice.body->localScale().y, 1) << "flat: only across";
  EXPECT_TRUE(juice.flash->activeSelf());
  EXPECT_GT(juice.flash->transform().localScale().x, 1.05f) << "the ring spreads";
  world.Step(1.0);
  EXPECT_NEAR(juice.body->localScale().x, 1, 1e-3f);
  EXPECT_FALSE(juice.flash->activeSelf()) << "and is gone";
  // By now the growth has finished too, so visuals must hold exactly the scale of the new level,
  // with nothing left over from the punch on the body.
  EXPECT_FLOAT_EQ(pc.visuals->localScale().x, pc.scale) << "the size-up's own size";
}

// The power flies from the hole to the right end of the bar's fill and kicks the bar's number.
TEST_F(HoleTest, AWeaponsPowerFliesToTheBarAndAPropsDoesNot) {
  RegisterGameScenePrefabs();
  engine::GameObject& cameraObject = engine::CreateGameObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 16, -6});
  cameraObject.transform().SetEulerAngles({65, 0, 0});
  cameraObject.AddComponent<engine::Camera>();
  // Screen, canvas mapping and canvas size all use 540 by 960, so no scaling comes between a
  // projected point and a position on the fly layer.
  engine::Input::SetScreenSize({540, 960});
  engine::GameObject& canvasObject = engine::CreateUIObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>().UpdateMapping({540, 960});
  canvasObject.rectTransform()->SetSizeDelta({540, 960});
  engine::GameObject& layer = engine::CreateUIObject("FlyLayer", &canvasObject.transform());
  layer.rectTransform()->Stretch();
  engine::GameObject& bar = engine::CreateUIObject("Fill", &canvasObject.transform());
  bar.rectTransform()->SetSizeDelta({200, 30});
  // The bar is placed high on the canvas, which is what makes a growing y in the later check mean
  // movement toward it.
  bar.rectTransform()->SetAnchoredPosition({-40, 380});
  engine::GameObject& number = engine::CreateUIObject("Number", &canvasObject.transform());

  PlayerController& pc = MakeHole();
  // The hole has to exist before this, because the flight points at it. The fields are filled in
  // before the next frame runs, so the component finds them set when it starts.
  auto& flight = layer.AddComponent<PowerFlight>();
  flight.hole = &pc;
  flight.layer = layer.rectTransform();
  flight.target = bar.rectTransform();
  flight.arrival = &number.transform();
  world.Frames(1);

  // The event is raised by hand with the hole's own object, without physics, so the two calls
  // differ in nothing but the power: 0 and then 2.
  pc.OnSwallowed.Invoke(pc.gameObject(), 0);
  EXPECT_EQ(flight.inFlight(), 0) << "no power, nothing flies";
  pc.OnSwallowed.Invoke(pc.gameObject(), 2);
  ASSERT_EQ(flight.inFlight(), 1);
  // The layer can also hold inactive pooled markers, so the one in flight is found by its active
  // flag. With exactly one flight asserted above, the match is the right marker.
  engine::GameObject* marker = nullptr;
  for (engine::Transform* child : layer.transform().children())
    if (child->gameObject().activeSelf()) marker = &child->gameObject();
  ASSERT_NE(marker, nullptr);
  const engine::Vector2 start = marker->rectTransform()->anchoredPosition();
  world.Step(flight.duration * 0.5);
  EXPECT_GT(marker->rectTransform()->anchoredPosition().y, start.y) << "on its way up to the bar";
  // The extra 0.05 s covers the rounding of the duration to whole frames. It has to stay short,
  // because the number's kick is checked next and must still be running.
  world.Step(flight.duration * 0.5 + 0.05);
  EXPECT_EQ(flight.inFlight(), 0);
  EXPECT_FALSE(marker->activeSelf()) << "landed and back in the pool";
  EXPECT_GT(number.transform().localScale().x, 1.01f) << "the number kicks";
  world.Step(0.5);
  EXPECT_NEAR(number.transform().localScale().x, 1, 1e-3f);
}

}  // namespace
}  // namespace pitmaw::testing
