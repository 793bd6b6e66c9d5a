/*
 * Checks how a sequence places tweens, callbacks, intervals and other sequences on one timeline
 * and plays them. Each test builds its steps first and then advances time by hand through
 * Tweens::Update, either in one large step or in small frames through Run. Values are read back
 * from local variables that the tweens write by reference, and callbacks record the order or the
 * time at which they fire. Later tests cover looping, targets that die or are killed, and nesting.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenBox.h"

using namespace engine;

namespace {

using tween_test::Box;

class SequenceTest : public ::testing::Test {
 protected:
  Engine engine;  // a fresh tween engine for every test

  // Captures v by reference in both getter and setter, so v has to outlive the tween. The linear
  // ease lets expected values be worked out as plain proportions of the duration.
  static Tween& Linear(float& v, float end, float duration) {
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
  }
  // Steps in frames of `step`, keeping the clock of the test.
  void Run(float seconds, float step = 0.05f) {
    // Adding 0.5 rounds to the nearest frame count, so a quotient that lands just below a whole
    // number does not lose a frame. Run(0.55f) gives 11 frames.
    const int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // Moved on before the update, so a callback that reads now sees the time at the end of its
      // frame.
      now += step;
      Tweens::Update(step, step);
    }
  }
  // Advanced by Run alone; direct calls of Tweens::Update leave it behind.
  float now = 0;
};

TEST_F(SequenceTest, LeftoverTimeOfAStepGoesOnIntoTheNext) {
  float a = 0, b = 0;
  std::vector<std::string> order;
  Sequence& s = Tweens::Sequence();
  s.Append(Linear(a, 1, 0.3f).OnComplete([&] { order.push_back("a"); }))
      .Append(Linear(b, 1, 0.2f).OnStart([&] { order.push_back("b start"); }).OnComplete([&] {
        order.push_back("b");
      }))
      .OnComplete([&] { order.push_back("sequence"); });
  EXPECT_EQ(s.Duration(), 0.5f);
  // The first 0.3 s finish a, and the remaining 0.1 s carry b half way through its 0.2 s.
  Tweens::Update(0.4f, 0.4f);
  EXPECT_EQ(a, 1.0f);  // exactly on its end value
  EXPECT_NEAR(b, 0.5f, 1e-5f);
  Tweens::Update(5.0f, 5.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b start", "b", "sequence"}));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, ANestedTweenTakesItsStartValueWhenTheTimelineReachesIt) {
  // A button press: scale down, then back up to where it was.
  float scale = 1;
  Sequence& s = Tweens::Sequence();
  s.Append(Linear(scale, 0.9f, 0.05f)).Append(Linear(scale, 1.0f, 0.05f));
  Tweens::Update(0.075f, 0.075f);
  // Half way through the second step: 0.9 + 0.1 / 2 = 0.95. Had that tween read its start value at
  // creation, it would run from 1 to 1 and scale would already be 1.
  EXPECT_NEAR(scale, 0.95f, 1e-5f);
  Tweens::Update(0.05f, 0.05f);
  EXPECT_EQ(scale, 1.0f);
}

TEST_F(SequenceTest, StepsLandWhereAppendJoinInsertAndIntervalsPutThem) {
  float a = 0, b = 0, c = 0;
  std::vector<std::pair<std::string, float>> events;
  // Makes a callback that notes its name and the value of now at the moment it fires, not when it
  // is built.
  auto at = [&](const char* name) { return [&events, this, name] { events.emplace_back(name, now); }; };
  Sequence& s = Tweens::Sequence();
  s.Append(Linear(a, 1, 1).OnStart(at("a")))
      .Join(Linear(b, 1, 0.5f).OnStart(at("b")))
      .AppendInterval(0.5f)
      .AppendCallback(at("end callback"))
      .Insert(0.25f, Linear(c, 1, 0.25f).OnStart(at("c")))
      .InsertCallback(0.75f, at("inserted callback"))
      .PrependInterval(1.0f);
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Run(3.0f, 0.03f);  // frames of 0.03 s never land on a step's start: each fires in the frame after
  const std::vector<std::pair<std::string, float>> expected = {
      {"a", 1.02f}, {"b", 1.02f}, {"c", 1.26f}, {"inserted callback", 1.77f}, {"end callback", 2.52f}};
  // Stops the test on a wrong count, since the loop below indexes events by the size of expected.
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].first, expected[i].first);
    EXPECT_NEAR(events[i].second, expected[i].second, 1e-3f) << expected[i].first;
  }
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
}

TEST_F(SequenceTest, RestartLoopsRewindAndRunTheirCallbacksEachTime) {
  // The arrow's pulse: up to 2 in 0.3 s, back to 1 in 0.2 s, a 1.3 s hold; forever.
  float scale = 1;
  int pulses = 0;
  Sequence& s = Tweens::Sequence();
  s.Append(Linear(scale, 2, 0.3f))
      .Append(Linear(scale, 1, 0.2f))
      .AppendInterval(1.3f)
      .InsertCallback(0, [&] { ++pulses; })
      .SetLoops(-1);
  TweenHandle h = s;
  // One loop lasts 0.3 + 0.2 + 1.3 = 1.8 s. After three of them, 0.15 s is half of the growing
  // step, so scale is 1.5 and the callback at time 0 has fired for the fourth time.
  Run(1.8f * 3 + 0.15f);
  EXPECT_NEAR(scale, 1.5f, 1e-4f);
  EXPECT_EQ(pulses, 4);
  EXPECT_TRUE(h.IsActive());
  h.Kill();
  EXPECT_FALSE(h.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  float a = 0, b = 0;
  int steps = 0;
  Sequence& s = Tweens::Sequence();
  s.Append(Linear(a, 1, 1)).Append(Linear(b, 1, 1)).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] {
    ++steps;
  });
  // The timeline is 2 s long, so 2.5 s is 0.5 s into the way back, at position 1.5: a is still
  // finished and b is half undone. One second later the position is 0.5.
  Run(2.5f);
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  Run(1.0f);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_EQ(b, 0);
  Run(1.0f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, ANestedTweenOfADeadTargetDropsOutAndTheRestGoesOn) {
  auto box = std::make_unique<Box>();
  Box* raw = box.get();
  float other = 0;
  int completes = 0;
  Sequence& s = Tweens::Sequence();
  s.Append(Tweens::To([raw] { return raw->value; },
                      [raw](float x) {
                        raw->value = x;
                        ++raw->writes;
                      },
                      1.0f, 1.0f)
               .SetTarget(*raw))
      .Join(Linear(other, 1, 1))
      .OnComplete([&] { ++completes; });
  Run(0.5f);
  const int writes = raw->writes;
  // Makes sure the nested tween was really writing before its target goes away; otherwise the rest
  // would prove nothing.
  EXPECT_GT(writes, 0);
  box.reset();  // would crash (ASan) if the setter ran again
  Run(1.0f);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, KillByTargetReachesNestedTweensAndTheSequenceGoesOn) {
  Box box, seqTarget;
  float other = 0;
  int boxKills = 0;
  Sequence& s = Tweens::Sequence();
  s.Append(Tweens::To([&] { return box.value; }, [&](float x) { box.value = x; }, 1.0f, 1.0f)
               .SetTarget(box)
               .OnKill([&] { ++boxKills; }))
      .Join(Linear(other, 1, 1));
  Run(0.5f);
  EXPECT_EQ(Tweens::IsTweening(box), true);
  // Reaches into the sequence and completes just the tween bound to box. Its partner keeps its
  // place on the timeline and stands at 0.75 after another 0.25 s.
  EXPECT_EQ(Tweens::Kill(box, true), 1);
  EXPECT_EQ(box.value, 1);  // completed to its end
  EXPECT_EQ(boxKills, 1);
  EXPECT_FALSE(Tweens::IsTweening(box));
  Run(0.25f);
  EXPECT_NEAR(other, 0.75f, 1e-4f);

  // A sequence bound to a target dies with it as a whole.
  int kills = 0;
  float x = 0;
  Sequence& bound = Tweens::Sequence();
  bound.Append(Linear(x, 1, 1).OnKill([&] { ++kills; })).SetTarget(seqTarget).OnKill([&] { ++kills; });
  Run(0.1f);
  // Returns 1 for the sequence that matched the target, although the kill callback of its nested
  // tween runs as well.
  EXPECT_EQ(Tweens::Kill(seqTarget), 1);
  EXPECT_EQ(kills, 2);  // the nested tween and the sequence
}

TEST_F(SequenceTest, NestedSequencesDelayedCallsAndZeroLengthSteps) {
  float a = 0, b = 0;
  std::vector<std::string> log;
  Sequence& inner = Tweens::Sequence();
  inner.Append(Linear(a, 1, 0.5f)).AppendCallback([&] { log.push_back("inner done"); });
  Sequence& outer = Tweens::Sequence();
  outer.Append(inner)
      .Append(Linear(b, 2, 0).OnComplete([&] { log.push_back("instant"); }))
      .Append(Linear(b, 3, 0.5f));
  Tweens::DelayedCall(0.6f, [&] { log.push_back("delayed"); });
  // Ends 0.05 s into the last step: the inner sequence takes 0.5 s, the zero-length step sets b to
  // 2 at once, and b then covers a tenth of the way to 3. The delayed call at 0.6 s is still to
  // come.
  Run(0.55f);
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(b, 2.1f, 1e-4f);
  EXPECT_EQ(log, (std::vector<std::string>{"inner done", "instant"}));
  Run(0.5f);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(log.back(), "delayed");
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, NestedTweensCannotLoopForever) {
  float v = 0;
  Sequence& s = Tweens::Sequence();
  s.Append(Linear(v, 1, 0.5f).SetLoops(-1));
  // The endless loop count is dropped to a single pass. Otherwise the step would have no end and
  // the sequence could never finish.
  EXPECT_EQ(s.Duration(), 0.5f);
  Run(0.6f);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

}  // namespace
