// The --script format: what each command expands to, and the lines that are refused.
#include <gtest/gtest.h>

#include "app/Script.h"
#include "engine/core/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace pitmaw::app {
namespace {

using Kind = Script::Event::Kind;

TEST(Script, CommandsExpandIntoTimedEvents) {
  std::string error;
  const auto script = Script::Parse(R"(
# a comment line
2.0 joystick 0 1 1.5   # steer ahead
0.5 tap 540 960
3 key Space 0.5
4 quit
)",
                                    error);
  ASSERT_TRUE(script) << error;
  const auto& e = script->events();
  ASSERT_EQ(e.size(), 8u);
  // Sorted by time: the tap's press and release, the joystick's press and hold, the key's press,
  // then the joystick's and the key's releases at 3.5 s.
  EXPECT_EQ(e[0].kind, Kind::Down);
  EXPECT_EQ(e[0].to, engine::Vector2(540, 960));
  EXPECT_EQ(e[1].kind, Kind::Up);
  EXPECT_GT(e[1].time, e[0].time) << "a tap's release comes in a later frame";
  EXPECT_EQ(e[2].kind, Kind::Down);
  EXPECT_EQ(e[2].to, Script::kJoystickPress);
  EXPECT_EQ(e[3].kind, Kind::Glide);
  EXPECT_EQ(e[3].to, Script::kJoystickPress + engine::Vector2(0, Script::kJoystickReach));
  EXPECT_EQ(e[4].kind, Kind::KeyDown);
  EXPECT_EQ(e[4].key, engine::Key::Space);
  EXPECT_EQ(e[5].kind, Kind::Up);
  EXPECT_DOUBLE_EQ(e[5].time, 3.5);
  EXPECT_EQ(e[6].kind, Kind::KeyUp);
  EXPECT_DOUBLE_EQ(e[6].time, 3.5);
  EXPECT_EQ(e[7].kind, Kind::Quit);
}

TEST(Script, MalformedLinesAreRefusedWithTheirNumber) {
  const struct {
    const char* text;
    const char* expect;
  } cases[] = {
      {"tap 1 2", "line 1"},  // no time
      {"1 tap 540", "expected X Y"},
      {"\n\n1 hop 1 2", "line 3: unknown command 'hop'"},
      {"1 joystick 2 0 1", "-1 ... 1"},
      {"1 drag 0 0 10 10 0", "SECONDS must be positive"},
      {"1 key Q", "unknown key 'Q'"},
      {"-1 quit", "negative"},
      {"1 quit now", "unexpected 'now'"},
      {"1 key R nan", "SECONDS must be a number"},
      {"1 key R inf", "SECONDS must be a number"},
      {"nan tap 1 2", "starts with its time"},
      {"1 tap 1e999 2", "expected X Y"},
      {"1 drag 0 0 10 10 nan", "expected X1 Y1 X2 Y2 SECONDS"},
      {"1 tap 9Lives", "expected X Y or an object's name"},  // a name starts with a letter
      {"1 down LevelMenuButton", "expected X Y"},            // only a tap takes a name
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
  }
}

// A bad line is quoted short and escaped: a 10 MB line must not put 20 MB on the console, nor a
// control character reach the terminal.
TEST(Script, ErrorsQuoteAtMostEightyEscapedCharacters) {
  std::string error;
  EXPECT_FALSE(Script::Parse("1 tap x" + std::string(10'000'000, 'y'), error));
  EXPECT_LT(error.size(), 200u);
  EXPECT_NE(error.find("\"1 tap x" + std::string(Script::kQuotedLength - 7, 'y') + "...\""),
            std::string::npos)
      << error;
  EXPECT_FALSE(Script::Parse("1 tap \x1b[2J\"\\", error));
  EXPECT_NE(error.find("\\x1b[2J\\\"\\\\"), std::string::npos) << error;
}

TEST(Script, CanvasPointsMapToTheLetterboxedWindow) {
  engine::Engine engine;  // the screen size is its input's
  engine::Input::SetScreenSize({540, 960});
  EXPECT_EQ(Script::CanvasToScreen({1080, 1920}), engine::Vector2(540, 960));
  engine::Input::SetScreenSize({1000, 960});  // a wide window: the canvas is centred
  EXPECT_EQ(Script::CanvasToScreen({0, 0}), engine::Vector2(230, 0));
}

// A tap by name presses on the middle of the named object wherever the window's shape puts it (a
// button hanging from the top of a tall phone's screen), and skips a name that is not shown.
TEST(Script, ATapByNameFindsTheShownObject) {
  engine::Engine engine;
  engine::Input::SetScreenSize({390, 844});
  engine::GameObject& root = engine::CreateUIObject("Canvas");
  auto& canvas = root.AddComponent<engine::Canvas>();
  root.AddComponent<engine::CanvasScaler>().screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  canvas.UpdateMapping(engine::Input::screenSize());  // what the interface system does every frame
  engine::GameObject& button = engine::CreateUIObject("LevelMenuButton", &root.transform());
  engine::RectTransform& rect = *button.rectTransform();
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({0, 1});
  rect.SetAnchoredPosition({30, -180});
  rect.SetSizeDelta({300, 110});

  std::string error;
  auto script = Script::Parse("0 tap LevelMenuButton\n0.5 tap Hidden_Panel-2", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->events().size(), 4u);
  EXPECT_EQ(script->events()[0].target, "LevelMenuButton");
  const float scale = 390.0f / 1080;  // the reference width matched
  const engine::Vector2 middle{(30 + 150) * scale, 844 - (180 + 55) * scale};
  const auto on = Script::ObjectOnScreen("LevelMenuButton");
  ASSERT_TRUE(on);
  EXPECT_NEAR(on->x, middle.x, 1e-3f);
  EXPECT_NEAR(on->y, middle.y, 1e-3f);
  script->PollInput();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_NEAR(engine::Input::mousePosition().x, middle.x, 1e-3f);
  EXPECT_NEAR(engine::Input::mousePosition().y, middle.y, 1e-3f);
  button.SetActive(false);
  EXPECT_FALSE(Script::ObjectOnScreen("LevelMenuButton")) << "a hidden object is not tapped";
  EXPECT_FALSE(Script::ObjectOnScreen("Hidden_Panel-2"));
}

}  // namespace
}  // namespace pitmaw::app
