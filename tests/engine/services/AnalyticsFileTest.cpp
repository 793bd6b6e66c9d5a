#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/services/Analytics.h"
#include "engine/services/Publisher.h"
#include "tests/engine/storage/TempSaveDir.h"

namespace {

namespace fs = std::filesystem;

// A player who plays for years must not fill the device with events: the file rotates at 1 MB
// and keeps one previous file.
TEST(AnalyticsFile, RotatesAtOneMegabyteKeepingOnePreviousFile) {
  pitmaw_test::TempSaveDir dir;
  engine::Publisher::Initialize(dir.path());
  const std::string detail(200, 'd');
  for (int i = 0; i < 12000; ++i)
    engine::Analytics::DesignEvent("Levels:Attempts:" + std::to_string(i) + detail);
  engine::Publisher::Shutdown();
  engine::Analytics::ClearMemory();

  const fs::path current = dir / "analytics.jsonl";
  const fs::path previous = dir / "analytics.jsonl.1";
  ASSERT_TRUE(fs::exists(current));
  ASSERT_TRUE(fs::exists(previous));
  constexpr uintmax_t kMegabyte = 1024 * 1024;
  const uintmax_t line = 300;  // a little more than one event's line
  EXPECT_LE(fs::file_size(current), kMegabyte + line);
  EXPECT_GE(fs::file_size(previous), kMegabyte);
  EXPECT_LE(fs::file_size(previous), kMegabyte + line);
  EXPECT_EQ(dir.FilesStartingWith("analytics").size(), 2u) << "never more than one previous file";
  EXPECT_NE(pitmaw_test::ReadBytes(current).find("Levels:Attempts:11999"), std::string::npos);
}

}  // namespace
