#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenBox.h"

using namespace engine;

namespace {

using tween_test::Box;

class TweenTest : public ::testing::Test {
 protected:
  Engine engine;  // a fresh tween engine for every test

  static Tween& FloatTo(float& v, float end, float duration) {
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration);
  }
  static Tween& BoxTo(Box& b, float end, float duration) {
    return Tweens::To([&b] { return b.value; },
                      [&b](float x) {
                        b.value = x;
                        ++b.writes;
                      },
                      end, duration)
        .SetTarget(b);
  }
  // Advances scaled time in frames of `step` seconds.
  static void Run(float seconds, float step = 0.01f) {
    for (float t = 0; t + step * 0.5f < seconds; t += step) Tweens::Update(step, step);
  }
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndValueIsExact) {
  float v = 0.1f;
  FloatTo(v, 0.7f, 1.0f);
  Tweens::Update(0.5f, 0.5f);
  EXPECT_NEAR(v, 0.1f + 0.6f * 0.75f, 1e-6f);
  Tweens::Update(0.5f, 0.5f);
  EXPECT_EQ(v, 0.7f);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheTweenThenPassesItsLeftoverOn) {
  float v = 5;
  int starts = 0;
  Tween& t = FloatTo(v, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f).OnStart([&] { ++starts; });
  TweenHandle h = t;
  v = 0;  // the start value is read when the delay is over, not at creation
  Tweens::Update(0.15f, 0.15f);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(h.Elapsed(), 0);
  Tweens::Update(0.15f, 0.15f);  // 0.05 s of delay left, 0.1 s into the tween
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(v, 1.0f, 1e-5f);
  EXPECT_NEAR(h.Elapsed(), 0.1f, 1e-6f);
}

TEST_F(TweenTest, LoopsEndOnTheRightValueAfterTheRightCount) {
  struct Case {
    int loops;
    LoopType type;
    float end;  // from 0 to 10
  };
  const std::vector<Case> cases = {
      {1, LoopType::Restart, 10}, {2, LoopType::Restart, 10},     {2, LoopType::Yoyo, 0},
      {3, LoopType::Yoyo, 10},    {3, LoopType::Incremental, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.loops) + " loops, type " + std::to_string(static_cast<int>(c.type)));
    float v = 0;
    int steps = 0, completes = 0;
    TweenHandle h = FloatTo(v, 10, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++completes; });
    Run(0.5f * static_cast<float>(c.loops) - 0.05f);
    EXPECT_TRUE(h.IsActive());
    Run(0.1f);
    EXPECT_EQ(v, c.end);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsAndRestartJumpsBack) {
  float yoyo = 0, restart = 0;
  FloatTo(yoyo, 10, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  FloatTo(restart, 10, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
  Tweens::Update(1.25f, 1.25f);
  // 0.25 s into the return trip: the in-quad curve mirrored in time, at t = 0.75.
  EXPECT_NEAR(yoyo, 10 * 0.75f * 0.75f, 1e-4f);
  EXPECT_NEAR(restart, 2.5f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteEndsTheCurrentLoop) {
  float v = 0;
  int completes = 0;
  TweenHandle h =
      FloatTo(v, 1, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Run(10.0f);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(h.Get()->Duration(), -1.0f);
  Tweens::Update(0.05f, 0.05f);  // half way through a loop
  h.Complete();
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(v == 0.0f || v == 1.0f) << v;
}

TEST_F(TweenTest, SpeedBasedTakesTheDurationFromTheDistance) {
  float v = 2;
  TweenHandle h = FloatTo(v, 12, 5.0f).SetSpeedBased().SetEase(Ease::Linear);  // 10 units at 5 per second
  Tweens::Update(1.0f, 1.0f);
  EXPECT_NEAR(v, 7, 1e-5f);
  EXPECT_NEAR(h.Get()->Duration(), 2.0f, 1e-6f);
  Tweens::Update(1.0f, 1.0f);
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(h.IsActive());

  // Rotations are degrees per second: 90 degrees at 150 per second take 0.6 s.
  Quaternion q(1, 0, 0, 0);
  TweenHandle r =
      Tweens::ToRotation([&] { return q; }, [&](const Quaternion& x) { q = x; }, {0, 0, 90}, 150.0f)
          .SetSpeedBased();
  Tweens::Update(0.01f, 0.01f);
  EXPECT_NEAR(r.Get()->Duration(), 0.6f, 1e-3f);
}

TEST_F(TweenTest, UnscaledTweensMoveWhileTheTimeScaleIsZero) {
  float scaled = 0, unscaled = 0;
  FloatTo(scaled, 1, 1.0f).SetEase(Ease::Linear);
  FloatTo(unscaled, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(true).SetDelay(0.25f);
  for (int i = 0; i < 50; ++i) Tweens::Update(0.0f, 0.01f);  // paused game, real time runs
  EXPECT_EQ(scaled, 0);
  EXPECT_NEAR(unscaled, 0.25f, 1e-4f);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutComplete) {
  Box a, b, owner;
  int aCompletes = 0, aKills = 0;
  BoxTo(a, 10, 1).OnComplete([&] { ++aCompletes; }).OnKill([&] { ++aKills; });
  BoxTo(a, 10, 1).SetDelay(0.5f);
  BoxTo(b, 10, 1);
  Tween& byOwner = Tweens::To([&] { return owner.value; }, [&](float x) { owner.value = x; }, 10.0f, 1.0f);
  byOwner.SetTarget(b, owner);
  Tweens::Update(0.25f, 0.25f);
  const float aHalf = a.value;

  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_EQ(aCompletes, 0);
  EXPECT_EQ(aKills, 1);
  EXPECT_FALSE(Tweens::IsTweening(a));
  Tweens::Update(0.25f, 0.25f);
  EXPECT_EQ(a.value, aHalf);  // stopped where it was
  EXPECT_GT(b.value, aHalf);  // others go on

  EXPECT_EQ(Tweens::Kill(owner, true), 1);  // the second object of SetTarget reaches it too
  EXPECT_EQ(owner.value, 10);
  EXPECT_EQ(Tweens::Kill(b, true), 1);
  EXPECT_EQ(b.value, 10);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  EXPECT_EQ(Tweens::Kill(b), 0);
}

TEST_F(TweenTest, KillByTargetFollowsRetargetedRecycledAndNestedTweens) {
  Box a, b;
  Tween& moved = BoxTo(a, 10, 1);
  moved.SetTarget(b);  // a has no tween left
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Kill(a), 0);
  EXPECT_TRUE(Tweens::IsTweening(b));

  // A finished tween of a goes back to the pool and comes out again for b.
  BoxTo(a, 10, 0.05f);
  Run(0.1f);
  EXPECT_FALSE(Tweens::IsTweening(a));
  BoxTo(b, 10, 1);
  EXPECT_EQ(Tweens::Kill(a), 0);

  // An object in the slot of a dead one is not the dead one's target.
  auto dead = std::make_unique<Box>();
  const uint32_t slot = dead->Id().index;
  BoxTo(*dead, 10, 1);
  dead.reset();
  Box heir;
  ASSERT_EQ(heir.Id().index, slot);
  EXPECT_FALSE(Tweens::IsTweening(heir));
  EXPECT_EQ(Tweens::Kill(heir), 0);

  // A tween of c inside a sequence is reached; the sequence and b's tweens go on.
  Box c;
  float x = 0;
  Sequence& s = Tweens::Sequence();
  s.Append(BoxTo(c, 5, 1)).Append(FloatTo(x, 1, 1));
  EXPECT_EQ(Tweens::Kill(c), 1);
  EXPECT_EQ(Tweens::Kill(c), 0);
  const int bWrites = b.writes;
  Run(0.5f);
  EXPECT_EQ(c.writes, 0);
  EXPECT_GT(b.writes, bWrites);
  EXPECT_EQ(Tweens::Kill(b), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the sequence
}

TEST_F(TweenTest, KillAllAndKillById) {
  float x = 0, y = 0, z = 0;
  FloatTo(x, 1, 1).SetId(7);
  FloatTo(y, 1, 1).SetId(7);
  Sequence& s = Tweens::Sequence();
  s.Append(FloatTo(z, 1, 1));
  EXPECT_EQ(Tweens::KillById(7), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 1u);
  EXPECT_EQ(Tweens::KillAll(true), 1);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  Tweens::Update(0.1f, 0.1f);
  EXPECT_EQ(x, 0);
}

TEST_F(TweenTest, ATweenWhoseTargetDiedIsDroppedWithoutTouchingIt) {
  auto box = std::make_unique<Box>();
  Box* raw = box.get();
  int calls = 0;
  TweenHandle h =
      BoxTo(*box, 10, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
  Tweens::Update(0.1f, 0.1f);
  const int writes = raw->writes;
  const int callsBefore = calls;
  EXPECT_EQ(writes, 1);
  box.reset();
  Tweens::Update(0.1f, 0.1f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(calls, callsBefore);  // no update, complete or kill callback for a dead target
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksComeInOrder) {
  std::vector<std::string> log;
  float v = 0;
  FloatTo(v, 1, 0.2f)
      .SetDelay(0.1f)
      .SetLoops(2)
      .OnStart([&] { log.push_back("start"); })
      .OnUpdate([&] { log.push_back("update"); })
      .OnStepComplete([&] { log.push_back("step"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  Tweens::Update(0.05f, 0.05f);
  EXPECT_TRUE(log.empty());
  Tweens::Update(0.1f, 0.1f);
  Tweens::Update(0.2f, 0.2f);  // crosses into the second loop
  Tweens::Update(0.2f, 0.2f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "step", "update", "update", "step", "complete",
                                           "kill"}));
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensDuringTheUpdate) {
  float a = 0, b = 0, c = 0, late = 0;
  int lateWrites = 0;
  TweenHandle hb, hLate;
  FloatTo(a, 1, 1).OnUpdate([&] {
    hb.Kill();  // b comes later in the update list: it must not move this frame
    if (!hLate.IsActive())
      hLate = Tweens::To([&] { return late; },
                         [&](float x) {
                           late = x;
                           ++lateWrites;
                         },
                         1.0f, 1.0f);
  });
  hb = FloatTo(b, 1, 1);
  TweenHandle hc = FloatTo(c, 1, 1).OnUpdate([&] { hc.Kill(); });
  Tweens::Update(0.1f, 0.1f);
  EXPECT_GT(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(hb.IsActive());
  EXPECT_GT(c, 0);  // killed itself after its own write
  EXPECT_FALSE(hc.IsActive());
  EXPECT_EQ(lateWrites, 0);  // started during the update: it waits for the next one
  EXPECT_TRUE(hLate.IsActive());
  Tweens::Update(0.1f, 0.1f);
  EXPECT_EQ(lateWrites, 1);

  // KillAll from inside a callback stops everything, the caller included, safely.
  float d = 0;
  FloatTo(d, 1, 1).OnUpdate([] { Tweens::KillAll(); });
  Tweens::Update(0.1f, 0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, HandlesDoNotFollowARecycledRecord) {
  float v = 0;
  TweenHandle old = FloatTo(v, 1, 0.1f);
  Tweens::Update(0.2f, 0.2f);  // done, record back in the pool
  EXPECT_FALSE(old.IsActive());
  std::vector<TweenHandle> fresh;
  for (int i = 0; i < 8; ++i) fresh.push_back(FloatTo(v, 1, 1));
  EXPECT_FALSE(old.IsActive());
  old.Kill();  // a no-op, whoever owns the record now
  for (const TweenHandle& h : fresh) EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(old.Get(), nullptr);
}

TEST_F(TweenTest, PausePlayRestartAndElapsed) {
  float v = 0;
  int starts = 0;
  TweenHandle h = FloatTo(v, 10, 1).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  Tweens::Update(0.4f, 0.4f);
  h.Pause();
  EXPECT_FALSE(h.IsPlaying());
  Tweens::Update(0.4f, 0.4f);
  EXPECT_NEAR(v, 4, 1e-5f);
  EXPECT_NEAR(h.Elapsed(), 0.4f, 1e-6f);
  h.Play();
  Tweens::Update(0.2f, 0.2f);
  EXPECT_NEAR(v, 6, 1e-5f);
  h.Restart();
  EXPECT_EQ(v, 0);
  Tweens::Update(0.1f, 0.1f);
  EXPECT_NEAR(v, 1, 1e-5f);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstUpdate) {
  float v = 3;
  int completes = 0;
  FloatTo(v, 0, 0).OnComplete([&] { ++completes; });
  EXPECT_EQ(v, 3);
  Tweens::Update(0.016f, 0.016f);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, IntegerColorFromToAndRelative) {
  int count = 12;
  Tweens::To([&] { return count; }, [&](int x) { count = x; }, 0, 0.5f).SetEase(Ease::Linear);
  Tweens::Update(0.25f, 0.25f);
  EXPECT_EQ(count, 6);

  Color c{1, 0, 0, 1};
  Tweens::To([&] { return c; }, [&](const Color& x) { c = x; }, Color{0, 1, 0, 0}, 1.0f)
      .SetEase(Ease::Linear);

  float fill = -1;
  std::vector<float> fills;
  Tweens::FromTo([&](float x) { fills.push_back(fill = x); }, 1.0f, 0.0f, 1.0f).SetEase(Ease::Linear);

  Vector3 pos{1, 2, 3};
  Tweens::To([&] { return pos; }, [&](const Vector3& x) { pos = x; }, Vector3{10, 0, 0}, 1.0f).SetRelative();

  float from = 0;
  FloatTo(from, 1, 1).SetEase(Ease::Linear).From(0.5f);
  EXPECT_EQ(from, 0.5f);  // applied at once

  Tweens::Update(0.25f, 0.25f);
  EXPECT_EQ(count, 0);
  EXPECT_NEAR(c.r, 0.75f, 1e-5f);
  EXPECT_NEAR(c.a, 0.75f, 1e-5f);
  EXPECT_NEAR(fill, 0.75f, 1e-5f);
  EXPECT_NEAR(from, 0.625f, 1e-5f);
  Tweens::Update(1, 1);
  EXPECT_EQ(c, (Color{0, 1, 0, 0}));
  EXPECT_EQ(fills.back(), 0.0f);
  EXPECT_EQ(pos, (Vector3{11, 2, 3}));
}

TEST_F(TweenTest, JumpHopsAndLandsOnTheTarget) {
  Vector3 p{0, 0, 0};
  std::vector<float> heights;
  Tweens::Jump([&] { return p; },
               [&](const Vector3& x) {
                 p = x;
                 heights.push_back(x.y);
               },
               Vector3{4, 0, 0}, 5.0f, 2, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::Update(0.25f, 0.25f);  // top of the first hop
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.y, 5, 1e-4f);
  Tweens::Update(0.25f, 0.25f);  // lands between the hops
  EXPECT_NEAR(p.y, 0, 1e-4f);
  Tweens::Update(0.5f, 0.5f);
  EXPECT_EQ(p, (Vector3{4, 0, 0}));
}

TEST_F(TweenTest, RotationTakesTheShortestWayUnlessAskedForTheFullTurn) {
  // Sum of the angles between successive orientations: the path actually swept.
  auto sweep = [](const Vector3& to, RotateMode mode) {
    Quaternion q(1, 0, 0, 0);
    float swept = 0;
    Tweens::ToRotation([&] { return q; },
                       [&](const Quaternion& x) {
                         swept += math::Angle(q, x);
                         q = x;
                       },
                       to, 1.0f, mode)
        .SetEase(Ease::Linear);
    for (int i = 0; i < 110; ++i) Tweens::Update(0.01f, 0.01f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    EXPECT_LT(math::Angle(q, math::Euler(to)), 0.05f);
    return swept;
  };
  EXPECT_NEAR(sweep({0, 0, 270}, RotateMode::Fast), 90, 0.5f);
  EXPECT_NEAR(sweep({0, 0, 270}, RotateMode::FastBeyond360), 270, 0.5f);
  EXPECT_NEAR(sweep({0, 0, -1800}, RotateMode::FastBeyond360), 1800, 1.0f);  // a wheel shows 5 turns
  EXPECT_NEAR(sweep({90, 0, 0}, RotateMode::Fast), 90, 0.5f);
}

TEST_F(TweenTest, MisuseIsLoggedAndIgnored) {
  LogCapture log;
  float v = 0;
  Tween& started = FloatTo(v, 1, 1);
  Tweens::Update(0.1f, 0.1f);
  Sequence& s = Tweens::Sequence();
  s.AppendInterval(5);
  s.Append(started);
  EXPECT_TRUE(log.Contains("add tweens made in this frame"));
  EXPECT_EQ(s.StepCount(), 0u);
  EXPECT_TRUE(started.IsActive());  // left to run on its own
  Tweens::Update(0.1f, 0.1f);
  s.AppendInterval(1);
  EXPECT_TRUE(log.Contains("can't add to a Sequence that has started"));
  FloatTo(v, 1, 1).OnUpdate([] { Tweens::Update(1, 1); });
  Tweens::Update(0.1f, 0.1f);
  EXPECT_TRUE(log.Contains("from inside a tween callback"));
}

}  // namespace

// Running float tweens are stepped from a compact copy; everything that changes or reads a
// running tween must see (and leave) the same state as the slow path would.
TEST_F(TweenTest, ChangesToARunningTweenTakeEffectAtOnce) {
  float v = 0;
  Tween& t = FloatTo(v, 1, 1.0f).SetEase(Ease::Linear);
  TweenHandle h = t;
  Run(0.5f, 0.25f);
  EXPECT_NEAR(v, 0.5f, 1e-6f);
  EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-6f);
  h.Get()->SetEase(Ease::InQuad);
  Tweens::Update(0.25f, 0.25f);
  EXPECT_NEAR(v, 0.75f * 0.75f, 1e-6f);
  h.Get()->SetLoops(2, LoopType::Yoyo);
  Tweens::Update(0.5f, 0.5f);  // through the end of loop 1 and a quarter back
  EXPECT_TRUE(h.IsActive());
  EXPECT_NEAR(v, 0.75f * 0.75f, 1e-5f);
  Box box;
  h.Get()->SetTarget(box);
  Tweens::Kill(box);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ASetterMayPauseOrKillItsOwnTweenAndKeepItsOwnState) {
  TweenHandle self;
  int calls = 0;
  float last = 0;
  self = Tweens::To([] { return 0.0f; },
                    [&, count = 0](float x) mutable {
                      ++count;
                      calls = count;  // state of the callable itself survives between calls
                      last = x;
                      if (count == 2) self.Pause();
                      if (count == 3) self.Kill();
                    },
                    1.0f, 1.0f)
             .SetEase(Ease::Linear);
  Run(0.3f, 0.1f);
  EXPECT_EQ(calls, 2);  // paused inside its second call
  EXPECT_NEAR(self.Elapsed(), 0.2f, 1e-6f);
  self.Play();
  Run(0.3f, 0.1f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_NEAR(last, 0.3f, 1e-6f);
}
