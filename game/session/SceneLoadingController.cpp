#include "game/session/SceneLoadingController.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace pitmaw {

void SceneLoadingController::LoadScene(const std::string& sceneName) {
  if (m_isAlreadyLoading) {
    engine::LogError("[ERROR] A loading is already running");
    return;
  }
  engine::GameObject& holder = engine::CreateGameObject("SceneLoadingController");
  auto& controller = holder.AddComponent<SceneLoadingController>();
  engine::DontDestroyOnLoad(holder);
  // Set before the routine's first wait so a second request in the same frame is refused.
  m_isAlreadyLoading = true;
  controller.StartRoutine(controller.Load(sceneName));
}

engine::Routine SceneLoadingController::Load(std::string sceneName) {
  m_isAlreadyLoading = true;
  auto& scenes = engine::SceneManager::Get();
  if (auto empty = scenes.LoadSceneAsync("Empty")) co_await engine::WaitDone(*empty);
  auto unload = scenes.UnloadUnusedAssets();
  co_await engine::WaitDone(*unload);
  // Memory is freed as objects die; there is no collector to run here.
  scenes.LoadScene(sceneName);
  co_await engine::NextFrame();  // the load happens at the end of the frame it was asked in
  m_isAlreadyLoading = false;
  engine::Destroy(gameObject());
}

}  // namespace pitmaw
