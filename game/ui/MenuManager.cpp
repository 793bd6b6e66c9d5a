#include "game/ui/MenuManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void MenuManager::Awake() { Register(); }

// The game manager may wake after this holder in the same scene.
void MenuManager::Start() { Register(); }

void MenuManager::OnDestroy() {
  if (GameManager::gm != nullptr) GameManager::gm->Unregister(*this);
}

void MenuManager::Register() {
  if (GameManager::gm != nullptr) GameManager::gm->Register(*this);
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
  // The reload brings a new manager in its first phase; nothing of this one carries over.
  GameManager::gm->RestartGame();
}

}  // namespace pitmaw
