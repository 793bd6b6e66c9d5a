// The pull of the hole on what it takes: an object on the rim slides over the edge and tumbles
// in, and what falls through a moving hole stays in its shaft until the pit trigger counts it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "tests/game/hole/HoleFixture.h"

namespace pitmaw::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Degrees between the object's up and the world's.
float Tilt(const engine::Transform& t) {
  const float c = std::clamp(glm::dot(t.rotation() * engine::math::kUp, engine::math::kUp), -1.0f, 1.0f);
  return std::acos(c) * engine::math::kRad2Deg;
}

class PitPullTest : public HoleTest {
 protected:
  // A joystick held at full tilt toward `direction` (x, z on the floor), steering the hole.
  void Steer(PlayerController& pc, Vector2 direction) {
    engine::Input::SetScreenSize({540, 960});
    engine::GameObject& canvasObject = engine::CreateUIObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.UpdateMapping({540, 960});
    engine::GameObject& area = engine::CreateUIObject("Stick", &canvasObject.transform());
    area.rectTransform()->Stretch();
    engine::GameObject& base = engine::CreateUIObject("Base", &area.transform());
    base.rectTransform()->SetSizeDelta({200, 200});
    engine::GameObject& knob = engine::CreateUIObject("Knob", &base.transform());
    auto& stick = area.AddComponent<engine::Joystick>();
    stick.background = base.rectTransform();
    stick.handle = knob.rectTransform();
    engine::PointerEventData e;
    e.position = {270, 480};
    stick.OnPointerDown(e);
    e.position += glm::normalize(direction) * 150.0f;
    stick.OnDrag(e);
    ASSERT_NEAR(glm::length(stick.Direction()), 1, 1e-3f);
    pc.floatingJoystick = &stick;
  }
};

TEST_F(PitPullTest, AnObjectRestingOnTheRimSlidesOverTheEdgeAndTumblesIn) {
  MakeHole();  // a 2 m opening: radius 1, swallow sphere 0.87
  // A 1 m crate whose middle is 0.2 m beyond the edge: it lies on the rim, reaching into the
  // swallow sphere. Pressed down only, it would stay there.
  engine::GameObject& crate = Place("Crate", Vector3(1.2f, 0, 0));
  world.Frames(2);
  ASSERT_EQ(crate.layer(), kLayerSwallowing);
  float tilt = 0;
  for (int i = 0; i < 90 && crate.transform().position().y > -1.5f; ++i) {
    world.Frames(1);
    tilt = std::max(tilt, Tilt(crate.transform()));
  }
  EXPECT_LT(crate.transform().position().y, -1.5f) << "it went in";
  EXPECT_GT(tilt, 30) << "over the edge, not straight down";
}

TEST_F(PitPullTest, WhatFallsThroughAMovingHoleIsCounted) {
  auto& pc = MakeHole(Vector3(0, 0, -12));
  pc.SetInitialScale(0.25f);  // a 5 m opening
  world.Frames(2);
  Steer(pc, {0, 1});  // full speed along +z
  // Grenades and shurikens across the hole's path, from its middle out to near the edge.
  std::vector<Weapon*> taken;
  size_t i = 0;
  const float x[] = {0.0f, 0.6f, -1.0f, 1.4f, -1.8f, 2.0f};
  for (float across : x) {
    const char* name = i++ % 2 ? "Weapon_Shuriken" : "Weapon_Grenade";
    taken.push_back(Place(name, Vector3(across, 0, -6 + 1.5f * across)).GetComponent<Weapon>());
  }
  Place("Weapon_Bullet", Vector3(8, 0, 16));  // keeps the level going
  world.Step(3.0);
  ASSERT_GT(pc.transform().position().z, 4) << "the hole went through the row";
  for (size_t k = 0; k < taken.size(); ++k) {
    const bool counted = std::find(pc.collectedWeapons.begin(), pc.collectedWeapons.end(), taken[k]) !=
                         pc.collectedWeapons.end();
    EXPECT_TRUE(counted) << taken[k]->gameObject().name() << " from x = " << x[k];
  }
  EXPECT_EQ(levelManager->weapons.size(), 1u) << "each fell through the pit trigger";
}

}  // namespace
}  // namespace pitmaw::testing
