/*
 * Tests how the scheduler starts, stops and resumes coroutines, above all when that happens from
 * inside a running routine or a destructor. Small routines wait, run a callback or hold a local
 * that counts its destruction; the tests step frames and compare the trace of "what@frame"
 * entries. Start runs a routine at once up to its first wait, and a routine started before the
 * first frame that waits for the next one resumes in frame 1.
 */
#include "engine/routine/RoutineScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineFramePool.h"
#include "tests/engine/routine/FrameDriver.h"

using engine::Routine;
using engine::RoutineHandle;
using engine::RoutineScheduler;
using engine::Time;
using routine_test::FrameDriver;
using routine_test::Tracker;

namespace {

using routine_test::Note;
using routine_test::Trace;

// Waits a frame at a time forever, noting each resume.
Routine Ticker(Trace* trace, std::string name) {
  for (;;) {
    co_await engine::NextFrame();
    Note(trace, name);
  }
}

// At 0.02 s a frame this wait takes 50000 frames, so in these tests the local is destroyed only by
// stopping the routine.
Routine HoldsForever(int* destroyed) {
  Tracker local(destroyed);
  co_await engine::Seconds(1000);
}

// Parent and child each hold a Tracker on the same counter, so stopping the parent has to add 2.
Routine HoldsThroughChild(int* destroyed) {
  Tracker local(destroyed);
  co_await HoldsForever(destroyed);
}

// Runs `act` after its first frame, notes that it got past it, then waits again.
Routine ActsThenWaits(std::function<void()> act, Trace* trace, int* destroyed) {
  // If `act` stops this routine, the code runs on to the next co_await, so "after act" is still
  // noted while "resumed after act" is not.
  Tracker local(destroyed);
  co_await engine::NextFrame();
  act();
  Note(trace, "after act");
  co_await engine::NextFrame();
  Note(trace, "resumed after act");
}

Routine ChildThatActs(std::function<void()> act, Trace* trace) {
  co_await engine::NextFrame();
  act();
  Note(trace, "child after act");
  co_await engine::NextFrame();
  Note(trace, "child resumed");
}

Routine ParentOfActor(std::function<void()> act, Trace* trace, int* destroyed) {
  Tracker local(destroyed);
  co_await ChildThatActs(std::move(act), trace);
  Note(trace, "parent resumed");
}

// A local whose destructor runs a callback (it starts or stops routines while a frame dies).
struct OnDestroy {
  // Copying is deleted so that the callback runs once, when the local in the coroutine frame dies.
  explicit OnDestroy(std::function<void()> fn) : fn(std::move(fn)) {}
  OnDestroy(const OnDestroy&) = delete;
  OnDestroy& operator=(const OnDestroy&) = delete;
  ~OnDestroy() { fn(); }
  std::function<void()> fn;
};

Routine CallsBackWhenDestroyed(std::function<void()> fn) {
  OnDestroy local(std::move(fn));
  co_await engine::Seconds(1000);
}

// Mixes the kinds of wait so that each starts in a known phase. A wait for the next frame begun in
// a fixed step skips the rest of that frame, and an end-of-frame wait begun at the end of a frame
// lasts until the end of the following one.
Routine Phases(Trace* trace) {
  co_await engine::FixedStep();
  Note(trace, "after fixed step");
  co_await engine::NextFrame();
  Note(trace, "next frame");
  co_await engine::EndOfFrame();
  Note(trace, "end of frame");
  co_await engine::EndOfFrame();
  Note(trace, "end of next frame");
  co_await engine::FixedStep();
  Note(trace, "fixed step a");
  co_await engine::FixedStep();
  Note(trace, "fixed step b");
}

}  // namespace

class RoutineStopping : public FrameDriver {};

TEST_F(RoutineStopping, StopOwnerStopsItsRoutinesWithTheirChildrenAndRunsTheirDestructors) {
  // The pool's count is not tied to this scheduler, so the test compares against its value at the
  // start.
  const size_t framesBefore = engine::detail::RoutineFramePool::LiveFrames();
  int mine = 0, theirs = 0;
  const RoutineHandle a = scheduler.Start(HoldsThroughChild(&mine), owner.Id());
  const RoutineHandle b = scheduler.Start(HoldsForever(&mine), owner.Id());
  const RoutineHandle c = scheduler.Start(HoldsThroughChild(&theirs), otherOwner.Id());
  Frames(3);
  // Two coroutine frames for a, one for b and two for c: each awaited child has a frame of its
  // own.
  EXPECT_EQ(engine::detail::RoutineFramePool::LiveFrames(), framesBefore + 5);

  scheduler.StopOwner(owner.Id());
  EXPECT_EQ(mine, 3);  // parent and child locals of a, the local of b
  EXPECT_EQ(theirs, 0);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  EXPECT_TRUE(c.IsRunning());
  EXPECT_EQ(engine::detail::RoutineFramePool::LiveFrames(), framesBefore + 2);

  scheduler.Stop(c);
  EXPECT_EQ(theirs, 2);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
  EXPECT_EQ(engine::detail::RoutineFramePool::LiveFrames(), framesBefore);
  Frames(2);  // the stopped routines' stale waits are dropped quietly
}

TEST_F(RoutineStopping, ARoutineThatStopsItselfRunsToItsNextWaitAndNoFurther) {
  int destroyed = 0;
  RoutineHandle self;
  // The lambda refers to `self`, which is assigned when Start returns. That is early enough,
  // because the callback runs only after the first wait, in frame 1.
  self = scheduler.Start(ActsThenWaits([&] { scheduler.Stop(self); }, &trace, &destroyed), owner.Id());
  Frames(3);
  EXPECT_EQ(trace, (Trace{"after act@1"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineStopping, StoppingFromInsideWorksForEveryWayOfStopping) {
  struct Case {
    const char* name;
    std::function<void(RoutineScheduler&, RoutineHandle self, engine::ObjectId owner)> stop;
  };
  const std::vector<Case> cases = {
      {"Stop(own handle)", [](RoutineScheduler& s, RoutineHandle self, engine::ObjectId) { s.Stop(self); }},
      {"StopOwner(own owner)",
       [](RoutineScheduler& s, RoutineHandle, engine::ObjectId o) { s.StopOwner(o); }},
      {"StopAll()", [](RoutineScheduler& s, RoutineHandle, engine::ObjectId) { s.StopAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the clock makes the callback run in frame 1 for every case, as the expected trace
    // requires.
    Time::Reset();
    trace.clear();
    int destroyed = 0;
    RoutineHandle self;
    // The child does the stopping, so the whole tree must go down from inside the child.
    self = scheduler.Start(ParentOfActor([&] { c.stop(scheduler, self, owner.Id()); }, &trace, &destroyed),
                           owner.Id());
    Frames(3);
    EXPECT_EQ(trace, (Trace{"child after act@1"}));
    // Only the parent holds a Tracker, so 1 means that the parent's frame was destroyed although
    // the stop came from its child.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
  }
}

TEST_F(RoutineStopping, ARoutineStoppedByAnotherInTheSameStepIsNotResumed) {
  int destroyed = 0;
  RoutineHandle later;
  scheduler.Start(ActsThenWaits([&] { scheduler.Stop(later); }, &trace, &destroyed), owner.Id());
  later = scheduler.Start(Ticker(&trace, "later"), otherOwner.Id());
  Frames(3);
  // Both waited for frame 1; the first one ran first and stopped the second before its turn.
  EXPECT_EQ(trace, (Trace{"after act@1", "resumed after act@2"}));
  EXPECT_FALSE(later.IsRunning());
}

TEST_F(RoutineStopping, DestructorsMayStartAndStopRoutinesWhileAFrameDies) {
  RoutineHandle started, doomed;
  int doomedDestroyed = 0;
  // It has another owner, so StopOwner below does not reach it directly; only the destructor's
  // callback stops it.
  doomed = scheduler.Start(HoldsForever(&doomedDestroyed), otherOwner.Id());
  scheduler.Start(CallsBackWhenDestroyed([&] {
                    scheduler.Stop(doomed);
                    started = scheduler.Start(Ticker(&trace, "started by a destructor"), otherOwner.Id());
                  }),
                  owner.Id());
  // No frame has run yet, but Start already took the routine to its wait, so its local exists and
  // its destructor fires here.
  scheduler.StopOwner(owner.Id());
  EXPECT_EQ(doomedDestroyed, 1);
  EXPECT_TRUE(started.IsRunning());
  Frame();
  EXPECT_EQ(trace, (Trace{"started by a destructor@1"}));
}

TEST_F(RoutineStopping, ARoutineWhoseOwnerDiedIsStoppedInsteadOfResumed) {
  auto mortal = std::make_unique<engine::Object>();
  int destroyed = 0;
  const RoutineHandle handle =
      scheduler.Start(ActsThenWaits([&] { trace.push_back("resumed"); }, &trace, &destroyed), mortal->Id());
  // The scheduler learns of the death when the wait ends in the next frame: it destroys the
  // routine without running `act`.
  mortal.reset();  // deleted without StopOwner
  Frame();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(handle.IsRunning());
}

class RoutineStarting : public FrameDriver {};

TEST_F(RoutineStarting, ARoutineStartedWhileResumingRunsAtOnceAndWaitsForTheNextFrame) {
  int destroyed = 0;
  scheduler.Start(ActsThenWaits(
                      [&] {
                        Note(&trace, "starting");
                        scheduler.Start(Ticker(&trace, "started"), otherOwner.Id());
                        Note(&trace, "started ran to its first wait");
                      },
                      &trace, &destroyed),
                  owner.Id());
  Frames(3);
  // In frame 2 "started" comes first because it began its wait while `act` was still running,
  // before the outer routine reached its own second wait.
  const Trace expected = {"starting@1",          "started ran to its first wait@1",
                          "after act@1",         "started@2",
                          "resumed after act@2", "started@3"};
  EXPECT_EQ(trace, expected);
}

TEST_F(RoutineStarting, HandlesAreGenerationChecked) {
  int count = 0;
  // The counter is passed as a parameter because parameters are kept in the coroutine frame, while
  // captures would stay in the temporary lambda.
  const RoutineHandle finished = scheduler.Start([](int* n) -> Routine {
    ++*n;
    co_return;
  }(&count));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(finished.IsRunning());
  // The next routine takes the finished one's slot; the old handle must not reach it.
  const RoutineHandle next = scheduler.Start(Ticker(&trace, "next"), owner.Id());
  scheduler.Stop(finished);
  EXPECT_TRUE(next.IsRunning());
  EXPECT_NE(finished, next);
  scheduler.Stop(RoutineHandle{});
  EXPECT_FALSE(RoutineHandle{}.IsRunning());
  EXPECT_TRUE(next.IsRunning());
}

TEST_F(RoutineStarting, FixedStepAndEndOfFrameResumeAtTheirPlaceInTheFrame) {
  // Started in Update, after this frame's fixed step, so the first wait ends in frame 2. Phase
  // marks are switched on only afterwards, which keeps frame 1 out of the trace.
  Frame([&] { scheduler.Start(Phases(&trace), owner.Id()); });
  tracePhases = true;
  Frame();
  Frame();
  Frame(2 * routine_test::kDelta);  // two fixed steps in one frame
  const Trace expected = {
      "fixed2",
      "after fixed step@2",
      "frame2",
      "invoke2",
      "end2",
      "fixed3",
      "frame3",
      "next frame@3",
      "invoke3",
      "end3",
      "end of frame@3",
      "fixed4",
      "fixed4",
      "frame4",
      "invoke4",
      "end4",
      "end of next frame@4",
  };
  EXPECT_EQ(trace, expected);
  trace.clear();
  // Two fixed steps in one frame show that a routine waiting again from inside a fixed step
  // resumes in the next step, not in the same one and not a frame later.
  Frame(2 * routine_test::kDelta);
  EXPECT_EQ(trace,
            (Trace{"fixed5", "fixed step a@5", "fixed5", "fixed step b@5", "frame5", "invoke5", "end5"}));
}
