#pragma once
// One modal at a time, first come first served. The screens that pop up by themselves (the
// welcome card, the no-internet popup, the rating prompt, the combo and powerup offers, the boss
// claim, daily rewards, the wheel, the chest) are listed here by their root objects. Whichever
// is up stays; another that opens meanwhile is put away at once (hidden before it is drawn) and
// waits its turn; when the one up closes, the longest-waiting one opens again. Once play has
// begun the waiting ones are dropped: they belonged to the home screen.
//
// It runs after the screens' own updates (LateUpdate), so it sees every open of the frame.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace pitmaw {

class ModalQueue final : public engine::Component {
 public:
  // Lists a modal; listing one twice is ignored.
  void Add(engine::GameObject& modal);

  // The modal that is up (null: none), and how many wait behind it.
  [[nodiscard]] engine::GameObject* current() const { return _current.Get(); }
  [[nodiscard]] size_t waiting() const { return _waiting.size(); }

  void LateUpdate() override;

 private:
  [[nodiscard]] bool IsWaiting(const engine::GameObject& modal) const;
  std::vector<engine::Ref<engine::GameObject>> _modals;
  std::vector<engine::Ref<engine::GameObject>> _waiting;  // oldest first
  engine::Ref<engine::GameObject> _current;
};

}  // namespace pitmaw
