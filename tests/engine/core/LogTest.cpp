#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include "engine/core/Signal.h"

TEST(LogCapture, SeesLinesOnlyWhileItLives) {
  engine::LogInfo("before");
  std::optional<engine::LogCapture> capture(std::in_place);
  engine::LogWarning("Shop item key is null ({})", 3);
  EXPECT_TRUE(capture->Contains("Shop item key is null (3)"));
  EXPECT_FALSE(capture->Contains("before"));
  capture.reset();
  engine::LogInfo("after");  // no capture to write to any more
}

TEST(Signal, ListenersMayRemoveThemselvesWhileRaised) {
  engine::Signal<int> signal;
  int a = 0, b = 0;
  engine::Signal<int>::Token tokenA = 0;
  tokenA = signal.AddListener([&](int v) {
    a += v;
    signal.RemoveListener(tokenA);
  });
  signal.AddListener([&](int v) { b += v; });
  signal.Invoke(2);
  signal.Invoke(3);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(signal.ListenerCount(), 1u);
}
