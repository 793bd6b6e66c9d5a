// Keeps test output readable: the console log is quiet unless PITMAW_TEST_LOG is set.
// Captured lines (LogCapture) are recorded either way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace {
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("PITMAW_TEST_LOG") == nullptr) engine::SetConsoleLogLevel(engine::LogLevel::Off);
  }
};
const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);
}  // namespace
