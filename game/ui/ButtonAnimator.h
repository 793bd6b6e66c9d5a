#pragma once
// Press feedback of a button: a quick squeeze (to 0.9 of its scale and back, 0.1 s) after which
// the button's real actions run; a button that cannot be clicked now shakes instead and runs
// nothing.
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace pitmaw {

class ButtonAnimator final : public engine::Component {
 public:
  static constexpr float kPressScale = 0.9f;
  static constexpr float kPressSeconds = 0.05f;  // each way
  static constexpr float kShakeDegrees = 5;
  static constexpr float kShakeSeconds = 0.05f;  // one swing; three swings yoyo
  static constexpr int kShakeLoops = 3;

  bool canBeClicked = true;
  engine::Transform* _buttonTransform = nullptr;  // null: this object's transform
  engine::Signal<> _onClickEvents;                // the button's actions, wired by the scene
  float _originalScale = 1;
  engine::Ref<engine::Button> _button;

  void Awake() override;
  void OnDestroy() override;

  void OnClick();

 private:
  engine::Signal<>::Token _clickToken = 0;
};

}  // namespace pitmaw
