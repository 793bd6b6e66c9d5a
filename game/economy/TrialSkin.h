#pragma once
// The trial skin pick-up of a level: the hole skin the shop picked as its trial candidate stands
// on it, for the hole to swallow and wear for one level. EnableTrialSkin places the candidate's
// model (a new pick replaces the model shown before) or hides the pick-up when there is none.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class TrialSkin final : public engine::Component {
 public:
  engine::Transform* _spawnPoint = nullptr;  // where the skin model stands

  void EnableTrialSkin();
  [[nodiscard]] engine::GameObject* shownModel() const { return _model.Get(); }

 private:
  engine::Ref<engine::GameObject> _model;
};

}  // namespace pitmaw
