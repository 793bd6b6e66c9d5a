#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/runtime/Engine.h"

using engine::Time;

TEST(Time, DeltaIsCappedThenScaledAndUnscaledIsReal) {
  engine::Engine engine;  // owns the clock, which starts at zero
  Time::SetTimeScale(0.5f);
  Time::BeginFrame(2.0);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxDelta * 0.5f);
  EXPECT_EQ(Time::frameCount(), 1);
  Time::SetTimeScale(-1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(Time, AccumulatorHandsOutWholeFixedSteps) {
  engine::Engine engine;  // owns the clock, which starts at zero
  int steps = 0;
  for (int frame = 0; frame < 60; ++frame) {  // one second at 60 fps
    Time::BeginFrame(1.0 / 60.0);
    while (Time::ConsumeFixedStep()) ++steps;
  }
  EXPECT_EQ(steps, 50);
  Time::Reset();
  steps = 0;
  for (int frame = 0; frame < 50; ++frame) {  // frames of exactly one step each never skip one
    Time::BeginFrame(0.02);
    while (Time::ConsumeFixedStep()) ++steps;
  }
  EXPECT_EQ(steps, 50);
}

TEST(Time, LevelTimeCountsFromTheLastLoad) {
  engine::Engine engine;  // owns the clock, which starts at zero
  Time::BeginFrame(0.25);
  Time::MarkLevelLoaded();
  Time::BeginFrame(0.25);
  EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoad(), 0.25);
}

TEST(Clock, FakeClockIsInjectedAndRemoved) {
  auto fake = std::make_shared<engine::FakeUtcClock>();
  engine::Clock::Set(fake);
  const auto t0 = engine::Clock::Now();
  fake->Advance(std::chrono::hours(25));
  EXPECT_EQ(engine::Clock::Now() - t0, std::chrono::hours(25));
  engine::Clock::Set(nullptr);
  EXPECT_GT(engine::Clock::Now(), t0);  // the real calendar is far past the fake start
}
