#pragma once
// Drives the routine phases in the engine's frame order with a fixed delta, for the routine
// and invoke tests: a scheduler and an invoker of their own, on the clock of a fresh engine.
#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/routine/Invoker.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Engine.h"

namespace routine_test {

inline constexpr double kDelta = 0.02;  // one fixed step per frame

// What the routines under test did, in order: "what@frame".
using Trace = std::vector<std::string>;
inline void Note(Trace* trace, const std::string& what) {
  trace->push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

class FrameDriver : public ::testing::Test {
 protected:
  void TearDown() override {
    scheduler.StopAll();
    invoker.CancelAll();
    engine::Time::Reset();
  }

  // Steps 1, 3, 5, 6 and 10 of a frame. `afterUpdate` stands in for step 4 (Update).
  template <std::invocable F>
  void Frame(F&& afterUpdate, double delta = kDelta) {
    engine::Time::BeginFrame(delta);
    while (engine::Time::ConsumeFixedStep()) {
      engine::Time::BeginFixedStep();
      engine::Time::EndFixedStep();
      Mark("fixed");
      scheduler.ResumeFixedStep();
    }
    afterUpdate();
    Mark("frame");
    scheduler.ResumeFrame();
    Mark("invoke");
    invoker.Update();
    Mark("end");
    scheduler.ResumeEndOfFrame();
  }
  void Frame(double delta = kDelta) {
    Frame([] {}, delta);
  }
  void Frames(int count, double delta = kDelta) {
    for (int i = 0; i < count; ++i) Frame(delta);
  }
  // The trace records phase marks only while tracePhases is set, so tests that only care
  // about their own entries stay short.
  void Mark(const char* phase) {
    if (tracePhases) trace.push_back(std::string(phase) + std::to_string(engine::Time::frameCount()));
  }

  engine::Engine engine;  // first: its clock outlives the routines below
  engine::RoutineScheduler scheduler;
  engine::Invoker invoker;
  engine::Object owner;
  engine::Object otherOwner;
  std::vector<std::string> trace;
  bool tracePhases = false;
};

// Counts destructions, to see that a stopped routine's locals are destroyed.
struct Tracker {
  explicit Tracker(int* destroyed) : destroyed(destroyed) {}
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;
  ~Tracker() { ++*destroyed; }
  int* destroyed;
};

}  // namespace routine_test
