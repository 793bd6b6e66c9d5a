/*
 * Drives the UI event system with scripted pointer input and checks which objects a raycast
 * reports, in what order, and which handler calls a press, move and release turn into. A shared
 * fixture builds one canvas holding a panel with a smaller child at its centre. Tests attach
 * handlers, groups, masks or a scroll view to these, then either raycast directly or send pointer
 * events through the test world and read back a log, a click count or a scroll position. Positions
 * are written in canvas units and must be converted to window pixels before they reach the event
 * system.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layers.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Vector2;

// Records the events it receives, in order.
class Recorder final : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override { log += "down "; }
  void OnPointerUp(engine::PointerEventData&) override { log += "up "; }
  void OnPointerClick(engine::PointerEventData&) override { log += "click "; }
  void OnBeginDrag(engine::PointerEventData&) override { log += "begin "; }
  void OnDrag(engine::PointerEventData&) override { log += "drag "; }
  void OnEndDrag(engine::PointerEventData&) override { log += "end "; }
  // Every entry ends in a space, so expected strings do too. The log grows across gestures, so
  // tests clear it before starting a new one.
  std::string log;
};

// In canvas units the panel covers x 240 to 840 and y 660 to 1260, and the child x 440 to 640 and
// y 860 to 1060. So (540, 960) hits both, (300, 960) only the panel and (100, 100) neither.
// Changing these sizes shifts the meaning of points used throughout the tests.
class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &w.MakeCanvas();
    panel = &w.MakeImage("Panel", canvas->transform(), {540, 960}, {600, 600});
    child = &w.MakeImage("Child", panel->transform(), {300, 300}, {200, 200});  // centred in the panel
    w.Frame();
  }
  // Keeps the raycast's front-to-back order, so front() is the top-most object and back() the
  // lowest.
  std::vector<engine::GameObject*> HitsAt(Vector2 canvasPoint) {
    std::vector<engine::RaycastResult> hits;
    w.ui.events().RaycastAll(canvas->CanvasToScreen(canvasPoint), hits);
    std::vector<engine::GameObject*> objects;
    for (const auto& h : hits) objects.push_back(h.gameObject);
    return objects;
  }
  // Offsets added to the result are window pixels, not canvas units: at scale 0.5, 50 pixels span
  // 100 units.
  Vector2 Px(Vector2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

  pitmaw::testing::UiTestWorld w;
  engine::Canvas* canvas = nullptr;
  engine::Image* panel = nullptr;
  engine::Image* child = nullptr;
};

TEST_F(EventSystemTest, RaycastReportsEveryHitTopMostFirstWithItsLayer) {
  engine::Layers::Define("UpgradeButton", 8);
  child->gameObject().SetLayer(engine::Layers::NameToLayer("UpgradeButton"));
  std::vector<engine::RaycastResult> hits;
  w.ui.events().RaycastAll(Px({540, 960}), hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, &child->gameObject());
  EXPECT_EQ(hits[0].layer, 8);
  EXPECT_EQ(hits[1].gameObject, &panel->gameObject());
  EXPECT_EQ(hits[1].layer, engine::Layers::kDefault);
  EXPECT_EQ(HitsAt({300, 960}), std::vector<engine::GameObject*>{&panel->gameObject()});
  EXPECT_TRUE(HitsAt({100, 100}).empty());
  // Layer names are held outside the fixture, so the definition would otherwise outlive this test.
  engine::Layers::Reset();
}

TEST_F(EventSystemTest, GroupsTargetsAndActivityDecideWhatIsHit) {
  const Vector2 centre{540, 960};
  auto& group = panel->gameObject().AddComponent<engine::CanvasGroup>();

  group.alpha = 0;  // invisible still blocks
  EXPECT_EQ(HitsAt(centre).size(), 2u);
  group.alpha = 1;

  group.blocksRaycasts = false;  // the whole subtree lets the pointer through
  EXPECT_TRUE(HitsAt(centre).empty());
  group.blocksRaycasts = true;

  // Only the child's own image drops out, so the panel behind it is still hit, unlike the group
  // switch above, which removed both.
  child->raycastTarget = false;
  EXPECT_EQ(HitsAt(centre), std::vector<engine::GameObject*>{&panel->gameObject()});
  child->raycastTarget = true;

  child->gameObject().SetActive(false);
  EXPECT_EQ(HitsAt(centre), std::vector<engine::GameObject*>{&panel->gameObject()});
  child->gameObject().SetActive(true);

  child->SetEnabled(false);
  EXPECT_EQ(HitsAt(centre).size(), 1u);
  child->SetEnabled(true);

  // A group below that ignores its parents does not bring back blocking turned off above it...
  group.blocksRaycasts = false;
  auto& inner = child->gameObject().AddComponent<engine::CanvasGroup>();
  EXPECT_TRUE(HitsAt(centre).empty());
  inner.ignoreParentGroups = true;  // ...unless it starts afresh.
  // The panel's group still blocks nothing, so the child is the only hit.
  EXPECT_EQ(HitsAt(centre), std::vector<engine::GameObject*>{&child->gameObject()});
}

TEST_F(EventSystemTest, MasksClipHitsAndHigherCanvasesComeFirst) {
  // A child sticking out of its masked parent is only hit inside the parent.
  engine::Image& wide = w.MakeImage("Wide", panel->transform(), {300, 300}, {1000, 100});
  // Wide spans x 40 to 1040, so (100, 960) lies inside its own rect but left of the panel's edge
  // at 240. Only the mask can remove that hit.
  panel->gameObject().AddComponent<engine::RectMask2D>();
  EXPECT_EQ(HitsAt({300, 960}).front(), &wide.gameObject());
  EXPECT_TRUE(HitsAt({100, 960}).empty());  // outside the panel: clipped away

  engine::Canvas& top = w.MakeCanvas(5);
  engine::Image& popup = w.MakeImage("Popup", top.transform(), {540, 960}, {100, 100});
  w.Frame();
  auto hits = HitsAt({540, 960});
  // Popup, Wide, child and panel all cover the centre.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0], &popup.gameObject());
  // The new order applies to the next raycast without running a frame in between.
  top.sortOrder = -1;
  EXPECT_EQ(HitsAt({540, 960}).back(), &popup.gameObject());
}

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameObject) {
  auto& rec = child->gameObject().AddComponent<Recorder>();
  w.Tap(Px({540, 960}));
  EXPECT_EQ(rec.log, "down up click ");

  // Press on the child, drag off it, release on the panel: no click.
  rec.log.clear();
  w.Press(Px({540, 960}));
  w.Move(Px({300, 960}));
  w.Release(Px({300, 960}));
  // One move past the threshold yields both begin and drag. The up still goes to the pressed child
  // although the pointer is now over the panel, and end comes last.
  EXPECT_EQ(rec.log, "down begin drag up end ");

  // Press elsewhere and release on it: no click either.
  rec.log.clear();
  w.Press(Px({300, 960}));
  w.Release(Px({540, 960}));
  // The child gets no up either, because the press did not land on it.
  EXPECT_EQ(rec.log, "");

  // A press and release inside one frame still clicks.
  rec.log.clear();
  w.pointer.Push(pitmaw::testing::ScriptedPointer::Kind::Press, Px({540, 960}));
  w.pointer.Push(pitmaw::testing::ScriptedPointer::Kind::Release, Px({540, 960}));
  w.Frame();
  EXPECT_EQ(rec.log, "down up click ");
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
  auto& rec = panel->gameObject().AddComponent<Recorder>();
  w.Tap(Px({540, 960}));  // the child is hit; the panel handles
  EXPECT_EQ(rec.log, "down up click ");
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndEndsOnRelease) {
  auto& rec = child->gameObject().AddComponent<Recorder>();
  // The release at three thresholds must stay on the child, which reaches 50 window pixels right
  // of its centre at scale 0.5, or the click expected below would not come.
  const float threshold = w.ui.events().dragThreshold;
  w.Press(Px({540, 960}));
  w.Move(Px({540, 960}) + Vector2(threshold * 0.5f, 0));
  EXPECT_EQ(rec.log, "down ");
  w.Move(Px({540, 960}) + Vector2(threshold * 2, 0));
  w.Move(Px({540, 960}) + Vector2(threshold * 3, 0));
  w.Release(Px({540, 960}) + Vector2(threshold * 3, 0));
  // The drag was handled by the pressed object itself, so the click still counts.
  EXPECT_EQ(rec.log, "down begin drag drag up click end ");
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenReleasedOnItAndInteractable) {
  auto& button = child->gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  w.Tap(Px({540, 960}));
  EXPECT_EQ(clicks, 1);

  w.Press(Px({540, 960}));
  EXPECT_EQ(button.state(), engine::Selectable::State::Pressed);
  // This point is outside the panel as well, so nothing lies under the pointer.
  w.Move(Px({1000, 100}));  // dragged away
  EXPECT_NE(button.state(), engine::Selectable::State::Pressed);
  w.Release(Px({1000, 100}));
  EXPECT_EQ(clicks, 1);

  button.interactable = false;
  w.Tap(Px({540, 960}));
  EXPECT_EQ(clicks, 1);
  button.interactable = true;
  auto& group = panel->gameObject().AddComponent<engine::CanvasGroup>();
  group.interactable = false;
  w.Tap(Px({540, 960}));
  EXPECT_EQ(clicks, 1);
  // The button's own flag is true here; the parent's group alone disables it.
  EXPECT_EQ(button.state(), engine::Selectable::State::Disabled);
  group.interactable = true;
  w.Tap(Px({540, 960}));
  EXPECT_EQ(clicks, 2);

  // Destroyed while pressed: the release finds nothing to send to.
  w.Press(Px({540, 960}));
  engine::Destroy(child->gameObject());
  w.Frame();
  w.Release(Px({540, 960}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, DraggingAScrollViewCancelsTheButtonUnderTheFinger) {
  // The panel scrolls a tall content that holds the button.
  auto& scroll = panel->gameObject().AddComponent<engine::ScrollRect>();
  engine::GameObject& content = engine::CreateUIObject("Content", &panel->transform());
  // Anchored and pivoted at the panel's top edge, the content is 600 wide and hangs from y 1260
  // down to -740. An item 1800 above its bottom is thus centred at y 1060, the point pressed
  // below.
  content.rectTransform()->SetAnchors({0, 1}, {1, 1});
  content.rectTransform()->SetPivot({0.5f, 1});
  content.rectTransform()->SetSizeDelta({0, 2000});
  scroll.content = content.rectTransform();
  scroll.horizontal = false;
  engine::Image& item = w.MakeImage("Item", content.transform(), {300, 1800}, {200, 200});
  auto& button = item.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  child->gameObject().SetActive(false);
  w.Frame();

  const Vector2 p = Px({540, 1060});
  w.Press(p);
  for (int i = 1; i <= 10; ++i) w.Move(p + Vector2(0, 20.0f * static_cast<float>(i)));
  // 200 window pixels at scale 0.5 is 400 canvas units of scrolling, upwards.
  EXPECT_NEAR(content.rectTransform()->anchoredPosition().y, 400, 1.0);
  w.Release(p + Vector2(0, 200));
  // The item travelled 400 units with the finger, so the release is still over it. The click is
  // lost because the scroll view, not the pressed button, took the drag.
  EXPECT_EQ(clicks, 0);

  // It glides on after release and stops at the bottom edge of the content (clamped).
  w.world.Step(5.0);
  EXPECT_EQ(scroll.velocity, Vector2(0, 0));
  // Content height minus panel height gives 1400 units of travel.
  const float maxScroll = 2000 - 600;
  EXPECT_GT(content.rectTransform()->anchoredPosition().y, 400);
  EXPECT_LE(content.rectTransform()->anchoredPosition().y, maxScroll + 1e-3);
  // The normalized position runs from 1 at the top to 0 at the bottom: scrolled by 700 of 1400 it
  // would be 0.5.
  EXPECT_NEAR(scroll.normalizedPosition().y, 1 - content.rectTransform()->anchoredPosition().y / maxScroll,
              1e-3);
}

TEST_F(EventSystemTest, IsPointerOverGameObject) {
  // Hovering is enough; no press is needed. The second point is on the canvas but outside the
  // panel, and bare canvas does not count.
  w.Move(Px({540, 960}));
  EXPECT_TRUE(w.ui.events().IsPointerOverGameObject());
  w.Move(Px({10, 10}));
  EXPECT_FALSE(w.ui.events().IsPointerOverGameObject());
}

}  // namespace
