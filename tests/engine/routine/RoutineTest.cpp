/*
 * Tests what a routine can await: time, frame phases, conditions, operations with isDone() and
 * other routines. Most tests start a routine, step frames through the driver and check the frame
 * number it stored on resuming, with -1 meaning that it never resumed. The rest cover errors,
 * which are logged and end the whole chain of parents, and the lifetime of coroutine frames, which
 * exist from the creation of the routine and not from its start.
 */
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineFramePool.h"
#include "tests/engine/routine/FrameDriver.h"

using engine::Routine;
using engine::Time;
using routine_test::FrameDriver;
using routine_test::Tracker;

namespace {

using routine_test::Note;
using routine_test::Trace;

// The wait object is a parameter, so it lives in the coroutine frame for as long as the routine is
// suspended.
template <class Wait>
Routine ResumeOnce(Wait wait, int64_t* resumedAt) {
  co_await std::move(wait);
  *resumedAt = Time::frameCount();
}

struct FakeLoad {
  bool done = false;
  [[nodiscard]] bool isDone() const { return done; }
};

Routine Child(Trace* trace, std::string name) {
  Note(trace, name + " begins");
  co_await engine::NextFrame();
  Note(trace, name + " ends");
}

Routine ChildAtEndOfFrame(Trace* trace) {
  co_await engine::EndOfFrame();
  Note(trace, "child ends");
}

Routine Parent(Trace* trace) {
  Note(trace, "parent begins");
  co_await Child(trace, "child");
  Note(trace, "parent goes on");
  co_await ChildAtEndOfFrame(trace);
  Note(trace, "parent ends");
}

// It never suspends, so awaiting it finishes without going through the scheduler's frame steps.
Routine CountOnce(int* count) {
  ++*count;
  co_return;
}

Routine AwaitMany(int children, int* count) {
  for (int i = 0; i < children; ++i) co_await CountOnce(count);
}

// With waitFirst false the exception leaves during the first run, inside Start; with true it
// leaves when a later frame resumes the routine.
Routine Throws(int* destroyed, bool waitFirst) {
  Tracker local(destroyed);
  if (waitFirst) co_await engine::NextFrame();
  throw std::runtime_error("broken wave table");
}

Routine AwaitsThrower(int* destroyed, bool* reachedEnd, bool waitFirst) {
  Tracker local(destroyed);
  co_await Throws(destroyed, waitFirst);
  *reachedEnd = true;
}

}  // namespace

class RoutineWaits : public FrameDriver {};

// Started during frame 1's Update with a fixed delta of 0.02 s; the frame the routine resumes in.
TEST_F(RoutineWaits, EachWaitEndsInTheExpectedFrame) {
  constexpr int64_t kNever = -1;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float timeScale;
    std::function<Routine(int64_t*)> make;
    int64_t frame;
  };
  // Started at time 0.02, Seconds(1) is due at 1.02, which is frame 51. At half speed a frame adds
  // 0.01, so it is due at 1.01, frame 101. RealSeconds ignores the time scale and ends in frame 51
  // either way. Zero, negative and NaN durations act like NextFrame.
  const std::vector<Case> cases = {
      {"NextFrame", 1, [](int64_t* at) { return ResumeOnce(engine::NextFrame(), at); }, 2},
      {"Seconds(0) still waits a frame", 1, [](int64_t* at) { return ResumeOnce(engine::Seconds(0), at); },
       2},
      {"Seconds(-1)", 1, [](int64_t* at) { return ResumeOnce(engine::Seconds(-1), at); }, 2},
      {"Seconds(NaN)", 1, [=](int64_t* at) { return ResumeOnce(engine::Seconds(nan), at); }, 2},
      {"Seconds(1): 50 frames of 0.02", 1, [](int64_t* at) { return ResumeOnce(engine::Seconds(1), at); },
       51},
      {"Seconds(1) at half speed", 0.5f, [](int64_t* at) { return ResumeOnce(engine::Seconds(1), at); }, 101},
      {"Seconds under time scale 0", 0, [](int64_t* at) { return ResumeOnce(engine::Seconds(0.1f), at); },
       kNever},
      {"Seconds(infinity)", 1, [=](int64_t* at) { return ResumeOnce(engine::Seconds(inf), at); }, kNever},
      {"RealSeconds(1) under time scale 0", 0,
       [](int64_t* at) { return ResumeOnce(engine::RealSeconds(1), at); }, 51},
      {"RealSeconds(1) at half speed", 0.5f,
       [](int64_t* at) { return ResumeOnce(engine::RealSeconds(1), at); }, 51},
      {"EndOfFrame is this frame's", 1, [](int64_t* at) { return ResumeOnce(engine::EndOfFrame(), at); }, 1},
      {"FixedStep is the next one", 1, [](int64_t* at) { return ResumeOnce(engine::FixedStep(), at); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    Time::SetTimeScale(c.timeScale);
    int64_t resumedAt = kNever;
    engine::RoutineHandle handle;
    Frame([&] { handle = scheduler.Start(c.make(&resumedAt), owner.Id()); });
    // Only the end-of-frame wait is over within the frame that started it.
    EXPECT_EQ(handle.IsRunning(), c.frame != 1);
    Frames(200);
    EXPECT_EQ(resumedAt, c.frame);
    EXPECT_EQ(handle.IsRunning(), c.frame == kNever);
    // Routines that never resumed still point at `resumedAt`, a local of this loop pass, so they
    // have to go before it does.
    scheduler.StopAll();
  }
}

TEST_F(RoutineWaits, UntilIsCheckedOnceAFrameAndResumesTheFrameItTurnsTrue) {
  bool open = false;
  int checks = 0;
  int64_t resumedAt = -1;
  Frame([&] {
    scheduler.Start(ResumeOnce(engine::Until([&] {
                                 ++checks;
                                 return open;
                               }),
                               &resumedAt),
                    owner.Id());
  });
  // Frame 1's own resume step does not check again, so the count is still 1 after the whole frame;
  // frames 2 to 4 then bring it to 4.
  EXPECT_EQ(checks, 1);  // at the await itself
  Frames(3);
  EXPECT_EQ(resumedAt, -1);
  EXPECT_EQ(checks, 4);
  Frame([&] { open = true; });  // frame 5's Update opens it
  EXPECT_EQ(resumedAt, 5);
  EXPECT_EQ(checks, 5);
  Frames(3);
  EXPECT_EQ(checks, 5);  // a finished wait is not checked again
}

TEST_F(RoutineWaits, AConditionAlreadyMetDoesNotSuspend) {
  int64_t untilAt = -1, whileAt = -1, doneAt = -1;
  FakeLoad loaded{true};
  Frame([&] {
    // The routine ends inside Start, so the returned handle is already stale and the frame stored
    // is the current one, 1.
    EXPECT_FALSE(scheduler.Start(ResumeOnce(engine::Until([] { return true; }), &untilAt)).IsRunning());
    EXPECT_FALSE(scheduler.Start(ResumeOnce(engine::While([] { return false; }), &whileAt)).IsRunning());
    EXPECT_FALSE(scheduler.Start(ResumeOnce(engine::WaitDone(loaded), &doneAt)).IsRunning());
  });
  EXPECT_EQ(untilAt, 1);
  EXPECT_EQ(whileAt, 1);
  EXPECT_EQ(doneAt, 1);
}

TEST_F(RoutineWaits, WhileWaitsAsLongAsItsConditionHolds) {
  bool busy = true;
  int64_t resumedAt = -1;
  // Started before the first frame: the condition holds through frames 1 to 4, and frame 5 is the
  // first to find it false.
  scheduler.Start(ResumeOnce(engine::While([&] { return busy; }), &resumedAt));
  Frames(4);
  busy = false;
  Frame();
  EXPECT_EQ(resumedAt, 5);
}

TEST_F(RoutineWaits, AnOperationWithIsDoneIsAwaitedByReferenceOrByPointer) {
  FakeLoad byRef, direct;
  auto shared = std::make_shared<FakeLoad>();
  std::weak_ptr<FakeLoad> watch = shared;
  int64_t refAt = -1, directAt = -1, sharedAt = -1;
  // The operation is only referred to here, so it has to outlive the routine.
  scheduler.Start(ResumeOnce(engine::WaitDone(byRef), &refAt));
  scheduler.Start([](FakeLoad* op, int64_t* at) -> Routine {
    co_await *op;  // an lvalue is awaited in place
    *at = Time::frameCount();
  }(&direct, &directAt));
  scheduler.Start(ResumeOnce(shared, &sharedAt));
  // After the reset below, the routine's copy is the only owner; the raw pointer is kept to finish
  // the load from outside.
  FakeLoad* loadInFlight = shared.get();
  shared.reset();
  Frames(2);
  EXPECT_FALSE(watch.expired()) << "the routine keeps a shared operation alive while it waits";
  byRef.done = true;
  direct.done = true;
  loadInFlight->done = true;
  Frame();
  EXPECT_EQ(refAt, 3);
  EXPECT_EQ(directAt, 3);
  EXPECT_EQ(sharedAt, 3);
  // The finished routine's frame is gone, and its share of the operation with it.
  EXPECT_TRUE(watch.expired());
}

class NestedRoutines : public FrameDriver {};

TEST_F(NestedRoutines, AParentGoesOnInTheStepItsChildEnds) {
  Frame([&] { scheduler.Start(Parent(&trace), owner.Id()); });
  tracePhases = true;
  Frames(2);
  // The two "child ends@2" entries come from different children. The parent awaits the second one
  // during frame 2's resume step, early enough for the end of that same frame. Frame 3 holds only
  // phase marks, since nothing is left to resume.
  const Trace expected = {
      "parent begins@1", "child begins@1",                                      // the child runs at once
      "fixed2",          "frame2",         "child ends@2", "parent goes on@2",  // same step
      "invoke2",         "end2",           "child ends@2", "parent ends@2",     // at end of frame
      "fixed3",          "frame3",         "invoke3",      "end3",
  };
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(NestedRoutines, ChildrenThatNeverWaitRunInlineWithoutGrowingTheStack) {
  int count = 0;
  // If every finished child resumed its parent through a nested call, 200000 of them would exhaust
  // the stack. The whole loop runs inside Start, without a frame being stepped.
  const engine::RoutineHandle handle = scheduler.Start(AwaitMany(200000, &count));
  EXPECT_EQ(count, 200000);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(NestedRoutines, AThrowingChildIsLoggedAndStopsItsParent) {
  for (const bool waitFirst : {false, true}) {
    SCOPED_TRACE(waitFirst ? "throws after a wait" : "throws in its first run");
    engine::LogCapture log;
    int destroyed = 0;
    bool reachedEnd = false;
    const engine::RoutineHandle handle =
        scheduler.Start(AwaitsThrower(&destroyed, &reachedEnd, waitFirst), owner.Id());
    // Needed for the case that waits first; in the other one the exception was already handled
    // inside Start.
    Frame();
    EXPECT_TRUE(log.Contains("broken wave table"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(reachedEnd);
    // One local in the thrower and one in its parent: both coroutine frames are unwound.
    EXPECT_EQ(destroyed, 2);
  }
}

TEST_F(NestedRoutines, AThrowingConditionIsLoggedAndStopsItsRoutine) {
  engine::LogCapture log;
  bool armed = false;
  int64_t resumedAt = -1;
  const engine::RoutineHandle handle =
      scheduler.Start(ResumeOnce(engine::Until([&] {
                                   if (armed) throw std::runtime_error("no such level pattern");
                                   return false;
                                 }),
                                 &resumedAt));
  // Armed only after Start, so the check at the await passes and the exception comes from the
  // scheduler's check in frame 1. The second frame shows that the condition is not called again,
  // as the message is logged once.
  armed = true;
  Frames(2);
  EXPECT_EQ(log.Count("no such level pattern"), 1u);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(resumedAt, -1);
}

TEST(RoutineFrames, AreDestroyedUnrunWhenNeverStartedAndGoBackToThePool) {
  const size_t before = engine::detail::RoutineFramePool::LiveFrames();
  int count = 0;
  {
    // Calling the coroutine allocates its frame but runs none of its body, so `count` stays 0.
    Routine never = CountOnce(&count);
    EXPECT_TRUE(never.valid());
    EXPECT_EQ(engine::detail::RoutineFramePool::LiveFrames(), before + 1);
    // The move hands over the one frame, which is destroyed once, when `moved` leaves the scope.
    Routine moved = std::move(never);
    EXPECT_FALSE(never.valid());  // NOLINT(bugprone-use-after-move): a moved-from routine is empty
  }
  EXPECT_EQ(count, 0);
  EXPECT_EQ(engine::detail::RoutineFramePool::LiveFrames(), before);
}
