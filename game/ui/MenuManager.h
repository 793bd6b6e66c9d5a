#pragma once
// Holder of the simple menu screens (main menu, gameplay, game over) and their texts; registers
// itself as the game manager's `ui`, whose timerText the game manager writes.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace pitmaw {

class MenuManager final : public engine::Component {
 public:
  engine::GameObject* mainMenu = nullptr;
  engine::Text* bestText = nullptr;
  engine::GameObject* gameplay = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* timerText = nullptr;
  engine::GameObject* gameOver = nullptr;
  engine::Text* finalScoreText = nullptr;
  engine::Text* finalBestText = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Buttons.
  void StartGame();
  void Continue();

 private:
  void Register();
};

}  // namespace pitmaw
