#pragma once
// A headless world with a temporary save store and a temporary data folder, so a test writes
// exactly the level patterns it needs. Templates are small stand-ins registered by name: a prop
// and weapons with a chosen level and power.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/storage/Storage.h"
#include "game/run/Weapon.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

// Feeds input events at step 2 of the next frame, as the window backend does.
class ScriptedInput final : public engine::FrameSystem {
 public:
  void Queue(std::function<void()> event) { _events.push_back(std::move(event)); }
  void PollInput() override {
    for (auto& e : _events) e();
    _events.clear();
  }

 private:
  std::vector<std::function<void()>> _events;
};

class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    _oldDataRoot = engine::Resources::DataRoot();
    engine::Resources::SetDataRoot(data.path());
    std::filesystem::create_directories(data.path() / "levelPatterns");
    engine::Prefabs::Clear();
    engine::Prefabs::Register("Prop", [](engine::GameObject&) {});
    RegisterWeapon("Bullet100", 1, 100);
    RegisterWeapon("Grenade334", 4, 334);
    RegisterWeapon("Nuke500", 11, 500);
    world.engine.AddSystem(input);
  }
  void TearDown() override {
    world.engine.RemoveSystem(input);
    engine::Prefabs::Clear();
    engine::Resources::SetDataRoot(_oldDataRoot);
    engine::Storage::Close();
  }

  static void RegisterWeapon(const std::string& name, int level, int score) {
    engine::Prefabs::Register(name, [level, score](engine::GameObject& root) {
      auto& w = root.AddComponent<Weapon>();
      w.level = level;
      w.CollectibleScore = score;
    });
  }

  // data/<resourcePath>.json with `text`.
  void WriteData(const std::string& resourcePath, const std::string& text) {
    const auto path = data.path() / (resourcePath + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    (void)engine::Resources::UnloadUnusedAssets();
  }
  // A pattern whose "objects" place the given templates in a row.
  void WritePattern(const std::string& name, const std::vector<std::string>& templates) {
    std::string objects;
    for (size_t i = 0; i < templates.size(); ++i)
      objects += (i ? ", " : "") + std::string("{ \"template\": \"") + templates[i] + "\", \"position\": [" +
                 std::to_string(static_cast<int>(i) - 5) + ", 0, 3] }";
    WriteData("levelPatterns/" + name,
              "{ \"template\": { \"name\": \"" + name + "\", \"objects\": [" + objects + "] } }");
  }

  TestWorld world;
  TempDir data;
  ScriptedInput input;

 private:
  std::filesystem::path _oldDataRoot;
};

}  // namespace pitmaw::testing
