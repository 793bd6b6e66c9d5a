#include "engine/ui/Joystick.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Joystick;
using engine::Vector2;

class JoystickTest : public ::testing::Test {
 protected:
  // A joystick over the lower half of the canvas with a base of radius 100 and a knob.
  Joystick& Make(Joystick::Mode mode) {
    canvas = &w.MakeCanvas();
    engine::GameObject& area = engine::CreateUIObject("Joystick", &canvas->transform());
    area.rectTransform()->SetAnchors({0, 0}, {1, 0.5f});
    area.rectTransform()->SetSizeDelta({0, 0});
    engine::GameObject& base = engine::CreateUIObject("Base", &area.transform());
    base.rectTransform()->SetSizeDelta({200, 200});
    engine::GameObject& knob = engine::CreateUIObject("Knob", &base.transform());
    knob.rectTransform()->SetSizeDelta({80, 80});
    auto& stick = area.AddComponent<Joystick>();
    stick.mode = mode;
    stick.background = base.rectTransform();
    stick.handle = knob.rectTransform();
    stick.handleRange = 0.8f;
    w.Frame();
    return stick;
  }
  // Window pixels of a point given in the joystick area's local space (relative to its centre).
  Vector2 Px(const Joystick& j, Vector2 local) const {
    const engine::Matrix4 m =
        canvas->canvasToScreenMatrix() * j.gameObject().rectTransform()->localToWorldMatrix();
    const engine::Vector4 p = m * engine::Vector4(local.x, local.y, 0, 1);
    return {p.x, p.y};
  }
  pitmaw::testing::UiTestWorld w;
  engine::Canvas* canvas = nullptr;
};

TEST_F(JoystickTest, FloatingBaseAppearsWhereTheTouchBeganAndStays) {
  Joystick& j = Make(Joystick::Mode::Floating);
  auto& base = j.background->gameObject();
  EXPECT_FALSE(base.activeSelf());  // hidden until touched

  const Vector2 start{-200, 50};
  w.Press(Px(j, start));
  EXPECT_TRUE(base.activeSelf());
  EXPECT_NEAR(j.BaseCentre().x, start.x, 1e-3);
  EXPECT_NEAR(j.BaseCentre().y, start.y, 1e-3);
  EXPECT_EQ(j.Direction(), Vector2(0, 0));

  struct Case {
    Vector2 offset;
    Vector2 axes;
  };
  const Case cases[] = {
      {{50, 0}, {0.5f, 0}},  // half a radius
      {{0, -100}, {0, -1}},  // on the rim
      {{300, 0}, {1, 0}},    // far out: clamped to length 1
      {{300, 300}, {0.70711f, 0.70711f}},
  };
  for (const Case& c : cases) {
    w.Move(Px(j, start + c.offset));
    EXPECT_NEAR(j.Horizontal(), c.axes.x, 1e-3) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(j.Vertical(), c.axes.y, 1e-3) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(j.BaseCentre().x, start.x, 1e-3);  // the base never moves in floating mode
  }
  // The knob travels handleRange radii at full input.
  EXPECT_NEAR(glm::length(j.handle->anchoredPosition()), 80, 1e-2);

  w.Release(Px(j, start + Vector2(300, 300)));
  EXPECT_EQ(j.Direction(), Vector2(0, 0));
  EXPECT_EQ(j.handle->anchoredPosition(), Vector2(0, 0));
  EXPECT_FALSE(base.activeSelf());
}

TEST_F(JoystickTest, DynamicBaseFollowsTheFingerPastItsRim) {
  Joystick& j = Make(Joystick::Mode::Dynamic);
  const Vector2 start{0, 0};
  w.Press(Px(j, start));
  w.Move(Px(j, {60, 0}));  // inside the rim: the base stays
  EXPECT_NEAR(j.BaseCentre().x, 0, 1e-3);
  EXPECT_NEAR(j.Horizontal(), 0.6f, 1e-3);
  w.Move(Px(j, {300, 0}));  // 3 radii out: the base is pulled to 1 radius behind the finger
  EXPECT_NEAR(j.BaseCentre().x, 200, 1e-2);
  EXPECT_NEAR(j.Horizontal(), 1, 1e-3);
  w.Move(Px(j, {200, -100}));  // back over the moved base: the input is from its new centre
  EXPECT_NEAR(j.Horizontal(), 0, 1e-3);
  EXPECT_NEAR(j.Vertical(), -1, 1e-3);
  w.Release(Px(j, {200, -100}));
  EXPECT_EQ(j.Direction(), Vector2(0, 0));
}

TEST_F(JoystickTest, DeadZoneAndAxisOptions) {
  Joystick& j = Make(Joystick::Mode::Floating);
  j.deadZone = 0.2f;
  w.Press(Px(j, {0, 0}));
  w.Move(Px(j, {15, 0}));
  EXPECT_EQ(j.Horizontal(), 0);
  w.Move(Px(j, {25, 0}));
  EXPECT_NEAR(j.Horizontal(), 0.25f, 1e-3);
  j.axisOptions = Joystick::AxisOptions::Horizontal;
  w.Move(Px(j, {50, 50}));
  EXPECT_NEAR(j.Horizontal(), 0.5f, 1e-3);
  EXPECT_EQ(j.Vertical(), 0);
  // A pointer-up sent from code (the game does this to centre the stick) resets it.
  engine::PointerEventData up;
  j.OnPointerUp(up);
  EXPECT_EQ(j.Direction(), Vector2(0, 0));
  EXPECT_FALSE(j.isHeld());
}

TEST_F(JoystickTest, PressesOutsideTheAreaDoNothing) {
  Joystick& j = Make(Joystick::Mode::Floating);
  w.Press(Px(j, {0, 600}));  // the upper half of the canvas
  w.Move(Px(j, {100, 600}));
  EXPECT_FALSE(j.isHeld());
  EXPECT_EQ(j.Direction(), Vector2(0, 0));
}

}  // namespace
