#pragma once
// One button of the level menu: the level number, and a bonus icon on bonus levels. A click
// asks the menu above it (or the scene's menu) to replay that level.
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
}

namespace pitmaw {

class LevelMenuItem final : public engine::Component {
 public:
  int levelNumber = 0;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> bonusIcon;

  void Awake() override;  // listens to the Button on its object, if any
  void OnDestroy() override;

  void InitButton(int level, bool isBonus);
  void LevelItemClicked();

  // Builds the default look on a UI object: a rounded tile (Image + Button), the number (Text)
  // and a bonus badge.
  static LevelMenuItem& BuildDefault(engine::GameObject& root);

 private:
  engine::Ref<engine::Button> _button;
  engine::Signal<>::Token _clickToken = 0;
};

}  // namespace pitmaw
