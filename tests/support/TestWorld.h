#pragma once
// A headless world for tests: a fresh engine, a fake UTC clock, a temporary save folder and a
// log capture. Time is an input: advance it with Frames() or Step().
#include <filesystem>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace pitmaw::testing {

class TestWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  void Frames(int count, double delta = kFrame);
  void Step(double seconds, double delta = kFrame) { engine.Step(seconds, delta); }

  engine::LogCapture log;
  std::shared_ptr<engine::FakeUtcClock> clock = std::make_shared<engine::FakeUtcClock>();
  std::filesystem::path saveDir;
  engine::Engine engine;
};

// A fresh empty folder under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace pitmaw::testing
