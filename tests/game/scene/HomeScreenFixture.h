#pragma once
// The game scene's home screen for a returning player: level 0 done, past the first launch and
// the upgrade onboarding, a chosen number of sessions before this one, the remote values a case delivers
// (through the resident holder, as the boot scene makes it), and the helpers to answer a video.
#include <nlohmann/json.hpp>

#include <string>

#include "engine/services/Analytics.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/RewardedVideoService.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/OnboardingManager.h"
#include "game/services/Advert.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {

class HomeScreenTest : public GameSceneTest {
 protected:
  void TearDown() override {
    engine::RemoteValues::Instance().Reset();
    GameSceneTest::TearDown();
  }

  // A fresh load of the game scene, up to its home screen: session `sessionsBefore` + 1 at
  // `level`.
  GameManager& Home(const nlohmann::json& remote = nlohmann::json::object(), int sessionsBefore = 9,
                    int level = 1) {
    SaveManager::SaveInt("Level0", 1);
    SaveManager::SaveInt("IsFirstLaunch", 0);
    if (!SaveManager::KeyExists(OnboardingManager::KEY_ONBOARDING))
      SaveManager::SaveInt(OnboardingManager::KEY_ONBOARDING, 3);
    SaveManager::SaveInt(GameManager::KEY_GAMESESSIONS, sessionsBefore);
    SaveManager::SaveInt("level", level);
    engine::RemoteValues::Instance().Deliver(remote, "test values");
    if (!ABTest::instance) engine::CreateGameObject("ABTest").AddComponent<ABTest>();
    // The next manager may live at the old one's address; the ref tells them apart.
    const engine::Ref<GameManager> old(GameManager::gm);
    engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
    for (int i = 0; i < 240; ++i) {
      world.Frames(1);
      if (GameManager::gm && !old && GameManager::gm->state().canStartGameplay) break;
    }
    EXPECT_TRUE(GameManager::gm && !old && GameManager::gm->state().canStartGameplay);
    return *GameManager::gm;
  }

  // A tap on the named control; its button's actions run after the press feedback.
  void Press(std::string_view name) {
    TapObject(Find(name));
    world.Step(0.15);
  }
  bool Shown(std::string_view name) {
    const engine::GameObject* object = Find(name);
    return object && object->activeInHierarchy();
  }
  // Rewarded-ad suggestion events sent for `placement`.
  static size_t Suggestions(std::string_view placement) {
    size_t n = 0;
    for (const engine::AnalyticsEvent& e : engine::Analytics::Events())
      if (e.kind == "ad" && e.name == advert::kSuggestionAction && e.detail == placement) ++n;
    return n;
  }
  static engine::RewardedVideoService& Videos() { return engine::RewardedVideoService::Instance(); }
  // Lets the video on screen play to its end and pay out.
  void WatchVideo() {
    ASSERT_TRUE(Videos().isShowing());
    for (int i = 0; i < 600 && Videos().isShowing(); ++i) world.Frames(1);
    ASSERT_FALSE(Videos().isShowing());
    world.Frames(2);
  }
};

}  // namespace pitmaw::testing
