/*
 * Runs the JSON resource cache against real files in a temporary data folder. A test writes files,
 * loads them by path relative to the data root, and checks sharing, unloading, failure logging and
 * the refusal of paths outside the root. The data root and the cache are global to the process, so
 * the fixture saves the root, swaps it and puts it back; the last test relies on that to see the
 * runner's own root.
 */
#include "engine/resources/Resources.h"

#include "engine/resources/JsonDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A throw-away data folder; the data root goes back to where it was afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  // The old root is saved before it is replaced. Clearing the folder first removes files left by a
  // run that never reached TearDown, and the test's name in the path keeps tests of this fixture
  // apart.
  void SetUp() override {
    _previous = engine::Resources::DataRoot();
    _root = fs::temp_directory_path() /
            ("pitmaw_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_root);
    fs::create_directories(_root / "levelPatterns");
    engine::Resources::SetDataRoot(_root);
  }
  void TearDown() override {
    engine::Resources::SetDataRoot(_previous);
    fs::remove_all(_root);
  }
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // caller loads it; writing again replaces the old content.
  void Write(const fs::path& relative, std::string_view text) {
    fs::create_directories((_root / relative).parent_path());
    std::ofstream(_root / relative) << text;
  }

  fs::path _root;
  fs::path _previous;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndShares) {
  Write("levelPatterns/Level_3.json", R"({"weapons": 12, "name": "three"})");
  auto a = engine::Resources::LoadJson("levelPatterns/Level_3");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((*a)["weapons"], 12);
  // `a` is still held here, so equal pointers mean one shared document and not a reused address.
  auto b = engine::Resources::LoadJson("levelPatterns/Level_3");
  EXPECT_EQ(a.get(), b.get()) << "a second load must come from the cache";
  EXPECT_NE(engine::Resources::LoadJson("levelPatterns/Level_3.json"), nullptr);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyUnheldDocuments) {
  Write("a.json", "[1]");
  Write("b.json", "[2]");
  auto held = engine::Resources::LoadJson("a");
  (void)engine::Resources::LoadJson("b");
  // The counts are absolute: the cache has to be empty when this test starts.
  ASSERT_EQ(engine::Resources::CachedCount(), 2u);
  // The result for "b" was discarded at once, so only the cache still refers to it; "a" survives
  // through `held`.
  EXPECT_EQ(engine::Resources::UnloadUnusedAssets(), 1u);
  EXPECT_EQ(engine::Resources::CachedCount(), 1u);

  // A changed file is read again once nobody holds the old document.
  Write("a.json", "[3]");
  EXPECT_EQ((*engine::Resources::LoadJson("a"))[0], 1) << "still held, still cached";
  held.reset();
  engine::Resources::UnloadUnusedAssets();
  EXPECT_EQ(engine::Resources::CachedCount(), 0u);
  EXPECT_EQ((*engine::Resources::LoadJson("a"))[0], 3);
}

TEST_F(ResourcesTest, MissingAndMalformedFilesAreLoggedWithTheirPath) {
  Write("levelPatterns/Broken.json", R"({"weapons": 12,)");
  engine::LogCapture log;
  EXPECT_EQ(engine::Resources::LoadJson("levelPatterns/Nope"), nullptr);
  EXPECT_TRUE(log.Contains("levelPatterns/Nope")) << "the missing file is named";
  EXPECT_EQ(engine::Resources::LoadJson("levelPatterns/Broken"), nullptr);
  EXPECT_TRUE(log.Contains("Broken.json")) << "the malformed file is named";
  EXPECT_TRUE(log.Contains("not valid JSON"));
  EXPECT_EQ(engine::Resources::CachedCount(), 0u) << "failures are not cached, a fixed file loads later";
}

TEST_F(ResourcesTest, PathsThatLeaveTheDataRootAreRefused) {
  Write("inside.json", "{}");
  fs::create_directories(_root.parent_path());
  // The target really exists, so a null result below comes from the refusal and not from a missing
  // file.
  std::ofstream(_root.parent_path() / "outside_pitmaw.json") << "{}";
  engine::LogCapture log;
  for (const char* path : {"../outside_pitmaw", "levelPatterns/../../outside_pitmaw", "/etc/passwd", "", "..",
                           "a\\..\\b", "levelPatterns/.."}) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_EQ(engine::Resources::LoadJson(path), nullptr);
    EXPECT_FALSE(engine::Resources::Resolve(path).has_value());
    EXPECT_TRUE(log.Contains("refused"));
  }
  // This file lies beside _root, where TearDown's cleanup does not reach.
  fs::remove(_root.parent_path() / "outside_pitmaw.json");
  // Dots inside names and "." components are ordinary.
  EXPECT_TRUE(engine::Resources::Resolve("./levelPatterns/Level..1").has_value());
  EXPECT_NE(engine::Resources::LoadJson("./inside"), nullptr);
}

TEST(ResourcesRoot, TestsPointTheRootAtTheSourceData) {
  // The test runner sets PITMAW_DATA_DIR; without it the source tree's data/ is used.
  const char* env = std::getenv("PITMAW_DATA_DIR");
  if (env == nullptr) GTEST_SKIP() << "PITMAW_DATA_DIR not set (run through ctest)";
  EXPECT_EQ(engine::Resources::DataRoot(), fs::path(env));
}

}  // namespace
