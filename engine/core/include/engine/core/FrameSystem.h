#pragma once
// A system outside the scene that the frame calls at fixed points (physics, the user
// interface, rendering, audio). Every hook is optional.
namespace engine {

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  // Step 2: platform events into Input, then the interface's pointer dispatch.
  virtual void PollInput() {}
  // Step 3, once per fixed step after every FixedUpdate: advance the simulation by `dt`.
  virtual void FixedStep(float /*dt*/) {}
  // Step 3, after the simulation step: deliver the events it buffered.
  virtual void AfterFixedStep() {}
  // Step 9: layout, draw, present.
  virtual void Render() {}
  // Lower values run first within a step.
  [[nodiscard]] virtual int order() const { return 0; }
};

}  // namespace engine
