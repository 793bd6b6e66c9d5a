#pragma once
// The game scene as the app runs it, headless: physics, the interface, the null renderer, the
// simulated ad service, the icon atlas and the registered scenes, over a fresh save folder.
// A finger is driven through engine::Input exactly as the window feeds it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/Publisher.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layers.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiSystem.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/hole/OnboardingManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/EOLManager.h"
#include "game/run/Weapon.h"
#include "game/scene/GameScene.h"
#include "game/scene/Scenes.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoadingController.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

// Whether the object is there and shown (it and every parent active).
inline bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
inline bool Shown(const engine::Component* component) { return component && Shown(&component->gameObject()); }

// Feeds queued input at step 2 of the next frame, before the interface reads it.
class FingerInput final : public engine::FrameSystem {
 public:
  [[nodiscard]] int order() const override { return 10; }
  void PollInput() override {
    if (onFrame) onFrame();
  }
  std::function<void()> onFrame;
};

// A save past level 0 and past the upgrade onboarding, whose shade would take the taps.
inline void PastTheTeaching() {
  SaveManager::SaveInt("Level0", 1);
  SaveManager::SaveInt(OnboardingManager::KEY_ONBOARDING, 3);
}

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    engine::Publisher::Initialize(world.saveDir);
    engine::Analytics::ClearMemory();
    engine::RewardedVideoService::Instance().Reset();
    engine::Layers::Reset();
    for (engine::FrameSystem* s : systems()) world.engine.AddSystem(*s);
    engine::Sprites::LoadDefault();
    RegisterScenes();
  }
  void TearDown() override {
    for (engine::FrameSystem* s : systems()) world.engine.RemoveSystem(*s);
    engine::Publisher::Shutdown();
    engine::Storage::Close();
  }

  std::vector<engine::FrameSystem*> systems() {
    return {&physics, &ui, &render, &engine::RewardedVideoService::Instance(), &finger};
  }

  // Loads the game scene and runs until its home screen is up.
  GameManager& StartAttempt() {
    if (engine::SceneManager::Get().activeScene().name() != kGameSceneName)
      engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
    for (int i = 0; i < 120 && !(GameManager::gm && GameManager::gm->state().canStartGameplay); ++i)
      world.Frames(1);
    EXPECT_NE(GameManager::gm, nullptr);
    EXPECT_TRUE(GameManager::gm && GameManager::gm->state().canStartGameplay);
    return *GameManager::gm;
  }

  // Runs until the attempt's scene reload has happened and the next home screen is up.
  GameManager& NextAttempt(double limitSeconds) {
    // The next attempt's manager may live at the old one's address; the ref tells them apart.
    const engine::Ref<GameManager> old(GameManager::gm);
    for (double t = 0; t < limitSeconds; t += TestWorld::kFrame) {
      world.Frames(1);
      if (GameManager::gm && !old && GameManager::gm->state().canStartGameplay) return *GameManager::gm;
    }
    ADD_FAILURE() << "no new attempt within " << limitSeconds << " s";
    return *GameManager::gm;
  }

  // Window pixel at the centre of an interface object.
  static engine::Vector2 CentreOf(const engine::GameObject& object) {
    engine::Vector2 min, max;
    engine::ScreenRectOf(*object.rectTransform(), min, max);
    return (min + max) * 0.5f;
  }

  // A press and a release on the next two frames.
  void Tap(engine::Vector2 screen) {
    int step = 0;
    finger.onFrame = [screen, &step] {
      if (step == 0) engine::Input::PointerPressed(0, screen);
      if (step == 1) engine::Input::PointerReleased(0, screen);
      ++step;
    };
    world.Frames(3);
    finger.onFrame = nullptr;
  }
  void TapObject(const engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->activeInHierarchy()) << object->name();
    Tap(CentreOf(*object));
  }
  // The screens the attempt's manager drives.
  static const GameViews& Views(const GameManager& gm) { return GameManagerAccess::Views(gm); }

  engine::GameObject* Find(std::string_view name) {
    return engine::SceneManager::Get().activeScene().Find(name);
  }

  // Holds the joystick toward the nearest remaining weapon until none is left (or the time is
  // up); the first press also starts play.
  void SwallowEveryWeapon(GameManager& gm, double limitSeconds) {
    const engine::Vector2 anchor{270, 450};
    bool pressed = false;
    finger.onFrame = [&] {
      if (!pressed) {
        engine::Input::PointerPressed(0, anchor);
        pressed = true;
        return;
      }
      engine::Vector2 direction{0, 0};
      if (gm.managers().pc && gm.managers().levelManager) {
        const engine::Vector3 hole = gm.managers().pc->transform().position();
        float best = 1e9f;
        for (const auto& ref : gm.managers().levelManager->weapons) {
          const Weapon* w = ref.Get();
          if (!w || w->transform().position().y < -0.2f) continue;
          const engine::Vector3 p = w->transform().position();
          const engine::Vector2 d{p.x - hole.x, p.z - hole.z};
          if (glm::length(d) < best) {
            best = glm::length(d);
            direction = best > 0.05f ? d / best * std::clamp(best / 1.2f, 0.3f, 1.0f) : engine::Vector2(0, 0);
          }
        }
      }
      engine::Input::PointerMoved(anchor + direction * 70.0f);
    };
    for (double t = 0; t < limitSeconds && !gm.state().gameOver; t += TestWorld::kFrame) world.Frames(1);
    finger.onFrame = [] { engine::Input::PointerReleased(0, engine::Input::mousePosition()); };
    world.Frames(1);
    finger.onFrame = nullptr;
  }

  // The run after an ordinary level: waits for the start, presses on the steering hint and holds
  // the finger there, then declines the weapon unlock if it shows, until the end screen is under
  // way. False when the run never reached the end screen in time.
  bool PlayTheRun(GameManager& gm, double limitSeconds) {
    EOLManager* eol = gm.managers().eolManager;
    if (!eol) return false;
    auto Shown = [](const engine::GameObject* go) { return go && go->activeInHierarchy(); };
    double t = 0;
    for (; t < limitSeconds && !(eol->_canPlayerMove && Shown(Find("SwerveTutorial")));
         t += TestWorld::kFrame)
      world.Frames(1);
    engine::GameObject* hint = Find("SwerveTutorial");
    if (!Shown(hint)) return false;
    const engine::Vector2 at = CentreOf(*hint);
    bool pressed = false;
    finger.onFrame = [&] {
      if (!pressed) engine::Input::PointerPressed(0, at);
      pressed = true;
    };
    for (; t < limitSeconds && !gm.state().isRoundDone; t += TestWorld::kFrame) {
      world.Frames(1);
      if (engine::GameObject* decline = Find("WeaponNoThanksButton"); Shown(decline)) {
        finger.onFrame = [] { engine::Input::PointerReleased(0, engine::Input::mousePosition()); };
        world.Frames(1);
        finger.onFrame = nullptr;
        TapObject(decline);
      }
    }
    finger.onFrame = [] { engine::Input::PointerReleased(0, engine::Input::mousePosition()); };
    world.Frames(1);
    finger.onFrame = nullptr;
    return gm.state().isRoundDone;
  }

  TestWorld world;
  engine::PhysicsWorld physics;
  engine::UiSystem ui;
  engine::RenderSystem render;
  FingerInput finger;
};

}  // namespace pitmaw::testing
