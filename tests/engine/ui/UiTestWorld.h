#pragma once
// A headless world with the interface system, a null renderer of the window's size, and a
// scripted pointer that feeds Input at frame step 2 the way the window backend does.
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/FrameSystem.h"
#include "engine/core/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

// Pointer events queued for the next frame's input step.
class ScriptedPointer final : public engine::FrameSystem {
 public:
  enum class Kind { Press, Move, Release };
  void Push(Kind kind, engine::Vector2 p) { _queue.push_back({kind, p}); }
  void PollInput() override {
    for (const auto& e : _queue) {
      if (e.kind == Kind::Press) engine::Input::PointerPressed(0, e.p);
      if (e.kind == Kind::Move) engine::Input::PointerMoved(e.p);
      if (e.kind == Kind::Release) engine::Input::PointerReleased(0, e.p);
    }
    _queue.clear();
  }
  [[nodiscard]] int order() const override { return -100; }

 private:
  struct Event {
    Kind kind;
    engine::Vector2 p;
  };
  std::deque<Event> _queue;
};

class UiTestWorld {
 public:
  explicit UiTestWorld(engine::Vector2 window = {540, 960})
      : renderer(static_cast<int>(window.x), static_cast<int>(window.y)) {
    engine::Renderer::SetCurrent(&renderer);
    engine::Input::SetScreenSize(window);
    world.engine.AddSystem(pointer);
    world.engine.AddSystem(ui);
  }
  ~UiTestWorld() {
    world.engine.RemoveSystem(ui);
    world.engine.RemoveSystem(pointer);
    engine::Renderer::SetCurrent(nullptr);
  }
  UiTestWorld(const UiTestWorld&) = delete;
  UiTestWorld& operator=(const UiTestWorld&) = delete;

  void SetWindow(engine::Vector2 window) {
    engine::Input::SetScreenSize(window);
    renderer.SetSize(static_cast<int>(window.x), static_cast<int>(window.y));
  }

  // A 1080 × 1920 letterboxed canvas.
  engine::Canvas& MakeCanvas(int sortOrder = 0) {
    engine::GameObject& go = engine::CreateUIObject("Canvas");
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    go.AddComponent<engine::CanvasScaler>();
    return canvas;
  }
  // An image of `size` whose centre sits `centre` canvas units from the parent's lower-left.
  engine::Image& MakeImage(const char* name, engine::Transform& parent, engine::Vector2 centre,
                           engine::Vector2 size) {
    engine::GameObject& go = engine::CreateUIObject(name, &parent);
    auto* rt = go.rectTransform();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    return go.AddComponent<engine::Image>();
  }

  // Window pixels of a canvas point.
  [[nodiscard]] static engine::Vector2 Px(const engine::Canvas& c, engine::Vector2 canvasPoint) {
    return c.CanvasToScreen(canvasPoint);
  }

  void Frame() { world.Frames(1); }
  void Press(engine::Vector2 px) {
    pointer.Push(ScriptedPointer::Kind::Press, px);
    Frame();
  }
  void Move(engine::Vector2 px) {
    pointer.Push(ScriptedPointer::Kind::Move, px);
    Frame();
  }
  void Release(engine::Vector2 px) {
    pointer.Push(ScriptedPointer::Kind::Release, px);
    Frame();
  }
  void Tap(engine::Vector2 px) {
    Press(px);
    Release(px);
  }

  TestWorld world;
  engine::NullRenderer renderer;
  ScriptedPointer pointer;
  engine::UiSystem ui;
};

}  // namespace pitmaw::testing
