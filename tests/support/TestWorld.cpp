/*
 * Gives a test its own save folder, a fake clock and a fixed random seed, and advances its engine
 * frame by frame. The clock is installed globally and the destructor takes it out again, so two
 * worlds must not overlap.
 */
#include "tests/support/TestWorld.h"

#include <random>
#include <string>
#include <system_error>

#include "engine/core/Random.h"

namespace pitmaw::testing {

TempDir::TempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    _path = base / ("pitmaw-test-" + std::to_string(rd()));
    // False means the name is already taken, so another one is drawn.
    if (std::filesystem::create_directory(_path)) return;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

namespace {
std::filesystem::path FreshSaveDir() {
  static TempDir root;  // one folder per test program; each world gets its own child
  static int counter = 0;
  auto dir = root.path() / ("world-" + std::to_string(++counter));
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

TestWorld::TestWorld() : saveDir(FreshSaveDir()) {
  engine::Clock::Set(clock);
  engine::Random::InitState(12345);
}

TestWorld::~TestWorld() { engine::Clock::Set(nullptr); }

void TestWorld::Frames(int count, double delta) {
  for (int i = 0; i < count; ++i) engine.Frame(delta);
}

}  // namespace pitmaw::testing
