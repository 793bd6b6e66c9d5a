/*
 * Runs the boot scene as one routine that holds the player there until the services are ready or
 * the wait expires, then moves on.
 */
#include "game/session/BootGame.h"

#include "engine/core/Time.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Publisher.h"
#include "engine/services/RemoteValues.h"

namespace pitmaw {

void BootGame::Start() { StartRoutine(Boot()); }

engine::Routine BootGame::Boot() {
  engine::Application::targetFrameRate = 60;
  engine::Application::vSyncCount = 0;
  engine::Application::multiTouchEnabled = false;

  float elapsed = 0;
  // Leaving early takes both services; at the timeout the game goes on without them, and a timeout
  // of 0 skips the wait.
  while (elapsed < timeout &&
         !(engine::Publisher::IsInitialized() && engine::RemoteValues::Instance().IsInitialized())) {
    elapsed += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
  }
  co_await engine::EndOfFrame();
  auto& scenes = engine::SceneManager::Get();
  auto load = scenes.LoadSceneAsync(scenes.activeScene().buildIndex() + 1);
  if (!load) co_return;
  while (!load->isDone()) co_await engine::EndOfFrame();
}

}  // namespace pitmaw
