#pragma once
// The interface's part of the frame. At step 2 (PollInput, after the window backend has fed
// Input) it lays out the canvases and lets the event system send pointer events; at step 9
// (Render) it lays out again, builds the draw list of every canvas in sort order and hands it
// to the current renderer. The owner adds it to the Engine (engine.AddSystem(ui)).
//
// Screen size: Input::screenSize(), the window in the pixels the pointer is given in; the draw
// list is in the same pixels.
#include "engine/core/FrameSystem.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class GameObject;

class UiSystem final : public FrameSystem {
 public:
  // After the window backend (order 0 or less), which feeds Input at step 2, and before the
  // renderer's Render hook (order above), which draws the list handed over here.
  static constexpr int kOrder = 50;

  UiSystem();
  ~UiSystem() override;

  void PollInput() override;
  void Render() override;
  [[nodiscard]] int order() const override { return kOrder; }

  // Places every canvas for the window and runs the layout pass (anchors, size fitters,
  // layout groups), top down.
  void Layout();
  // Rebuilds the draw list from the canvases as they are now.
  void BuildDrawList();

  [[nodiscard]] EventSystem& events() { return _events; }
  [[nodiscard]] const UiDrawList& drawList() const { return _list; }

 private:
  void LayoutNode(GameObject& object);
  EventSystem _events;
  UiDrawList _list;
  std::vector<class Canvas*> _canvases;
};

}  // namespace engine
