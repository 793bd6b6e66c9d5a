/*
 * Tests delayed and repeating calls by stepping whole frames and recording when each callback
 * runs. Calls are asked for either before a frame or inside its Update; the driver then updates
 * the invoker later in that same frame, so a call of delay 0 can still run in it. Callbacks write
 * into locals of the test through pointers or references, so those locals have to outlive the
 * pending calls.
 */
#include "engine/routine/Invoker.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/routine/FrameDriver.h"

using engine::InvokeHandle;
using engine::Time;
using routine_test::FrameDriver;

namespace {

using FrameList = std::vector<int64_t>;

// A function that notes the frame it runs in.
std::function<void()> Recorder(FrameList* into) {
  // The frame number is read when the call runs, not when it is asked for; `into` has to stay
  // alive as long as the call is pending.
  return [into] { into->push_back(Time::frameCount()); };
}

}  // namespace

class Invokes : public FrameDriver {};

// Asked for during frame 1's Update (time 0.02 s) with 0.02 s frames; the frames the call runs in.
TEST_F(Invokes, RunInTheFrameTheirTimeComes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float timeScale;
    float delay;
    float rate;  // 0: a one-shot Invoke
    FrameList frames;
  };
  // Frame 1 ends its step at time 0.02, so a delay of 0.5 is due at 0.52, which is frame 26. At
  // half speed a frame adds 0.01: asked at 0.01, a delay of 1 is due at 1.01, frame 101.
  const std::vector<Case> cases = {
      {"delay 0 runs this frame", 1, 0, 0, {1}},
      {"negative delay", 1, -3, 0, {1}},
      {"NaN delay", 1, nan, 0, {1}},
      {"delay 0.5", 1, 0.5f, 0, {26}},
      {"delay 1: 50 frames of 0.02", 1, 1, 0, {51}},
      {"delay 1 at half speed", 0.5f, 1, 0, {101}},
      {"paused by time scale 0", 0, 0.1f, 0, {}},
      {"repeating 0.5 then every 1", 1, 0.5f, 1, {26, 76, 126}},
      {"repeating at half speed", 0.5f, 0, 0.5f, {1, 51, 101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    Time::SetTimeScale(c.timeScale);
    FrameList ran;
    InvokeHandle handle;
    Frame([&] {
      handle = c.rate > 0 ? invoker.InvokeRepeating(owner.Id(), Recorder(&ran), c.delay, c.rate)
                          : invoker.Invoke(owner.Id(), Recorder(&ran), c.delay);
    });
    // Together with the frame above this makes 130 frames, enough for the third repeat at 126 and
    // too few for a fourth.
    Frames(129);
    EXPECT_EQ(ran, c.frames);
    // Still pending are the repeating calls and the one-shot that the zero time scale never lets
    // run.
    EXPECT_EQ(handle.IsInvoking(), c.rate > 0 || c.frames.empty());
    // Repeating calls still point at `ran`, which dies with this pass of the loop.
    invoker.CancelAll();
  }
}

// Several due times passed in one stall give one run, and the next due time stays on the grid of
// the first: after the run at 0.4333 it is 0.5, not 0.5333.
TEST_F(Invokes, ARepeatingCallRunsOncePerFrameAndKeepsItsPhase) {
  std::vector<double> times;
  invoker.InvokeRepeating(
      owner.Id(), [&] { times.push_back(Time::time()); }, 0.1f, 0.1f);
  Frames(5);   // time 0.1: the first run
  Frame(1.0);  // a stall: capped to 1/3 s, time 0.4333; due at 0.2, 0.3 and 0.4
  Frames(3);   // 0.4533 ... 0.4933: nothing due
  Frame();     // 0.5133: the 0.5 run, on the original grid
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 0.1, 1e-6);
  EXPECT_NEAR(times[1], 0.1 + 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(times[2], 0.1 + 1.0 / 3.0 + 4 * 0.02, 1e-6);
}

TEST_F(Invokes, CallsDueTogetherRunInOrderOfDueTimeThenOfAsking) {
  std::vector<std::string> order;
  invoker.Invoke(
      owner.Id(), [&] { order.push_back("0.05"); }, 0.05f);
  invoker.Invoke(
      owner.Id(), [&] { order.push_back("0.03 first"); }, 0.03f);
  invoker.Invoke(
      owner.Id(), [&] { order.push_back("0.03 second"); }, 0.03f);
  // One long frame passes all three due times at once, so the order comes from the invoker and not
  // from the frames.
  Frame(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"0.03 first", "0.03 second", "0.05"}));
}

TEST_F(Invokes, CancelByNameTouchesOnlyThatNameOfThatOwner) {
  FrameList a, b, otherA;
  invoker.InvokeRepeating(owner.Id(), "A", Recorder(&a), 0, 0.02f);
  invoker.InvokeRepeating(owner.Id(), "B", Recorder(&b), 0, 0.02f);
  invoker.InvokeRepeating(otherOwner.Id(), "A", Recorder(&otherA), 0, 0.02f);
  Frame();
  invoker.CancelInvoke(owner.Id(), "A");
  EXPECT_FALSE(invoker.IsInvoking(owner.Id(), "A"));
  EXPECT_TRUE(invoker.IsInvoking(owner.Id(), "B"));
  // Without a name the question covers all calls of the owner, and "B" is still pending.
  EXPECT_TRUE(invoker.IsInvoking(owner.Id()));
  EXPECT_TRUE(invoker.IsInvoking(otherOwner.Id(), "A"));
  Frame();
  EXPECT_EQ(a, (FrameList{1}));
  EXPECT_EQ(b, (FrameList{1, 2}));
  EXPECT_EQ(otherA, (FrameList{1, 2}));

  invoker.CancelInvoke(owner.Id());
  EXPECT_FALSE(invoker.IsInvoking(owner.Id()));
  invoker.CancelOwner(otherOwner.Id());
  EXPECT_EQ(invoker.PendingCount(), 0u);
  Frame();
  EXPECT_EQ(b.size(), 2u);
  EXPECT_EQ(otherA.size(), 2u);
}

TEST_F(Invokes, ACallMayCancelItselfOrOthersAndAskForMore) {
  int selfRuns = 0, victimRuns = 0, laterRuns = 0;
  // Starts as true, so finding it false later also proves that the killer ran.
  bool invokingInside = true;
  // A repeating call that cancels itself on its second run.
  invoker.InvokeRepeating(
      owner.Id(), "self",
      [&] {
        if (++selfRuns == 2) invoker.CancelInvoke(owner.Id(), "self");
      },
      0, 0.02f);
  // Due in the same Update as the victim, asked first: cancels it before its turn, and asks for
  // a call of delay 0, which must wait for the next Update.
  invoker.Invoke(
      otherOwner.Id(), "killer",
      [&] {
        invoker.CancelInvoke(otherOwner.Id(), "victim");
        invokingInside = invoker.IsInvoking(otherOwner.Id(), "killer");
        invoker.Invoke(
            otherOwner.Id(), [&] { ++laterRuns; }, 0);
        EXPECT_EQ(laterRuns, 0);
      },
      0);
  invoker.Invoke(
      otherOwner.Id(), "victim", [&] { ++victimRuns; }, 0);
  Frame();
  EXPECT_EQ(victimRuns, 0);
  EXPECT_FALSE(invokingInside) << "a one-shot call no longer counts as invoking while it runs";
  EXPECT_EQ(laterRuns, 0);
  // Frame 2 gives "self" its second and last run and runs the call asked for by the killer; frames
  // 3 and 4 add nothing.
  Frames(3);
  EXPECT_EQ(selfRuns, 2);
  EXPECT_EQ(laterRuns, 1);
  EXPECT_EQ(invoker.PendingCount(), 0u);
}

TEST_F(Invokes, CancellingEverythingFromInsideACallIsSafe) {
  int runs = 0;
  for (int i = 0; i < 4; ++i)
    invoker.InvokeRepeating(
        owner.Id(),
        [&] {
          ++runs;
          // This also cancels the call now running. The lambda goes on to use its captures, so its
          // function has to stay alive until it returns.
          invoker.CancelAll();
          invoker.InvokeRepeating(
              otherOwner.Id(), "fresh", [&] { ++runs; }, 0, 0.02f);
        },
        0, 0.02f);
  Frame();
  // The first of the four calls cancels the other three before their turn, and "fresh" waits for
  // the next Update. It then runs in frames 2 and 3, which brings the total to 3.
  EXPECT_EQ(runs, 1);
  Frames(2);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(invoker.IsInvoking(otherOwner.Id(), "fresh"));
  EXPECT_EQ(invoker.PendingCount(), 1u);
}

TEST_F(Invokes, HandlesCancelOneCallAndGoStaleWhenItEnds) {
  FrameList kept, cancelled;
  const InvokeHandle once = invoker.Invoke(owner.Id(), Recorder(&kept), 0);
  const InvokeHandle doomed = invoker.Invoke(owner.Id(), Recorder(&cancelled), 0);
  invoker.Cancel(doomed);
  EXPECT_FALSE(doomed.IsInvoking());
  EXPECT_TRUE(once.IsInvoking());
  Frame();
  EXPECT_FALSE(once.IsInvoking());
  // Which of the two freed slots it takes does not matter, as both old handles are tried below.
  // The delay of 1 keeps it pending during the checks.
  const InvokeHandle reused = invoker.Invoke(owner.Id(), Recorder(&kept), 1);  // takes a freed slot
  invoker.Cancel(once);
  invoker.Cancel(doomed);
  invoker.Cancel(InvokeHandle{});
  EXPECT_TRUE(reused.IsInvoking());
  EXPECT_EQ(kept, (FrameList{1}));
  EXPECT_TRUE(cancelled.empty());
}

TEST_F(Invokes, CallsOfADeadOwnerAreDroppedAndBadArgumentsAreReported) {
  engine::LogCapture log;
  auto mortal = std::make_unique<engine::Object>();
  int deadRuns = 0, everyFrame = 0, afterThrow = 0;
  invoker.InvokeRepeating(
      mortal->Id(), [&] { ++deadRuns; }, 0, 0.02f);
  invoker.InvokeRepeating(
      owner.Id(), "no rate", [&] { ++everyFrame; }, 0, 0);
  invoker.InvokeRepeating(
      owner.Id(), "throws",
      [&] {
        ++afterThrow;
        throw std::runtime_error("missing reward row");
      },
      0, 0.02f);
  EXPECT_FALSE(invoker.Invoke(owner.Id(), "empty", nullptr, 0).IsInvoking());
  // The owner dies without cancelling its call; the invoker has to notice that by the id when the
  // call comes due.
  mortal.reset();
  Frames(3);
  EXPECT_EQ(deadRuns, 0);
  EXPECT_EQ(everyFrame, 3);
  EXPECT_EQ(afterThrow, 3) << "a call that throws is logged and stays scheduled";
  EXPECT_TRUE(log.Contains("'no rate' asked for a rate of 0"));
  EXPECT_TRUE(log.Contains("'empty' has no function"));
  EXPECT_EQ(log.Count("missing reward row"), 3u);
  // Left are "no rate" and "throws": the dead owner's call was dropped and the empty one was never
  // scheduled.
  EXPECT_EQ(invoker.PendingCount(), 2u);
}
