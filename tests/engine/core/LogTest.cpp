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

TEST(Log, CountsLinesByLevelAndFormatsTheirArguments) {
  engine::LogCapture capture;
  const size_t warnings = engine::LoggedCount(engine::LogLevel::Warning);
  const size_t errors = engine::LoggedCount(engine::LogLevel::Error);
  const std::string name = "save.db";
  engine::LogWarning("'{}' at {:.2f} s, {} of {}", name, 1.5f, std::string_view("3"), 4);
  engine::LogError("{{braces}} stay literal");
  EXPECT_EQ(engine::LoggedCount(engine::LogLevel::Warning), warnings + 1);
  EXPECT_EQ(engine::LoggedCount(engine::LogLevel::Error), errors + 1);
  EXPECT_EQ(engine::LoggedCount(engine::LogLevel::Off), 0u);
  EXPECT_EQ(capture.Lines(),
            (std::vector<std::string>{"'save.db' at 1.50 s, 3 of 4", "{braces} stay literal"}));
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
