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

  // The frame drawn last (tests read batches from here).
  [[nodiscard]] const RenderFrame& lastFrame() const { return _frame; }

 private:
  FrameBuilder _builder;
  RenderFrame _frame;
};

}  // namespace engine
