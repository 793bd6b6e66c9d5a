/*
 * Checks the log through LogCapture, which collects lines while it exists, and the Signal listener
 * list. The log's counters are global and go on across tests, while a capture sees only its own
 * lifetime. The log also limits repeated lines, so the number of calls and the number of captured
 * lines can differ.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include "engine/core/Signal.h"

TEST(LogCapture, SeesLinesOnlyWhileItLives) {
  engine::LogInfo("before");
  // Held in an optional so that reset can end the capture in the middle of the test.
  std::optional<engine::LogCapture> capture(std::in_place);
  engine::LogWarning("Shop item key is null ({})", 3);
  EXPECT_TRUE(capture->Contains("Shop item key is null (3)"));
  EXPECT_FALSE(capture->Contains("before"));
  capture.reset();
  engine::LogInfo("after");  // no capture to write to any more
}

TEST(Log, CountsLinesByLevelAndFormatsTheirArguments) {
  engine::LogCapture capture;
  // Other tests in the process may have logged already, so the counts are compared with these
  // starting values.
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

// A broken asset reported every frame must not flood the log: 17,690 lines in 1,025 frames.
TEST(Log, ALineThatRepeatsIsWrittenFiveTimesThenAtEveryPowerOfTen) {
  engine::LogCapture log;
  for (int frame = 0; frame < 1025; ++frame) {
    for (int glyph = 0; glyph < 17; ++glyph)
      engine::LogError("Font 'broken.ttf': glyph {} cannot be drawn", glyph % 2);  // 9225 and 8200 times
  }
  // Repeats are counted by the formatted text, so the two glyphs have separate counts. At 9225
  // repeats the next power, 10000, is not reached.
  EXPECT_EQ(log.Count("glyph 0 cannot be drawn"), 5u + 3u) << "5 lines, then the 10th, 100th and 1000th";
  EXPECT_TRUE(log.Contains("glyph 1 cannot be drawn (repeated 1000 times)"));
  engine::LogWarning("a line of its own");
  EXPECT_TRUE(log.Contains("a line of its own"));
}

TEST(Signal, ListenersMayRemoveThemselvesWhileRaised) {
  engine::Signal<int> signal;
  int a = 0, b = 0;
  // Declared before the listener exists because the lambda captures it by reference and reads the
  // token when raised, after AddListener has returned it.
  engine::Signal<int>::Token tokenA = 0;
  tokenA = signal.AddListener([&](int v) {
    a += v;
    signal.RemoveListener(tokenA);
  });
  signal.AddListener([&](int v) { b += v; });
  signal.Invoke(2);
  // The first listener removed itself during the first call, so a stays at 2 while b reaches 2 + 3
  // = 5.
  signal.Invoke(3);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(signal.ListenerCount(), 1u);
}
