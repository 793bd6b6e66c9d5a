#pragma once
// Covers a rewarded-video button while no video can be shown. It follows the game manager's
// availability event, and a press on the cover shakes the button and checks again.
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class RVLoadingOverlay final : public engine::Component {
 public:
  static constexpr float kShakeDegrees = 5;
  static constexpr float kShakeSeconds = 0.05f;
  static constexpr int kShakeLoops = 3;

  engine::GameObject* _loadingOverlay = nullptr;   // the cover over the video button
  engine::Transform* _transformToShake = nullptr;  // may be null
  bool canCheck = true;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Shows the cover exactly when no rewarded video is available.
  void CheckIfRVIsAvailable();
  void ShowShakeFeedback();

 private:
  void Subscribe();
  engine::Signal<>::Token _token = 0;
};

}  // namespace pitmaw
