/*
 * Drives the game's UI widgets in a headless world and checks the transforms, callbacks, counters
 * and log lines they leave behind. The fixture loads an empty "Game" scene, a case builds its
 * objects in it and triggers a widget, and the timed cases then advance the world and compare the
 * state at chosen moments. Expected numbers follow from running time, so a changed step moves the
 * later checks of the same case too. The time scale is shared by the whole process, which is why
 * the fixture sets it back. Grid cases use a derived fixture that builds a sized grid with
 * children.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "game/ui/ArrowAnimator.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/ChangeRenderQueue.h"
#include "game/ui/FlexibleGridLayout.h"
#include "game/ui/Heartbeat.h"
#include "game/ui/InfinityPattern.h"
#include "game/ui/Move2DObjectToUI.h"
#include "game/ui/Move3DObjectToUI.h"
#include "game/ui/ScaleGrid.h"
#include "game/ui/SpriteAnimator.h"
#include "game/ui/SwipeDetector.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using pitmaw::testing::TestWorld;

// GoogleTest makes a new fixture object for each test, so the world member, and with it the
// engine, is constructed before SetUp uses the scene manager and destroyed after TearDown.
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder adds nothing, so a case meets only the objects it creates itself.
    engine::SceneManager::Get().Register("Game", [](engine::Scene&) {});
    engine::SceneManager::Get().LoadScene("Game");
    // One frame passes after the load request and before a case creates its first object. Level
    // time has therefore moved on already when the body starts.
    world.Frames(1);
  }
  // A case that stops at time scale 0 would otherwise leave scaled time standing still for the
  // next test in the same process.
  void TearDown() override { engine::Time::SetTimeScale(1); }
  static GameObject& Create(const char* name, engine::Transform* parent = nullptr) {
    return engine::CreateGameObject(name, parent);
  }
  static GameObject& CreateUI(const char* name, engine::Transform* parent = nullptr) {
    return engine::CreateUIObject(name, parent);
  }
  TestWorld world;
};

// ---- Button press feedback ----

TEST_F(WidgetsTest, APressSqueezesTheButtonAndRunsItsActionAfterTheSqueeze) {
  GameObject& go = CreateUI("Button");
  // The scale is set before the animator is added, because the animator must take 2 as its base. A
  // squeeze to 0.9 then gives 1.8, which a squeeze to an absolute 0.9 would miss.
  go.transform().SetLocalScale(2.0f);
  go.AddComponent<engine::Image>();
  auto& button = go.AddComponent<engine::Button>();
  auto& animator = go.AddComponent<pitmaw::ButtonAnimator>();
  int actions = 0;
  animator._onClickEvents.AddListener([&actions] { ++actions; });
  EXPECT_FLOAT_EQ(animator._originalScale, 2);

  button.Press();
  world.Step(0.05);
  EXPECT_NEAR(go.transform().localScale().x, 1.8f, 0.01f) << "0.9 of the original scale at 0.05 s";
  EXPECT_EQ(actions, 0);
  // The total is now 0.117 s, by which time the squeeze must have ended and the action run.
  world.Step(0.067);
  EXPECT_NEAR(go.transform().localScale().x, 2.0f, 1e-4f);
  EXPECT_EQ(actions, 1) << "the action runs once the squeeze is over";
}

TEST_F(WidgetsTest, AButtonThatCannotBeClickedShakesAndRunsNothingUntilAllowedAgain) {
  GameObject& go = CreateUI("Button");
  go.AddComponent<engine::Image>();
  auto& button = go.AddComponent<engine::Button>();
  auto& animator = go.AddComponent<pitmaw::ButtonAnimator>();
  int actions = 0;
  animator._onClickEvents.AddListener([&actions] { ++actions; });

  animator.canBeClicked = false;
  button.Press();
  // Angles are read in the range 0 to 360, so 355 is a tilt of -5 degrees. No frame has run since
  // the press, so the shake has to start inside the press itself.
  EXPECT_NEAR(go.transform().localEulerAngles().z, 355, 0.01f);
  world.Step(0.5);
  EXPECT_EQ(actions, 0);
  EXPECT_NEAR(go.transform().localEulerAngles().z, 0, 0.01f);
  EXPECT_FLOAT_EQ(go.transform().localScale().x, 1) << "no squeeze";

  // The same press now takes the squeeze path: the action is still waiting at 0.08 s and has run
  // by 0.13 s.
  animator.canBeClicked = true;
  button.Press();
  world.Step(0.08);
  EXPECT_EQ(actions, 0);
  world.Step(0.05);
  EXPECT_EQ(actions, 1);
}

TEST_F(WidgetsTest, TwoQuickPressesRunTheActionTwiceAndEndAtTheOriginalScale) {
  GameObject& go = CreateUI("Button");
  auto& animator = go.AddComponent<pitmaw::ButtonAnimator>();
  int actions = 0;
  animator._onClickEvents.AddListener([&actions] { ++actions; });
  animator.OnClick();
  // At 0.033 s the first squeeze is still under way. The second click must neither cancel the
  // first action nor take the half-squeezed scale as its new base, or the count would stay at 1 or
  // the button would end smaller than 1.
  world.Step(0.033);
  animator.OnClick();
  world.Step(0.5);
  EXPECT_EQ(actions, 2);
  EXPECT_NEAR(go.transform().localScale().x, 1, 1e-4f);
}

// ---- Flights ----

TEST_F(WidgetsTest, AFixedSpeedFlightWithoutBurstIsOneLinearMoveThenTheCallback) {
  GameObject& icon = CreateUI("Coin");
  // The icon starts hidden and at scale 0.2 to show that SetTarget itself activates it and brings
  // it to scale 1, before any frame runs.
  icon.SetActive(false);
  auto& mover = icon.AddComponent<pitmaw::Move2DObjectToUI>();
  icon.transform().SetLocalScale(0.2f);
  // The value works as a duration in seconds here: half the way is done at 0.4 s and the icon has
  // arrived by 0.85 s.
  mover.SetSpeed(0.8f);
  int arrived = 0;
  mover.SetTarget(
      {400, 800, 0}, false, [&arrived] { ++arrived; }, false);
  EXPECT_TRUE(icon.activeSelf()) << "shown";
  EXPECT_FLOAT_EQ(icon.transform().localScale().x, 1);
  world.Step(0.4);
  // Covering 400 units in 0.8 s is about 8.3 units a frame in x and 16.7 in y, so the tolerances
  // of 15 and 30 allow a bit less than two frames of drift.
  EXPECT_NEAR(icon.transform().localPosition().x, 200, 15) << "half-way at half time: linear";
  EXPECT_NEAR(icon.transform().localPosition().y, 400, 30);
  EXPECT_EQ(arrived, 0);
  world.Step(0.45);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(glm::length(icon.transform().localPosition() - Vector3(400, 800, 0)), 0, 1e-3f);
  world.Step(1);
  EXPECT_EQ(arrived, 1) << "the callback runs once";
}

TEST_F(WidgetsTest, ABurstingFlightTurnsAWholeNumberOfDegreesAndArrivesWithinItsLongestTime) {
  // Ten flights are checked against bounds instead of one exact time: 0.25 s lies before the
  // shortest burst ends, and 1.25 s in total lies past the longest flight.
  for (int i = 0; i < 10; ++i) {
    GameObject& icon = CreateUI("Gem");
    icon.transform().SetLocalPosition({-100, 50, 0});
    auto& mover = icon.AddComponent<pitmaw::Move2DObjectToUI>();
    int arrived = 0;
    mover.SetTarget(
        {300, 900, 0}, true, [&arrived] { ++arrived; }, true);
    // The angle is read before any frame runs, so it is the turn that SetTarget gave the icon.
    const float z = icon.transform().localEulerAngles().z;
    EXPECT_NEAR(z, std::round(z), 0.01f);
    world.Step(0.25);
    EXPECT_EQ(arrived, 0) << "a burst lasts at least 0.3 s";
    world.Step(1.0);  // burst and travel take 1.2 s at most
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(glm::length(icon.transform().localPosition() - Vector3(300, 900, 0)), 0, 1e-3f);
    engine::Destroy(icon);
  }
}

TEST_F(WidgetsTest, AnIconDestroyedInFlightNeverCallsBack) {
  GameObject& icon = CreateUI("Coin");
  auto& mover = icon.AddComponent<pitmaw::Move2DObjectToUI>();
  int arrived = 0;
  mover.SetTarget(
      {10, 10, 0}, true, [&arrived] { ++arrived; }, false);
  // The icon is removed at 0.2 s, inside the burst, which lasts at least 0.3 s. The 2 s that
  // follow are longer than a whole flight, so a callback that outlived the icon would have shown
  // up.
  world.Step(0.2);
  engine::Destroy(icon);
  world.Step(2);
  EXPECT_EQ(arrived, 0);
}

TEST_F(WidgetsTest, A3DFlightBurstsInRealTimeButApproachesInScaledTime) {
  GameObject& camObject = Create("Camera");
  // The tagged camera has to exist before the mover is added, since the mover's camera is checked
  // straight after AddComponent.
  camObject.SetTag("MainCamera");
  camObject.AddComponent<engine::Camera>();
  GameObject& coin = Create("Coin3D");
  coin.transform().SetPosition({0, 0, 20});
  auto& mover = coin.AddComponent<pitmaw::Move3DObjectToUI>();
  // This is an assertion because the end of the test dereferences the pointer.
  ASSERT_NE(mover._cam, nullptr);
  int arrived = 0;
  const Vector3 screenTarget{100, 900, 0};

  // With the scale at 0, only motion driven by unscaled time can move the coin, which separates
  // the burst from the approach.
  engine::Time::SetTimeScale(0);
  mover.SetTarget(screenTarget, true, [&arrived] { ++arrived; });
  world.Step(0.6);
  EXPECT_TRUE(mover._moveTowardsTarget) << "the burst ran while paused";
  // The coin starts at z = 20 and the camera stays where it was created, so 3 units toward it give
  // z = 17.
  EXPECT_NEAR(coin.transform().position().z, 17, 1e-3f) << "3 m toward the camera";
  const Vector3 afterBurst = coin.transform().position();
  world.Step(1);
  EXPECT_EQ(coin.transform().position(), afterBurst) << "the approach waits for scaled time";

  engine::Time::SetTimeScale(1);
  world.Step(0.1);
  const float moved = glm::length(coin.transform().position() - afterBurst);
  // At 50 units per second, 0.1 s covers 5 units. One frame is about 0.83 units, so the tolerance
  // of 1 allows for a single frame more or less.
  EXPECT_NEAR(moved, 50 * 0.1f, 1.0f) << "50 units per second";
  world.Step(3);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(mover._moveTowardsTarget);
  // The target has z = 0, but the coin ends at that screen point projected with 50 as its z, so
  // the expected position is computed the same way.
  const Vector3 expected = mover._cam->ScreenToWorldPoint({screenTarget.x, screenTarget.y, 50});
  EXPECT_LT(glm::length(coin.transform().position() - expected), 0.5f);
}

// ---- Swipes ----

TEST_F(WidgetsTest, ASwipeIsLeftOnlyWhenThePointerEndsLeftOfItsStart) {
  struct Case {
    float from, to;
    const char* expected;
  };
  // The last two rows fix the boundary: an unmoved pointer counts as right, and half a unit to the
  // left is enough for left.
  const Case cases[] = {{500, 300, "Swiped left"},
                        {300, 500, "Swiped right"},
                        {400, 400, "Swiped right"},
                        {400, 399.5f, "Swiped left"}};
  auto& swipe = Create("SwipeArea").AddComponent<pitmaw::SwipeDetector>();
  engine::Input::PointerMoved({123, 0});
  swipe.EndDrag();
  EXPECT_FALSE(world.log.Contains("Swiped")) << "no swipe before a drag has begun";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Clearing the log keeps the previous row's swipe out of the count of exactly one below.
    world.log.Clear();
    engine::Input::PointerMoved({c.from, 700});
    swipe.BeginDrag();
    EXPECT_TRUE(swipe.dragStarted);
    EXPECT_FLOAT_EQ(swipe.pos, c.from);
    // The pointer also drops from 700 to 650 in each row, which must not affect the result.
    engine::Input::PointerMoved({c.to, 650});
    swipe.EndDrag();
    EXPECT_TRUE(world.log.Contains(c.expected));
    EXPECT_EQ(world.log.Count("Swiped"), 1u);
  }
  EXPECT_TRUE(swipe.dragStarted) << "never cleared";
}

// ---- Grids ----

class FlexibleGridTest : public WidgetsTest {
 protected:
  // Builds a 900 × 600 grid whose spacing and four paddings all differ, so a swapped side or axis
  // changes the expected numbers. Children are appended to items, so a test that builds twice must
  // clear the list first, while grid points to the newest grid.
  void Build(int children, pitmaw::FlexibleGridLayout::FitType fit) {
    GameObject& root = CreateUI("Grid");
    root.rectTransform()->SetSizeDelta({900, 600});
    grid = &root.AddComponent<pitmaw::FlexibleGridLayout>();
    grid->_fitType = fit;
    grid->_spacing = {10, 20};
    grid->padding = {30, 40, 50, 60};  // left, right, top, bottom
    for (int i = 0; i < children; ++i)
      items.push_back(&CreateUI(("Item" + std::to_string(i)).c_str(), &root.transform()));
  }
  pitmaw::FlexibleGridLayout* grid = nullptr;
  std::vector<GameObject*> items;
};

TEST_F(FlexibleGridTest, FiveChildrenFitAsTheFitTypeSays) {
  using Fit = pitmaw::FlexibleGridLayout::FitType;
  struct Case {
    Fit fit;
    int rows, columns;
  };
  // The square root of 5 is about 2.24, rounded up to 3. Uniform uses 3 both ways, Width keeps 3
  // columns and needs 2 rows for five children, and Height keeps 3 rows and needs 2 columns.
  for (const Case& c : {Case{Fit::Uniform, 3, 3}, Case{Fit::Width, 2, 3}, Case{Fit::Height, 3, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.fit));
    items.clear();
    Build(5, c.fit);
    grid->SetLayout();
    EXPECT_EQ(grid->_rows, c.rows);
    EXPECT_EQ(grid->_columns, c.columns);
    const float cols = static_cast<float>(c.columns), rows = static_cast<float>(c.rows);
    // For three columns this is 300 - 6.67 - 10 - 13.33 = 270. Three cells of 270, two gaps of 10
    // and the side paddings of 30 and 40 fill the 900 again.
    EXPECT_FLOAT_EQ(grid->_cellSize.x, 900 / cols - (10 / cols) * (cols - 1) - 30 / cols - 40 / cols);
    EXPECT_FLOAT_EQ(grid->_cellSize.y, 600 / rows - (20 / rows) * (rows - 1) - 50 / rows - 60 / rows);
  }
}

// Counting from zero, the fifth child has index 4; with three columns, 4 / 3 gives row 1 and 4 % 3
// gives column 1.
TEST_F(FlexibleGridTest, TheFifthChildOfAWidthFitSitsAtRowOneColumnOne) {
  Build(5, pitmaw::FlexibleGridLayout::FitType::Width);
  grid->SetLayout();
  const engine::Vector2 cell = grid->_cellSize;
  engine::RectTransform& fifth = *items[4]->rectTransform();
  const engine::RectTransform::Rect r = fifth.rect();
  EXPECT_FLOAT_EQ(r.width, cell.x);
  EXPECT_FLOAT_EQ(r.height, cell.y);
  // Placed from the grid's left and top edges: x = cell + spacing + left, y = cell + spacing + top.
  const float left = fifth.anchoredPosition().x - cell.x * fifth.pivot().x;
  // Anchored y grows upward, so the part of the cell above the pivot is added and the sum negated
  // to get a distance down from the top. With two rows a cell is 235 high, so the result is 235 +
  // 20 + 50 = 305.
  const float top = -(fifth.anchoredPosition().y + cell.y * (1 - fifth.pivot().y));
  EXPECT_FLOAT_EQ(left, cell.x + 10 + 30);
  EXPECT_FLOAT_EQ(top, cell.y + 20 + 50);
}

TEST_F(FlexibleGridTest, ActiveChildrenAreMovedInFrontOfInactiveOnesBeforePlacement) {
  Build(4, pitmaw::FlexibleGridLayout::FitType::Uniform);
  // Hiding the second child must send it to the end while the other three keep their order, giving
  // 0, 2, 3, 1.
  items[1]->SetActive(false);
  grid->SetLayout();
  EXPECT_EQ(items[0]->transform().GetSiblingIndex(), 0);
  EXPECT_EQ(items[2]->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(items[3]->transform().GetSiblingIndex(), 2);
  EXPECT_EQ(items[1]->transform().GetSiblingIndex(), 3);
  // The third active child is at row 1, column 0 of the 2 × 2 grid.
  const float cellH = grid->_cellSize.y;
  engine::RectTransform& third = *items[3]->rectTransform();
  const float top = -(third.anchoredPosition().y + cellH * (1 - third.pivot().y));
  EXPECT_FLOAT_EQ(top, cellH + 20 + 50);
}

TEST_F(WidgetsTest, ScaleGridSizesSquareCellsFromTheViewWidthRoundingHalvesToEven) {
  GameObject& go = CreateUI("Grid");
  auto& grid = go.AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {111, 111};
  auto& scale = go.AddComponent<pitmaw::ScaleGrid>();
  // 0.3125 is 5/16 and exact in binary, so the widths below give true halves: 312.5 goes to 312,
  // 317.5 to 318 and 337.5 to 338. Rounding halves up would turn the first into 313.
  scale.widthPercentage = 0.3125f;
  world.Frames(1);
  EXPECT_EQ(grid.cellSize, engine::Vector2(111, 111)) << "no view width: the configured size stays";
  struct Case {
    float width, expected;
  };
  for (const Case& c : {Case{1000, 312}, Case{1016, 318}, Case{1080, 338}}) {
    scale.viewSize = {c.width, 1920};
    scale.Fix();
    EXPECT_EQ(grid.cellSize, engine::Vector2(c.expected, c.expected)) << c.width;
    EXPECT_TRUE(grid.enabled());
  }
}

// ---- Attention animations ----

TEST_F(WidgetsTest, HeartbeatPulsesInALoopAndRestsAtOneWhenDisabled) {
  GameObject& go = CreateUI("Heart");
  go.transform().SetLocalScale(0.5f);
  go.AddComponent<pitmaw::Heartbeat>();
  // The checks fall at 0.3, 0.5, 0.6, 0.7 and 2.0 s. A cycle is 1 s of beating and 0.5 s of rest,
  // so 2.0 s is 0.5 s into the second one.
  world.Step(0.3);
  EXPECT_NEAR(go.transform().localScale().x, 1.0f, 0.01f);
  world.Step(0.2);
  EXPECT_NEAR(go.transform().localScale().x, 1.1f, 0.01f);
  world.Step(0.1);
  EXPECT_NEAR(go.transform().localScale().x, 1.05f, 0.01f);
  world.Step(0.1);
  EXPECT_NEAR(go.transform().localScale().x, 1.1f, 0.01f);
  world.Step(0.3 + 0.5 + 0.5);  // back to 1, the rest, and into the next beat: 1.1 at 0.5 s
  EXPECT_NEAR(go.transform().localScale().x, 1.1f, 0.01f);
  // The heart is disabled at a peak of 1.1, so the exact 1 read next, without a frame in between,
  // can only come from the reset.
  go.SetActive(false);
  EXPECT_FLOAT_EQ(go.transform().localScale().x, 1);
}

TEST_F(WidgetsTest, TheArrowLoopsEvery1Point8SecondsAndResetsWhenDisabled) {
  GameObject& go = CreateUI("Arrow");
  auto& arrow = go.AddComponent<pitmaw::ArrowAnimator>();
  // These fields are filled before the first frame, because the animation is built from them
  // there.
  arrow.originalY = 100;
  arrow.targetY = 160;
  arrow.normalScale = Vector3(1);
  arrow.longScale = {1, 1.4f, 1};
  go.rectTransform()->SetAnchoredPosition({5, 100});
  world.Frames(1);  // built on the first frame
  // The building frame already used 1/60 s, so taking it off here puts the check at 0.3 s.
  world.Step(0.3 - 1.0 / 60);
  EXPECT_NEAR(go.transform().localScale().y, 1.4f, 0.03f);
  EXPECT_NEAR(go.rectTransform()->anchoredPosition().y, 160, 1.5f) << "dipped to 140 at 0.2 s, back at 0.3 s";
  world.Step(1.5);  // 1.8 s: a new cycle begins
  EXPECT_NEAR(go.transform().localScale().y, 1.0f, 0.03f);
  EXPECT_NEAR(go.rectTransform()->anchoredPosition().y, 100, 1.5f);
  world.Step(0.2);
  EXPECT_NEAR(go.rectTransform()->anchoredPosition().y, 140, 1.5f);
  // The arrow is 0.2 s into a cycle, near y = 140, so the reset has something to undo. The x of 5
  // must survive it.
  go.SetActive(false);
  EXPECT_EQ(go.transform().localScale(), Vector3(1));
  EXPECT_EQ(go.rectTransform()->anchoredPosition(), engine::Vector2(5, 100));
  go.SetActive(true);
  world.Step(0.5);
  EXPECT_EQ(go.rectTransform()->anchoredPosition(), engine::Vector2(5, 100)) << "not rebuilt";
}

TEST_F(WidgetsTest, TheFlipbookShowsEachSpriteForOneFrameTimeThenRests) {
  GameObject& go = CreateUI("Flip");
  // The object stays inactive while the fields are filled, so SetActive(true) starts the cycle
  // with all three sprites in place.
  go.SetActive(false);
  auto& image = go.AddComponent<engine::Image>();
  auto& flip = go.AddComponent<pitmaw::SpriteAnimator>();
  flip._targetImage = &image;
  for (int i = 0; i < 3; ++i) {
    engine::Sprite s;
    s.valid = true;
    // The widths 1, 2 and 3 serve as labels that tell which sprite is showing.
    s.size = {static_cast<float>(i + 1), 1};
    flip._sprites.push_back(s);
  }
  // Speed 10 gives each sprite 0.1 s, so the sprites end at 0.3 s and the rest lasts until 0.8 s.
  // The checks at 0.15, 0.25, 0.75 and 0.85 s find sprites 2, 3, 3 and 1.
  flip._speed = 10;
  flip._delay = 0.5f;
  go.SetActive(true);
  EXPECT_FLOAT_EQ(image.sprite.size.x, 1);
  world.Step(0.15);
  EXPECT_FLOAT_EQ(image.sprite.size.x, 2);
  world.Step(0.1);
  EXPECT_FLOAT_EQ(image.sprite.size.x, 3);
  world.Step(0.5);
  EXPECT_FLOAT_EQ(image.sprite.size.x, 3) << "resting after the last sprite";
  world.Step(0.1);
  EXPECT_FLOAT_EQ(image.sprite.size.x, 1) << "the next cycle";
  go.SetActive(false);
  const int shown = flip.framesShown();
  world.Step(1);
  EXPECT_EQ(flip.framesShown(), shown) << "stopped while disabled";
}

TEST_F(WidgetsTest, TheFigureEightFollowsTheTimeSinceTheLevelLoaded) {
  GameObject& go = Create("Eight");
  go.transform().SetLocalPosition({1, 2, 3});
  go.AddComponent<pitmaw::InfinityPattern>();
  world.Step(1);
  // The time is read back instead of assumed to be 1 s, since the fixture's own frame counts as
  // well.
  const auto t = static_cast<float>(engine::Time::timeSinceLevelLoad());
  const Vector3 p = go.transform().localPosition();
  EXPECT_NEAR(p.x, 1 + 3 * std::sin(2.5f * t), 1e-3f);
  // y swings twice as fast as x, which closes the path into an eight around the starting position.
  EXPECT_NEAR(p.y, 2 - std::sin(5 * t), 1e-3f);
  EXPECT_FLOAT_EQ(p.z, 3);
}

TEST_F(WidgetsTest, TheLayerSwitchMovesOnlyThePlayer) {
  auto& zone = Create("Zone").AddComponent<pitmaw::ChangeRenderQueue>();
  zone.LayerOnEnter = 9;
  zone.LayerOnExit = 4;
  GameObject& player = Create("Hole");
  player.SetTag("Player");
  auto& playerCollider = player.AddComponent<engine::BoxCollider>();
  GameObject& crate = Create("Crate");
  auto& crateCollider = crate.AddComponent<engine::BoxCollider>();
  // The handlers are called directly, so no physics step is needed. The crate has no "Player" tag
  // and must keep layer 0.
  zone.OnTriggerEnter(playerCollider);
  zone.OnTriggerEnter(crateCollider);
  EXPECT_EQ(player.layer(), 9);
  EXPECT_EQ(crate.layer(), 0);
  zone.OnTriggerExit(playerCollider);
  EXPECT_EQ(player.layer(), 4);
}

}  // namespace
