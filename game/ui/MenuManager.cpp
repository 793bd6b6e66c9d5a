#include "game/ui/MenuManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void MenuManager::Awake() { Register(); }

// The game manager may wake after this holder in the same scene.
void MenuManager::Start() { Register(); }

void MenuManager::OnDestroy() {
  if (GameManager::gm != nullptr && GameManager::gm->ui == this) GameManager::gm->ui = nullptr;
}

void MenuManager::Register() {
  if (GameManager::gm != nullptr && GameManager::gm->ui == nullptr) GameManager::gm->ui = this;
}

void MenuManager::StartGame() {
  if (mainMenu) mainMenu->SetActive(false);
  if (GameManager::gm == nullptr) {
    engine::LogWarning("MenuManager::StartGame: no game manager to start play");
    return;
  }
  GameManager::gm->Play();
}

void MenuManager::Continue() {
  if (GameManager::gm == nullptr) {
    engine::LogWarning("MenuManager::Continue: no game manager to restart the level");
    return;
  }
  GameManager::gm->started = false;
  GameManager::gm->gameOver = false;
  GameManager::gm->RestartGame();
}

}  // namespace pitmaw
