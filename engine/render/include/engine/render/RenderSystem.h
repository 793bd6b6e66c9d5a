#pragma once
// Frame step 9 for the 3D scene: builds this frame's views from the scene, draws them, lets the
// renderer draw the interface (submitted by the interface system earlier in step 9), writes any
// requested screenshot and presents. Runs after every other Render() hook (order kOrder).
#include "engine/core/FrameSystem.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class RenderSystem final : public FrameSystem {
 public:
  static constexpr int kOrder = 1000;  // the interface system submits its draw list before this

  void Render() override;
  [[nodiscard]] int order() const override { return kOrder; }

  // Off: frames are built but not drawn or presented. A run that wants only a later picture (a
  // fixed-step screenshot run) skips the drawing until shortly before it; the game runs the same.
  void SetDrawing(bool on) { _drawing = on; }

  // The frame drawn last (tests read batches from here).
  [[nodiscard]] const RenderFrame& lastFrame() const { return _frame; }

 private:
  FrameBuilder _builder;
  RenderFrame _frame;
  bool _drawing = true;
};

}  // namespace engine
